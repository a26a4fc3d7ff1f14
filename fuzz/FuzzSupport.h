#pragma once
// Shared by the fuzz targets: a quiet log, checks that end the run with a message (so
// libFuzzer keeps the input), and a file on disk for readers that take a path.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/io/Log.h"

namespace Fuzz {

// The readers log every refusal; a fuzz run would spend its time writing them.
inline void QuietLog()
{
    CLog::Get().SetDisabled(true);
}

[[noreturn]] inline void CheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::Fuzz::CheckFailed(#condition, __FILE__, __LINE__))

// One file per process in a folder of its own, rewritten for every input; both are removed
// at exit.
class CScratchFile
{
public:
    explicit CScratchFile(const char* name)
    {
        const char* temporary = std::getenv("TMPDIR");
        m_folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/orv-fuzz-" +
                   std::to_string(::getpid());
        ::mkdir(m_folder.c_str(), 0700);
        m_name = name;
        m_path = m_folder + "/" + m_name;
    }
    ~CScratchFile()
    {
        std::remove(m_path.c_str());
        ::rmdir(m_folder.c_str());
    }

    const char* Write(const uint8_t* data, size_t size)
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file)
            CheckFailed("scratch file can be written", __FILE__, __LINE__);
        if (size && std::fwrite(data, 1, size, file) != size)
            CheckFailed("scratch file written in full", __FILE__, __LINE__);
        std::fclose(file);
        return m_path.c_str();
    }
    const char* GetPath() const { return m_path.c_str(); }
    const char* GetFolder() const { return m_folder.c_str(); }
    const char* GetName() const { return m_name.c_str(); }

private:
    std::string m_folder;
    std::string m_name;
    std::string m_path;
};

// A new folder under the temporary folder, named after the pattern (ending in "XXXXXX").
inline std::filesystem::path MakeFolder(const char* pattern)
{
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    if (!::mkdtemp(path.data()))
        CheckFailed("temporary folder can be made", __FILE__, __LINE__);
    return path;
}

// A folder made by MakeFolder, removed with what it holds when the object goes (at exit for the
// targets' static ones).
class CTempFolder
{
public:
    explicit CTempFolder(const char* pattern) : m_path(MakeFolder(pattern)) {}
    ~CTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& GetPath() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace Fuzz
