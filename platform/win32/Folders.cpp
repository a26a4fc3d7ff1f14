/*
 * Finds and creates the user's data and settings folders and keeps what it makes there private.
 * XdgFolder takes the path from the environment or from HomeFolder, trims it and has
 * CreatePrivateDirectories make the missing levels. CreatePrivateDirectory and EnsurePrivateFile
 * also tighten the permissions of something that already exists, once they have checked its kind
 * and owner.
 */
#include "platform/win32/Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Platform {

namespace {

// A relative or missing HOME is passed over for the user database; an empty result means neither
// gave an absolute path.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    struct passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return std::string();
}

// The XDG variable when it holds an absolute path, else home + fallback.
bool XdgFolder(const char* variable, const char* fallback, std::string* path)
{
    const char* value = std::getenv(variable);
    std::string folder;
    if (value != nullptr && value[0] == '/') {
        folder = value;
    } else {
        const std::string home = HomeFolder();
        if (home.empty())
            return false;
        folder = home + fallback;
    }
    // The size check keeps the root: "/data//" becomes "/data", but "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!CreatePrivateDirectories(folder))
        return false;
    *path = folder;
    return true;
}

} // namespace

bool CreatePrivateDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    if (mkdir(path.c_str(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat info;
    // EEXIST tells only that something is there. lstat looks at a link itself, so a link to a
    // directory is refused.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != getuid())
        return false;
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), info.st_mode & 0700) != 0)
        return false;
    return true;
}

bool CreatePrivateDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat info;
    // Folders that already exist above ours (the home, ~/.local) are the user's own business:
    // only those we make ourselves are forced private.
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const size_t slash = path.find_last_of('/');
    // Parents come first: for "/home/u/.local/share" with ".local" missing, the recursion stops at
    // the existing "/home/u", then ".local" and "share" are made in turn.
    if (slash != std::string::npos && slash > 0 && !CreatePrivateDirectories(path.substr(0, slash)))
        return false;
    // EEXIST covers another process making the folder after the check above.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool EnsurePrivateFile(const std::string& path)
{
    // Without O_TRUNC the contents survive, and O_NONBLOCK keeps the open from waiting when the
    // path is a pipe.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat info;
    // Checked through the descriptor, so the answer concerns the file that was opened even if the
    // path is changed meanwhile.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
    if (ok && (info.st_mode & 077) != 0)
        ok = fchmod(fd, info.st_mode & 0600) == 0;
    close(fd);
    return ok;
}

bool GetAppDataFolder(std::string* path)
{
    return XdgFolder("XDG_DATA_HOME", "/.local/share", path);
}

bool GetConfigFolder(std::string* path)
{
    return XdgFolder("XDG_CONFIG_HOME", "/.config", path);
}

std::string SafePathComponent(const std::string& name)
{
    std::string result = name;
    for (char& c : result) {
        // The cast keeps bytes from 0x80 up, such as UTF-8 text, from counting as control
        // characters where char is signed.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    }
    // Together with the loop this defuses parent paths: "../x" becomes "_._x".
    if (!result.empty() && result[0] == '.')
        result[0] = '_';
    return result;
}

} // namespace Platform
