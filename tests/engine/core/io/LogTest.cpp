/*
 * Checks the process-wide log by writing through it into a real file and comparing the whole
 * content. A fixed clock makes each time stamp the same known text, which is what allows exact
 * comparison. The fixture opens the log on a new temporary folder before each test and puts the
 * shared settings back afterwards. In normal mode a test closes the log before reading the file;
 * in write-through mode it reads at once, because that is the behaviour under test.
 */
#include "engine/core/io/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/Time.h"

namespace {

// Stands in for the system clock. The offset pointer may be null and is written only when given.
void FixedLocalTime(Platform::SystemTime* time, int32_t* gmtOffsetMinutes)
{
    *time = Platform::SystemTime{};
    time->year = 2026;
    time->month = 3;
    time->day = 14;
    time->hour = 9;
    time->minute = 5;
    time->second = 3;
    if (gmtOffsetMinutes)
        *gmtOffsetMinutes = 0;
}

// Must match the time above, with each part padded to two digits: 9, 5 and 3 become 09:05:03.
const std::string kStamp = "[09:05:03] ";

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orv_log_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/Orvanta.log";
        // Installed before the log is opened so that no line can carry the real time.
        Platform::SetTestLocalTime(&FixedLocalTime);
        OpenLog(false);
    }

    // The log is closed before its file is removed. rmdir deletes only an empty folder, so a test
    // that creates further files or folders has to remove them itself.
    void TearDown() override
    {
        CLog& log = CLog::Get();
        log.Close();
        log.SetWriteThrough(false);
        log.SetIndentLevel(0);
        log.SetFileName("");
        Platform::SetTestLocalTime(nullptr);
        std::remove(m_path.c_str());
        rmdir(m_folder.c_str());
    }

    // What the application does when it opens the log.
    void OpenLog(bool append, bool writeThrough = false)
    {
        CLog& log = CLog::Get();
        log.Close();
        log.SetFileName(m_path.c_str());
        log.SetIndentLevel(0);
        log.SetWriteThrough(writeThrough);
        log.Open(append);
    }

    // Does not close the log first, so it sees only what has already reached the file.
    std::string ReadFile() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Closing first makes sure that buffered output is in the file before it is read.
    std::string CloseAndRead()
    {
        CLog::Get().Close();
        return ReadFile();
    }

    std::string m_folder;
    std::string m_path;
};

// A stamped Write leaves its line open and the next raw call completes it, which gives "Opening
// 'Orvanta.pak' : OK" under a single stamp. The raw line with an empty text only adds the newline
// that ends "abc".
TEST_F(LogTest, LineVariantsStampAndEndTheLineRawVariantsDoNot)
{
    CLog& log = CLog::Get();
    log.WriteLine("Found %d file(s), Version 0x%X", 12, 0x101);
    log.Write("Opening '%s' : ", "Orvanta.pak");
    log.WriteRawLine("OK");
    log.WriteRaw("a");
    log.WriteRaw("b%c", 'c');
    log.WriteRawLine("%s", "");
    log.WriteLine("SURVEY: QUEST_%i = %.1f", 7, 12.5);
    EXPECT_EQ(CloseAndRead(), kStamp + "Found 12 file(s), Version 0x101\n" + kStamp + "Opening 'Orvanta.pak' : OK\n" +
                                  "abc\n" + kStamp + "SURVEY: QUEST_7 = 12.5\n");
}

// Stamp and indent are added to each line after formatting, so percent signs that arrive through
// an argument are never interpreted.
TEST_F(LogTest, EveryLineOfAMultiLineTextIsStampedAndItsCharactersAreData)
{
    CLog& log = CLog::Get();
    log.BeginSection("Outer");
    log.WriteLine("%s", "first %d line\nsecond %s%n line\nthird");
    log.EndSection();
    EXPECT_EQ(CloseAndRead(), kStamp + "[Outer begin]\n" + kStamp + "    first %d line\n" + kStamp +
                                  "    second %s%n line\n" + kStamp + "    third\n" + kStamp + "[Outer end]\n");
}

TEST_F(LogTest, ATwoLineFormatEndingInANewlineGivesAnEmptyStampedLine)
{
    // The text after the last newline is empty, yet WriteLine still ends it as a line of its own:
    // three stamped lines from two words.
    CLog::Get().WriteLine("one\ntwo\n");
    EXPECT_EQ(CloseAndRead(), kStamp + "one\n" + kStamp + "two\n" + kStamp + "\n");
}

TEST_F(LogTest, AWriteWithoutNewlineLeavesTheLineOpen)
{
    CLog& log = CLog::Get();
    // The newline inside the text starts a new stamped line, "b", and the raw calls then continue
    // it without another stamp.
    log.Write("%s", "a\nb");
    log.WriteRaw(" c");
    log.WriteRawLine(" d");
    EXPECT_EQ(CloseAndRead(), kStamp + "a\n" + kStamp + "b c d\n");
}

TEST_F(LogTest, LongTextsAreWrittenWholeAndTheBufferKeepsItsSize)
{
    CLog& log = CLog::Get();
    EXPECT_EQ(log.GetBufferCapacity(), 4096u);
    // 4094 characters fit a line variant exactly; one more doubles the buffer.
    const std::string fits(4094, 'f');
    log.WriteLine("%s", fits.c_str());
    EXPECT_EQ(log.GetBufferCapacity(), 4096u);
    // 10000 characters do not fit 4096 or 8192, so doubling stops at 16384.
    const std::string longText(10000, 'x');
    log.WriteLine("%s", longText.c_str());
    EXPECT_EQ(log.GetBufferCapacity(), 16384u);
    log.WriteLine("short");
    // The buffer does not shrink after a short line; only closing the log releases it, as the last
    // check shows.
    EXPECT_EQ(log.GetBufferCapacity(), 16384u);
    EXPECT_EQ(CloseAndRead(), kStamp + fits + "\n" + kStamp + longText + "\n" + kStamp + "short\n");
    EXPECT_EQ(log.GetBufferCapacity(), 0u);
}

// Each open section adds four spaces. The begin line is written before the level rises and the end
// line after it falls, so the two align.
TEST_F(LogTest, NestedSectionsIndentAndEndLinesLineUpWithTheirBegin)
{
    CLog& log = CLog::Get();
    log.BeginSection("Adding PAK File 'Orvanta.pak'");
    log.WriteLine("Opening");
    log.BeginSection(Engine::CString("Inner"));
    log.WriteLine("deep");
    EXPECT_EQ(log.GetIndentLevel(), 2);
    log.EndSection();
    log.EndSection();
    EXPECT_EQ(log.GetIndentLevel(), 0);
    log.EndSection(); // nothing open: no line, no change
    EXPECT_EQ(log.GetIndentLevel(), 0);
    log.WriteLine("after");
    EXPECT_EQ(CloseAndRead(), kStamp + "[Adding PAK File 'Orvanta.pak' begin]\n" + kStamp + "    Opening\n" + kStamp +
                                  "    [Inner begin]\n" + kStamp + "        deep\n" + kStamp + "    [Inner end]\n" +
                                  kStamp + "[Adding PAK File 'Orvanta.pak' end]\n" + kStamp + "after\n");
}

TEST_F(LogTest, ASectionNameIsNeverAFormat)
{
    CLog::Get().BeginSection("%s%d%n");
    CLog::Get().EndSection();
    EXPECT_EQ(CloseAndRead(), kStamp + "[%s%d%n begin]\n" + kStamp + "[%s%d%n end]\n");
}

// A section begun while disabled must not raise the level, or lines written after enabling the log
// again would be indented.
TEST_F(LogTest, DisabledLogWritesNothingAndSectionsKeepTheIndent)
{
    CLog& log = CLog::Get();
    log.SetDisabled(true);
    log.BeginSection("Hidden");
    EXPECT_EQ(log.GetIndentLevel(), 0);
    log.WriteLine("hidden");
    log.Write("hidden");
    log.WriteRawLine("hidden");
    log.EndSection();
    EXPECT_EQ(log.GetIndentLevel(), 0);
    log.SetDisabled(false);
    log.WriteLine("shown");
    EXPECT_EQ(CloseAndRead(), kStamp + "shown\n");

    // The application's way: an empty path disables the log.
    log.SetFileName("");
    EXPECT_TRUE(log.IsDisabled());
}

TEST_F(LogTest, WritesBeforeOpenAndAfterCloseDoNothing)
{
    CLog& log = CLog::Get();
    log.WriteLine("kept");
    log.Close();
    log.WriteLine("after close");
    // Must not create output although the log is closed; the level is then set to 0 whatever the
    // call did to it.
    log.BeginSection("after close");
    EXPECT_EQ(ReadFile(), kStamp + "kept\n");
    log.SetIndentLevel(0);
}

TEST_F(LogTest, OpenStartsANewFileOrAppendsToTheOldOne)
{
    CLog& log = CLog::Get();
    log.WriteLine("first run");
    log.Close();
    // Appending keeps the first run; the later OpenLog(false) discards both earlier runs.
    OpenLog(true);
    log.WriteLine("second run");
    EXPECT_EQ(CloseAndRead(), kStamp + "first run\n" + kStamp + "second run\n");
    OpenLog(false);
    log.WriteLine("third run");
    EXPECT_EQ(CloseAndRead(), kStamp + "third run\n");
}

// Open still returns true when the folders of the path do not exist: the log runs on without a
// file, and sections keep counting their level correctly.
TEST_F(LogTest, AFileThatCannotBeOpenedLeavesTheLogRunningWithoutOne)
{
    CLog& log = CLog::Get();
    log.Close();
    const std::string missing = m_folder + "/no/such/folder/x.log";
    log.SetFileName(missing.c_str());
    EXPECT_TRUE(log.Open(false));
    EXPECT_FALSE(log.HasFile());
    log.BeginSection("Section");
    log.WriteLine("%s", "nowhere");
    log.EndSection();
    EXPECT_EQ(log.GetIndentLevel(), 0);
    EXPECT_EQ(log.Close(), 0);
    EXPECT_NE(access(missing.c_str(), F_OK), 0);
}

TEST_F(LogTest, WriteThroughClosesTheFileAfterEveryWrite)
{
    CLog& log = CLog::Get();
    log.WriteLine("before");
    // Switched on while the file is still open, so the next write has to both store its line and
    // close the file.
    log.SetWriteThrough(true);
    log.WriteLine("switched");
    EXPECT_FALSE(log.HasFile());
    EXPECT_EQ(ReadFile(), kStamp + "before\n" + kStamp + "switched\n");

    // A line built from a stamped part and a raw part: two openings, each on disk.
    log.Write("Opening '%s' : ", "x.pak");
    EXPECT_FALSE(log.HasFile());
    EXPECT_EQ(ReadFile(), kStamp + "before\n" + kStamp + "switched\n" + kStamp + "Opening 'x.pak' : ");
    log.WriteRawLine("OK");
    EXPECT_EQ(ReadFile(), kStamp + "before\n" + kStamp + "switched\n" + kStamp + "Opening 'x.pak' : OK\n");
    EXPECT_EQ(log.Close(), 0);
}

// The file is created on opening but not held, so each later write has to append to it.
TEST_F(LogTest, OpeningInWriteThroughModeKeepsNoFileOpen)
{
    OpenLog(false, true);
    CLog& log = CLog::Get();
    EXPECT_FALSE(log.HasFile());
    EXPECT_EQ(ReadFile(), ""); // created empty
    log.BeginSection("S");
    log.WriteLine("x");
    log.EndSection();
    EXPECT_FALSE(log.HasFile());
    EXPECT_EQ(ReadFile(), kStamp + "[S begin]\n" + kStamp + "    x\n" + kStamp + "[S end]\n");
}

TEST_F(LogTest, WriteThroughTriesToOpenTheFileAgainOnEveryWrite)
{
    CLog& log = CLog::Get();
    log.Close();
    const std::string folder = m_folder + "/later";
    const std::string path = folder + "/late.log";
    log.SetFileName(path.c_str());
    log.SetWriteThrough(true);
    log.Open(false);
    // The folder does not exist yet, so this line is dropped; it is not kept for a later write,
    // and the file ends up with "found" alone.
    log.WriteLine("lost");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    log.WriteLine("found");
    log.Close();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), kStamp + "found\n");
    // Removes the extra file and folder so that TearDown can delete the now empty parent.
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

// Two threads write 300 lines each, and every line read back must consist of one stamp and 100
// equal letters. A mixed line fails the comparison, and a lost or split one also changes the total
// of 600.
TEST_F(LogTest, LinesFromTwoThreadsStayWhole)
{
    CLog& log = CLog::Get();
    auto writer = [&log](char letter) {
        const std::string text(100, letter);
        for (int i = 0; i < 300; ++i)
            log.WriteLine("%s", text.c_str());
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    // Both writers must have finished before the log is closed, or their remaining lines would be
    // missing from the file.
    a.join();
    b.join();
    std::istringstream lines(CloseAndRead());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_TRUE(line == kStamp + std::string(100, 'a') || line == kStamp + std::string(100, 'b')) << line;
    }
    EXPECT_EQ(count, 600);
}

} // namespace
