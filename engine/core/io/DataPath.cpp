/*
 * Finds a file in two passes. The name is first reduced to plain parts without touching the disk,
 * then the path grows part by part, each looked up in the directory found for the one before, and
 * the first part without a match ends the search. Nothing is remembered between calls.
 */
#include "engine/core/io/DataPath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace Engine {

namespace {

bool IsKind(const std::string& path, bool wantDirectory)
{
    // stat follows symbolic links, so a link counts as what it points to and a dangling one as
    // absent.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    return wantDirectory ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

// The entry of `directory` named `part`, the exact spelling first, else ignoring case.
bool FindPart(const std::string& directory, const std::string& part, bool wantDirectory, std::string& found)
{
    const std::string exact = directory + "/" + part;
    if (IsKind(exact, wantDirectory)) {
        found = exact;
        return true;
    }
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return false;
    std::string best;
    bool haveBest = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || ::strcasecmp(name.c_str(), part.c_str()) != 0)
            continue;
        // readdir promises no order, so the smallest spelling is kept: with "Map" and "MAP" on
        // disk, "map" finds "MAP" whichever is listed first.
        if (haveBest && !(name < best))
            continue;
        if (!IsKind(directory + "/" + name, wantDirectory))
            continue;
        best = name;
        haveBest = true;
    }
    ::closedir(dir);
    if (!haveBest)
        return false;
    found = directory + "/" + best;
    return true;
}

} // namespace

std::string FindDataFile(const std::string& folder, const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return std::string();

    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        // The extra round past the end acts as a closing separator and flushes the last part:
        // "a/../b" leaves just "b".
        const char c = i < name.size() ? name[i] : '/';
        if (c != '/' && c != '\\') {
            part += c;
            continue;
        }
        if (part.empty() || part == ".") {
            // nothing
        } else if (part == "..") {
            if (parts.empty())
                return std::string(); // would climb above the folder
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
        part.clear();
    }
    if (parts.empty())
        return std::string();

    std::string path = folder.empty() ? std::string(".") : folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string next;
        if (!FindPart(path, parts[i], i + 1 < parts.size(), next))
            return std::string();
        path = next;
    }
    return path;
}

} // namespace Engine
