#pragma once
// What the game shell's tests share: a temporary working folder with the log captured, the
// demo game's data set written once per build of a test program by the generator's library (so
// the tests read the same files as the program), and the data folder mounted for the file
// manager.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/DemoGame.h"

namespace ShellTest {

using TestSupport::RunStartupRegistrationOnce;

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The data sets, by the number of splash pictures. CTest runs every test suite in a process of
// its own, and generating a set takes half a minute of processor time under the sanitizers, so
// a set is written once per build of the generator into a shared temporary folder named after
// the generator's file (path, size and time) and read by every later process. Where the
// generator is a shared library, every test program of the build shares its sets (the library
// is linked again whenever a library it uses changes); linked statically, the key is the
// program's own file. A process writes the set into a folder of its own and renames it into
// place, so that processes running side by side never see half a set; a lock per set makes a
// second process wait for the first one's set instead of writing its own. The tests only read
// the set (their own files go in front of it, in their work folders).
class CDataSets
{
public:
    // The folder holding the set's files.
    std::filesystem::path Get(int splashImages)
    {
        auto found = m_sets.find(splashImages);
        if (found != m_sets.end())
            return found->second;
        const std::filesystem::path shared = SharedFolder(splashImages);
        if (!std::filesystem::exists(shared / "complete")) {
            // Held until this process's set is in place, or another's has been found; released
            // when the descriptor closes (also when the process dies).
            const std::string lockPath = shared.string() + ".lock";
            const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (lock >= 0)
                while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
                }
            if (!std::filesystem::exists(shared / "complete"))
                Write(splashImages, shared);
            if (lock >= 0)
                ::close(lock);
        }
        m_sets[splashImages] = shared / "data";
        return shared / "data";
    }

private:
    // The loaded file holding the generator: its shared library, else the program.
    static std::filesystem::path GeneratorFile()
    {
        std::filesystem::path found;
        ::dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                const std::filesystem::path name = info->dlpi_name ? info->dlpi_name : "";
                if (name.filename() != "libtools_demogame.so")
                    return 0;
                *static_cast<std::filesystem::path*>(data) = name;
                return 1;
            },
            &found);
        std::error_code error;
        if (found.empty())
            found = std::filesystem::read_symlink("/proc/self/exe", error);
        return found;
    }

    static std::filesystem::path SharedFolder(int splashImages)
    {
        std::error_code error;
        const std::filesystem::path program = GeneratorFile();
        const auto size = std::filesystem::file_size(program, error);
        const auto time = std::filesystem::last_write_time(program, error).time_since_epoch().count();
        const size_t key =
            std::hash<std::string>()(program.string() + "|" + std::to_string(size) + "|" + std::to_string(time));
        char name[64];
        std::snprintf(name, sizeof(name), "orv-test-data-%016zx-%d", key, splashImages);
        return std::filesystem::temp_directory_path() / name;
    }

    static void Write(int splashImages, const std::filesystem::path& shared)
    {
        RunStartupRegistrationOnce();
        RemoveStaleSets();
        const std::string pattern = (std::filesystem::temp_directory_path() / "orv-test-data-new-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
        const std::filesystem::path own = buffer.data();
        DemoGame::SOptions options;
        options.splashImages = splashImages;
        std::string error;
        if (!DemoGame::WriteFolder(DemoGame::MakeDataSet(options), (own / "data").string(), error))
            ADD_FAILURE() << error;
        WriteText(own / "complete", "");
        std::error_code ignored;
        // Another process may have put its set in place meanwhile: then that one is used.
        std::filesystem::rename(own, shared, ignored);
        if (ignored)
            std::filesystem::remove_all(own, ignored);
    }

    // Sets of builds that are a day old go (no test process runs that long).
    static void RemoveStaleSets()
    {
        std::error_code error;
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
            if (entry.path().filename().string().rfind("orv-test-data-", 0) != 0)
                continue;
            const auto time = std::filesystem::last_write_time(entry.path(), error);
            if (!error && now - time > std::chrono::hours(24))
                std::filesystem::remove_all(entry.path(), error);
        }
    }

    std::map<int, std::filesystem::path> m_sets;
};

inline CDataSets& DataSets()
{
    static CDataSets sets;
    return sets;
}

// A temporary working folder with a folder "data" that the file manager reads (folders
// enabled, the data folder the only one) and the log in a file of its own.
class CWorkFolder
{
public:
    CWorkFolder()
    {
        char pattern[] = "/tmp/orv-shell-work-XXXXXX";
        m_root = ::mkdtemp(pattern);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root);
        m_log = m_root / "test.log";
        CLog& log = CLog::Get();
        log.SetFileName(m_log.c_str());
        log.SetIndentLevel(0);
        log.SetWriteThrough(true);
        log.Open(false);
        CFileManager& files = CFileManager::Get();
        files.SetFoldersEnabled(true);
        files.UseDataFolder();
    }
    ~CWorkFolder()
    {
        CLog::Get().Close();
        CLog::Get().SetFileName("");
        CLog::Get().SetDisabled(false);
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;

    // The demo data set as "data" of the working folder.
    void UseDataSet(int splashImages)
    {
        std::error_code ignored;
        std::filesystem::remove(m_root / "data", ignored);
        std::filesystem::create_directory_symlink(DataSets().Get(splashImages), m_root / "data");
    }
    // One file of the working folder's data.
    void WriteData(const std::string& name, const std::string& text) { WriteText(m_root / "data" / name, text); }

    std::string LogText() const { return ReadText(m_log); }
    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    std::filesystem::path m_log;
};

} // namespace ShellTest
