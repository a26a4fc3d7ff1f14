/*
 * Keeps string values in small text files, one per key, below the config folder. RegCreateKey
 * turns a key path into nested folders and hands out a heap record that holds only the folder's
 * path. Setting and querying derive the file from that record and parse it afresh on each call, so
 * no values are cached between calls. The record is freed by RegCloseKey, after which the handle
 * must not be used.
 */
#include "platform/win32/Registry.h"

#include "platform/base/Utf16.h"
#include "platform/win32/Folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>

namespace Platform {

struct RegistryKeyRecord
{
    std::string folder;  // with trailing '/'
};

namespace {

const char kFileName[] = "Registry";

// Splits at each backslash and keeps empty pieces: "a\\b" with two separators gives "a", "" and
// "b", and an empty path gives one empty part. RegCreateKey skips the empties later.
std::vector<std::string> SplitKey(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// False means the file could not be opened; the map is empty then. Only the first '=' of a line
// separates, so "a=b=c" is read as name "a" with value "b=c". Lines without '=' are skipped, and a
// repeated name keeps its last value.
bool ReadValues(const std::string& file, std::map<std::string, std::string>* values)
{
    values->clear();
    FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr)
        return false;
    std::string content;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        content.append(buffer, got);
    std::fclose(stream);
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = content.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            (*values)[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return true;
}

// Builds the complete file beside the target and renames it into place, so a reader finds either
// the old content or the new, not a half-written mix.
bool WriteValues(const std::string& file, const std::map<std::string, std::string>& values)
{
    std::string content;
    for (const auto& [name, value] : values)
        content += name + "=" + value + "\n";
    const std::string temporary = file + ".tmp";
    // A temporary file left by an interrupted run would make the O_EXCL open below fail.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < content.size()) {
        // write may take fewer bytes than offered, so the loop goes on from the offset reached.
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            close(fd);
            unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The data has to be on disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (fsync(fd) != 0 || close(fd) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int32_t RegCreateKey(RegistryRoot root, const std::u16string& subKey, HKEY* key)
{
    if (key == nullptr || root != RegistryRoot::CurrentUser)
        return kRegistryInvalidParameter;
    *key = nullptr;
    std::vector<std::string> parts = SplitKey(Utf16ToUtf8(subKey));
    if (!parts.empty() && parts.front() == "Software")
        parts.erase(parts.begin());
    std::string folder;
    if (!GetConfigFolder(&folder))
        return kRegistryAccessDenied;
    bool any = false;
    for (const std::string& part : parts) {
        const std::string safe = SafePathComponent(part);
        if (safe.empty())
            continue;
        folder += "/" + safe;
        if (!CreatePrivateDirectory(folder))
            return kRegistryAccessDenied;
        any = true;
    }
    // Without a usable component the file would land directly in the config folder, so such a key
    // is refused.
    if (!any)
        return kRegistryInvalidParameter;
    *key = new RegistryKeyRecord{folder + "/"};
    return kRegistrySuccess;
}

int32_t RegSetStringValue(HKEY key, const std::string& name, const std::u16string& data)
{
    if (key == nullptr)
        return kRegistryInvalidParameter;
    std::u16string text = data;
    const size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos)
        text.resize(zero);
    const std::string value = Utf16ToUtf8(text);
    // '=' and line breaks are the file's own separators. A value may hold '=' because ReadValues
    // splits at the first one.
    if (name.empty() || name.find_first_of("=\n\r") != std::string::npos ||
        value.find_first_of("\n\r") != std::string::npos)
        return kRegistryInvalidParameter;
    const std::string file = key->folder + kFileName;
    std::map<std::string, std::string> values;
    ReadValues(file, &values);
    values[name] = value;
    return WriteValues(file, values) ? kRegistrySuccess : kRegistryAccessDenied;
}

int32_t RegQueryStringValue(HKEY key, const std::string& name, std::u16string* value)
{
    if (key == nullptr || value == nullptr)
        return kRegistryInvalidParameter;
    std::map<std::string, std::string> values;
    ReadValues(key->folder + kFileName, &values);
    auto found = values.find(name);
    if (found == values.end())
        return kRegistryFileNotFound;
    *value = Utf8ToUtf16(found->second);
    return kRegistrySuccess;
}

int32_t RegCloseKey(HKEY key)
{
    if (key == nullptr)
        return kRegistryInvalidParameter;
    delete key;
    return kRegistrySuccess;
}

std::string GetRegistryFilePath(HKEY key)
{
    return key != nullptr ? key->folder + kFileName : std::string();
}

} // namespace Platform
