/*
 * Each test gets its own temporary folder: its data subfolder is added to the shared file manager
 * and its test.log receives the shared log. A test puts files in, runs the code it checks and then
 * searches the log text. Teardown closes the log and clears the file manager, so the next test
 * mounts afresh. The free functions turn decoder output and samples into byte vectors that tests
 * can compare.
 */
#pragma once
// A data folder mounted in the file manager for one test, with the log captured, and small
// readers of decoders and sequences.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleSequence.h"
#include "tools/soundgen/SoundGen.h"

namespace SoundTest {

class CDataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-sound-XXXXXX").string();
        // mkdtemp replaces the X's in place and creates the folder. m_folder is set only after
        // that succeeds, so after a failure it stays empty and TearDown has nothing to remove.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::filesystem::create_directories(m_folder + "/data");
        CFileManager& files = CFileManager::Get();
        files.Clear();
        files.SetFoldersEnabled(true);
        files.AddFolder((m_folder + "/data").c_str());
        m_logPath = m_folder + "/test.log";
        CLog& log = CLog::Get();
        // The log is closed before its file name changes and opened again last, once the name and
        // settings are in place.
        log.Close();
        log.SetFileName(m_logPath.c_str());
        log.SetIndentLevel(0);
        log.SetWriteThrough(true);
        log.Open(false);
    }

    void TearDown() override
    {
        CLog& log = CLog::Get();
        log.Close();
        log.SetWriteThrough(false);
        log.SetFileName("");
        CFileManager::Get().Clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Writes a file into the mounted data folder.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // A failed assertion here returns from Put only; the calling test goes on unless it checks
        // HasFatalFailure.
        ASSERT_TRUE(SoundGen::WriteFile(m_folder + "/data/" + name, bytes)) << name;
    }
    std::string PathOf(const std::string& name) const { return m_folder + "/data/" + name; }

    std::string LogText() const
    {
        std::ifstream in(m_logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
    size_t LogCount(const std::string& text) const
    {
        const std::string log = LogText();
        size_t count = 0;
        // Stepping on by one character counts overlapping matches too: "aa" is found twice in
        // "aaa".
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    std::string m_folder;
    std::string m_logPath;
};

// The decoder's data from its position to the end, read in pieces of `step` bytes.
inline std::vector<uint8_t> ReadRest(Engine::Sound::CSampleDecoderBase& decoder, int32_t step = 4096)
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> piece(static_cast<size_t>(step));
    for (;;) {
        const int32_t got = decoder.Read(piece.data(), step);
        // Zero and negative results both end the reading, so a decoder's failure looks the same
        // here as the end of its data.
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
    }
    return bytes;
}

// Little-endian 16-bit samples as bytes.
inline std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples)
{
    return SoundGen::PcmBytes(samples, 16);
}

} // namespace SoundTest
