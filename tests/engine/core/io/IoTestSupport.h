#pragma once
// Temporary folders, small file helpers and a log capture for the file-layer tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/io/Log.h"
#include "tests/support/FilePermissions.h"

namespace IoTest {

// A folder under the system's temporary folder, removed with its contents at the end.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-io-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        const char* made = ::mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr);
        m_path = made ? made : "";
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Sends the log to a file of a temporary folder in write-through mode, so that everything
// written is on disk at once; restores a closed log at the end.
class LogCapture
{
public:
    LogCapture()
    {
        m_path = m_dir / "test.log";
        CLog& log = CLog::Get();
        log.Close();
        log.SetFileName(m_path.c_str());
        log.SetIndentLevel(0);
        log.SetWriteThrough(true);
        log.Open(false);
    }
    ~LogCapture()
    {
        CLog& log = CLog::Get();
        log.Close();
        log.SetWriteThrough(false);
        log.SetFileName("");
    }
    std::string Text() const
    {
        const std::vector<uint8_t> bytes = ReadBytes(m_path);
        return std::string(bytes.begin(), bytes.end());
    }
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }

private:
    TempDir m_dir;
    std::string m_path;
};

using ObeyFilePermissions = TestSupport::ObeyFilePermissions;

} // namespace IoTest
