/*
 * Reads the running executable's path from the /proc/self/exe link and cuts its folder out of it.
 * A path given to SetTestModulePath takes precedence, and since the folder is derived from the
 * same lookup, it follows the override too.
 */
#include "platform/win32/ModulePath.h"

#include <unistd.h>

#include <climits>
#include <mutex>

namespace Platform {

namespace {
std::mutex g_lock;
std::string g_testPath;
bool g_testMode = false;
} // namespace

std::string GetModuleFileName()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_testMode)
            return g_testPath;
    }
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating zero and cuts a long target silently, so a result that fills
    // the buffer counts as truncated.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

std::string GetModuleFolder()
{
    const std::string path = GetModuleFileName();
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash + 1);
}

void SetTestModulePath(const std::string* path)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_testMode = path != nullptr;
    g_testPath = path != nullptr ? *path : std::string();
}

} // namespace Platform
