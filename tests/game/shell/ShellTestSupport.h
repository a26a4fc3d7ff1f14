#pragma once
// What the game shell's tests share: a temporary working folder with the log captured, the
// demo game's data set written once per test program by the generator's library (so the tests
// read the same files as the program), and the data folder mounted for the file manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

// The data sets already written, by the number of splash pictures; removed at exit.
class CDataSets
{
public:
    ~CDataSets()
    {
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }
    // The folder holding the set's files (a folder named "data" below a folder of its own).
    std::filesystem::path Get(int splashImages)
    {
        auto found = m_sets.find(splashImages);
        if (found != m_sets.end())
            return found->second;
        if (m_root.empty()) {
            char pattern[] = "/tmp/orv-shell-data-XXXXXX";
            m_root = ::mkdtemp(pattern);
        }
        RunStartupRegistrationOnce();
        DemoGame::SOptions options;
        options.splashImages = splashImages;
        const std::filesystem::path folder = m_root / std::to_string(splashImages) / "data";
        std::string error;
        if (!DemoGame::WriteFolder(DemoGame::MakeDataSet(options), folder.string(), error))
            ADD_FAILURE() << error;
        m_sets[splashImages] = folder;
        return folder;
    }

private:
    std::filesystem::path m_root;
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
