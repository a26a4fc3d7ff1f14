/*
 * Keeps to one running copy by an flock on a file, and lets a second copy ask for the first one's
 * window. CreateInstanceLock returns a handle whether or not it won the lock, and the handle's
 * holder flag decides what the later calls do with it. The holder writes its process id at once
 * and adds its window through PublishInstanceWindow; a copy without the lock reads those lines in
 * ActivateInstanceHolder. CloseInstanceLock empties the holder's record before it lets the lock
 * go.
 */
#include "platform/win32/InstanceLock.h"

#include "platform/win32/Folders.h"
#include "platform/win32/X11Display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Platform {

// The record is written only when holder and writable are both true; a lock taken on a read-only
// file or on the folder itself has writable false.
struct InstanceLockRecord
{
    int fd = -1;
    bool holder = false;
    bool writable = false;
};

namespace {

// flock, again when a signal interrupted it: 0, or the error number.
int TryLock(int fd)
{
    int result;
    do {
        // LOCK_NB makes a lock held elsewhere answer EWOULDBLOCK at once instead of waiting for
        // it.
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The holder's record: "pid <n>\n" and, once published, "window <id>\ndisplay <name>\n".
void WriteRecord(const InstanceLockRecord& lock, const std::string& text)
{
    // A second copy must not wipe the record it is about to read.
    if (!lock.holder || !lock.writable)
        return;
    // Emptied first, so that a shorter record leaves no tail of a longer one behind.
    if (ftruncate(lock.fd, 0) != 0)
        return;
    const ssize_t written = pwrite(lock.fd, text.data(), text.size(), 0);
    (void)written;
}

std::string ReadRecord(int fd)
{
    char buffer[512];
    // Reads at most 511 bytes from the start of the file; a read error and an empty file both give
    // an empty string.
    const ssize_t got = pread(fd, buffer, sizeof buffer - 1, 0);
    return got > 0 ? std::string(buffer, size_t(got)) : std::string();
}

// The value after "<key> " on a line of the record; empty when missing.
std::string RecordValue(const std::string& record, const char* key)
{
    // The space makes the whole key match. For "pid 42\nwindow 7\n" and "window", the line at 0
    // does not match, the next starts at 7 and ends at 15, and the one character from 14 is
    // returned: "7".
    const std::string prefix = std::string(key) + " ";
    size_t at = 0;
    while (at < record.size()) {
        size_t end = record.find('\n', at);
        if (end == std::string::npos)
            end = record.size();
        if (record.compare(at, prefix.size(), prefix) == 0)
            return record.substr(at + prefix.size(), end - at - prefix.size());
        at = end + 1;
    }
    return std::string();
}

} // namespace

std::string GetInstanceLockPath(const std::string& name, const std::string& folder)
{
    std::string path = folder.empty() ? std::string(".") : folder;
    if (path.back() != '/')
        path += '/';
    // The name cannot lead out of the folder: "a/b" in "/data" gives "/data/a_b.lock".
    std::string file = SafePathComponent(name);
    if (file.empty())
        file.push_back('_');
    // Built in place: assigning or concatenating short literals here trips a false
    // -Wrestrict in g++ 12 at -O2.
    path.append(file);
    path.append(".lock");
    return path;
}

HINSTANCELOCK CreateInstanceLock(const std::string& name, const std::string& folder, bool* alreadyExists,
                                 std::string* error)
{
    // Set before anything can fail, so a caller that gets nullptr does not read a stale answer.
    if (alreadyExists != nullptr)
        *alreadyExists = false;
    const std::string path = GetInstanceLockPath(name, folder);
    auto fail = [&](const std::string& why) -> HINSTANCELOCK {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };

    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A folder that cannot be written: an existing lock file still locks for reading,
        // and without one the folder itself is the lock.
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0)
        return fail("the lock file '" + path + "' cannot be opened: " + std::strerror(errno));
    struct stat info;
    // The checks use the descriptor, so they hold for what was really opened. A directory is
    // allowed because the folder itself may be the lock.
    if (fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) || info.st_uid != getuid()) {
        close(fd);
        return fail("the lock file '" + path + "' is not a file of this user");
    }
    const int result = TryLock(fd);
    // EWOULDBLOCK is the normal answer when another copy runs and still yields a handle; any other
    // error is a failure.
    if (result != 0 && result != EWOULDBLOCK) {
        close(fd);
        return fail("the lock file '" + path + "' cannot be locked: " + std::strerror(result));
    }
    auto* lock = new InstanceLockRecord;
    lock->fd = fd;
    lock->holder = result == 0;
    lock->writable = writable && S_ISREG(info.st_mode);
    if (!lock->holder && alreadyExists != nullptr)
        *alreadyExists = true;
    // Replaces what an earlier holder left, for example after a crash, so an old window line does
    // not outlive it. For a copy without the lock this does nothing.
    WriteRecord(*lock, "pid " + std::to_string(getpid()) + "\n");
    return lock;
}

void CloseInstanceLock(HINSTANCELOCK lock)
{
    if (lock == nullptr)
        return;
    // The record goes with the holder: a later copy finds nothing stale to act on.
    WriteRecord(*lock, std::string());
    if (lock->fd >= 0)
        close(lock->fd); // closing the last descriptor releases the flock
    delete lock;
}

void PublishInstanceWindow(HINSTANCELOCK lock, WindowHandle window)
{
    if (lock == nullptr || !lock->holder || !lock->writable)
        return;
    SDL_Window* sdlWindow = GetSdlWindow(window);
    if (sdlWindow == nullptr)
        return;
    SDL_SysWMinfo info;
    // SDL needs the version filled in before the call to know which layout of the structure the
    // caller uses.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    const std::string display = X11::GetDisplayName(info.info.x11.display);
    // The process id is written again because WriteRecord replaces the whole record.
    WriteRecord(*lock, "pid " + std::to_string(getpid()) + "\nwindow " + std::to_string(info.info.x11.window) +
                           "\ndisplay " + display + "\n");
}

bool ActivateInstanceHolder(HINSTANCELOCK lock)
{
    // The holder has no other copy to bring forward.
    if (lock == nullptr || lock->holder)
        return false;
    const std::string record = ReadRecord(lock->fd);
    const std::string pid = RecordValue(record, "pid");
    const std::string window = RecordValue(record, "window");
    // Until the holder publishes a window its record has only the pid line, and the answer is
    // false.
    if (pid.empty() || window.empty())
        return false;
    char* end = nullptr;
    const unsigned long windowId = std::strtoul(window.c_str(), &end, 10);
    // The whole value must be a number: "12x" stops the conversion at "x" and is refused, as is 0,
    // which names no window.
    if (*end != '\0' || windowId == 0)
        return false;
    const long process = std::strtol(pid.c_str(), &end, 10);
    if (*end != '\0' || process <= 0)
        return false;
    // The display name comes from the holder's record, as this copy may have been started for
    // another display; it is empty when the line is missing.
    return X11::RaiseWindowOfProcess(RecordValue(record, "display"), windowId, process);
}

} // namespace Platform
