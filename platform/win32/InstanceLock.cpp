#include "platform/win32/InstanceLock.h"

#include "platform/win32/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

struct InstanceLockRecord
{
    int fd = -1;
};

std::string GetInstanceLockPath(const std::string& name, const std::string& fallbackFolder)
{
    std::string folder = GetRuntimeFolder();
    if (folder.empty())
        folder = fallbackFolder;
    if (folder.empty())
        return std::string();
    if (folder.back() != '/')
        folder += '/';
    std::string file = SafePathComponent(name);
    if (file.empty())
        file.push_back('_');
    // Built in place: assigning or concatenating short literals here trips a false
    // -Wrestrict in g++ 12 at -O2.
    folder.append(file);
    folder.append(".lock");
    return folder;
}

HINSTANCELOCK CreateInstanceLock(const std::string& name, const std::string& fallbackFolder, bool* alreadyExists)
{
    if (alreadyExists != nullptr)
        *alreadyExists = false;
    const std::string path = GetInstanceLockPath(name, fallbackFolder);
    if (path.empty())
        return nullptr;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(fd);
        return nullptr;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool busy = errno == EWOULDBLOCK;
        if (!busy) {
            close(fd);
            return nullptr;
        }
        if (alreadyExists != nullptr)
            *alreadyExists = true;
    }
    auto* record = new InstanceLockRecord;
    record->fd = fd;
    return record;
}

void CloseInstanceLock(HINSTANCELOCK lock)
{
    if (lock == nullptr)
        return;
    if (lock->fd >= 0)
        close(lock->fd);  // closing the last descriptor releases the flock
    delete lock;
}

} // namespace Platform
