#include "platform/win32/Library.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// The exports of a built-in library. Not file-local: the record declared in the header holds
// one, and in a unity batch GCC warns (-Wsubobject-linkage) about a field of a file-local type.
struct BuiltinLibraryTable
{
    std::vector<std::pair<std::string, FARPROC>> exports;
};

namespace {

std::string Lower(const std::string& text)
{
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Registry
{
    std::mutex lock;
    std::map<std::string, BuiltinLibraryTable> builtins;  // by lower-case name
    std::set<std::string> absent;                  // lower-case names or paths
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

thread_local std::string t_lastError;

} // namespace

struct LibraryRecord
{
    bool builtin = false;
    // Built-in: a copy of the export table at load time, so unregistering or replacing a
    // library never leaves a live handle pointing at freed memory.
    BuiltinLibraryTable table;
    void* dlHandle = nullptr;
};

void RegisterBuiltinLibrary(const std::string& name, std::initializer_list<LibraryExport> exports)
{
    RegisterBuiltinLibrary(name, exports.begin(), exports.size());
}

void RegisterBuiltinLibrary(const std::string& name, const LibraryExport* exports, size_t count)
{
    BuiltinLibraryTable table;
    for (size_t i = 0; i < count; ++i) {
        if (exports[i].name != nullptr)
            table.exports.emplace_back(exports[i].name, exports[i].function);
    }
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.builtins[Lower(name)] = std::move(table);
}

void UnregisterBuiltinLibrary(const std::string& name)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.builtins.erase(Lower(name));
}

void SetLibraryAbsent(const std::string& name, bool absent)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (absent)
        registry.absent.insert(Lower(name));
    else
        registry.absent.erase(Lower(name));
}

void ClearAbsentLibraries()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.absent.clear();
}

HMODULE LoadLibrary(const std::string& name)
{
    t_lastError.clear();
    if (name.empty()) {
        t_lastError = "empty library name";
        return nullptr;
    }
    const bool isPath = name.find('/') != std::string::npos;
    Registry& registry = TheRegistry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        const std::string key = Lower(name);
        if (registry.absent.count(key) != 0 || (isPath && registry.absent.count(Lower(FileNamePart(name))) != 0)) {
            t_lastError = name + ": not installed";
            return nullptr;
        }
        if (!isPath) {
            auto found = registry.builtins.find(key);
            if (found == registry.builtins.end()) {
                t_lastError = name + ": not found";
                return nullptr;
            }
            auto* record = new LibraryRecord;
            record->builtin = true;
            record->table = found->second;
            return record;
        }
    }
    // A file on disk. RTLD_LOCAL keeps its symbols from leaking into later lookups.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        t_lastError = error != nullptr ? error : (name + ": cannot be loaded");
        return nullptr;
    }
    auto* record = new LibraryRecord;
    record->dlHandle = handle;
    return record;
}

bool FreeLibrary(HMODULE module)
{
    if (module == nullptr)
        return false;
    if (module->dlHandle != nullptr)
        dlclose(module->dlHandle);
    delete module;
    return true;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (module == nullptr || name == nullptr)
        return nullptr;
    if (module->builtin) {
        for (const auto& entry : module->table.exports) {
            if (entry.first == name)
                return entry.second;
        }
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module->dlHandle, name);
    if (symbol == nullptr)
        return nullptr;
    // dlsym hands back an object pointer; POSIX guarantees it converts to a function pointer.
    FARPROC function;
    static_assert(sizeof(function) == sizeof(symbol));
    __builtin_memcpy(&function, &symbol, sizeof(function));
    return function;
}

std::string GetLastLibraryError()
{
    return t_lastError;
}

} // namespace Platform
