/*
 * Checks the blocks about processor, system, memory and resources that are written to the log at
 * start or on request. Hooks replace CPUID, the clock, the time stamp counter, the local time and
 * the memory and version queries, so the expected text can be given exactly. The fixture sends the
 * log to a temporary file and compares it without time stamps. Since its hook functions are
 * static, the data behind them is shared by all tests and is reset before each one.
 */
#include "engine/app/SystemInfoLog.h"
#include "engine/core/io/Log.h"
#include "platform/base/Cpu.h"
#include "platform/base/SystemInfo.h"
#include "platform/base/Time.h"
#include "tests/support/TempLogFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The log goes to a temporary file; every clock and CPU hook is restored afterwards.
class LogBlock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_log.Start("/tmp/orv_sysinfo_XXXXXX"));
        // The leaves and the clock are static and would otherwise carry over from the test before.
        s_leaves.clear();
        s_clock = 0;
    }
    // Takes back every hook a test may have set, whether it did or not, so that tests need no
    // clean-up of their own and later ones see the real machine.
    void TearDown() override
    {
        Platform::RestoreCpuid();
        Platform::SetTestTimeStampCounter(nullptr);
        Platform::SetTestClock(nullptr);
        Platform::SetTestProcessorCount(0);
        Platform::SetTestLocalTime(nullptr);
        Platform::SetTestMemoryStatus(nullptr);
        Platform::SetTestOsVersion(nullptr);
        m_log.Stop();
    }
    std::string LogText() { return m_log.Text(); }
    // The log text with the time stamps taken out.
    std::string Unstamped()
    {
        std::string text = LogText();
        std::string out;
        std::istringstream lines(text);
        std::string line;
        // A line that starts with "[" loses its first 11 characters, the stamp. Section titles
        // also start with a bracket, but they come after the stamp and so survive.
        while (std::getline(lines, line))
            out += (line.size() >= 11 && line[0] == '[' ? line.substr(11) : line) + "\n";
        return out;
    }

    // An unlisted leaf reports failure and leaves the output untouched, so a test only has to fill
    // in the leaves it is about.
    static bool Leaf(uint32_t leaf, Platform::CpuidWords* words)
    {
        auto found = s_leaves.find(leaf);
        if (found == s_leaves.end())
            return false;
        *words = found->second;
        return true;
    }
    // Each call moves the time on, so a measuring loop that waits for the clock comes to an end.
    static uint64_t Clock() { return s_clock += 1000; }  // each reading 1 ms later
    // Derived from the same variable but without advancing it, so the quotient of counts and
    // microseconds is 3000 however often either one is read.
    static uint64_t Tsc() { return s_clock * 3000; }      // 3000 counts per microsecond

    TestSupport::CTempLogFile m_log;
    // Static because the hooks are plain functions without access to the fixture object.
    static inline std::map<uint32_t, Platform::CpuidWords> s_leaves;
    static inline uint64_t s_clock = 0;
};

using CpuInfo = LogBlock;

TEST_F(CpuInfo, FeaturesSpeedAndTheirLogLines)
{
    // TSC, MMX, SSE, SSE2 and nothing else; extended leaves present but empty.
    s_leaves[0] = {1, 0, 0, 0};
    s_leaves[1] = {0x00000F29, 0, 0, (1u << 4) | (1u << 23) | (1u << 25) | (1u << 26)};
    // The first word of this leaf names the highest extended leaf, here 0x80000001, so the power
    // leaf 0x80000007 counts as absent.
    s_leaves[0x80000000u] = {0x80000001u, 0, 0, 0};
    s_leaves[0x80000001u] = {0, 0, 0, 0};
    Platform::SetTestCpuid(true, &Leaf);
    Platform::SetTestClock(&Clock);
    Platform::SetTestTimeStampCounter(&Tsc);
    Platform::SetTestProcessorCount(4);

    Engine::SCpuInfo block;
    Engine::FillCpuInfo(block);
    // The flags stand for RDTSC, MMX, SSE and SSE2 in this order, 0xC3 in all.
    EXPECT_EQ(block.features, 0x1u | 0x2u | 0x40u | 0x80u);
    // Two clock readings 1000 microseconds apart see 3,000,000 counts, and counts per microsecond
    // are MHz: 3000.
    EXPECT_EQ(block.speed, 3000u);
    EXPECT_EQ(block.processors, 4u);
    EXPECT_EQ(Unstamped(), "[CPU Info begin]\n"
                           "    Speed : 3000 MHz\n"
                           "    Number of Processors : 4\n"
                           "    Endian : Little\n"
                           "    Features : RDTSC MMX SSE SSE2\n"
                           "[CPU Info end]\n");
}

TEST_F(CpuInfo, EveryFeatureInItsOrderAndThePowerClockUnlisted)
{
    s_leaves[0] = {1, 0, 0, 0};
    // Family 15, extended model 2: the power clock needs bits 1 and 2 of leaf 0x80000007.
    s_leaves[1] = {0x00020F00, 0, 0, (1u << 4) | (1u << 23) | (1u << 22) | (1u << 29) | (1u << 25) | (1u << 26)};
    s_leaves[0x80000000u] = {0x80000007u, 0, 0, 0};
    // The extended leaf supplies MMXExt with bit 22, 3DNow with bit 31 and 3DNowExt with bit 30.
    s_leaves[0x80000001u] = {0, 0, 0, (1u << 22) | (1u << 31) | (1u << 30)};
    s_leaves[0x80000007u] = {0, 0, 0, 0x6};
    Platform::SetTestCpuid(true, &Leaf);
    Platform::SetTestClock(&Clock);
    Platform::SetTestTimeStampCounter(&Tsc);
    Engine::SCpuInfo block;
    Engine::FillCpuInfo(block);
    // Ten bits are set but only nine names are logged: the power clock, 0x800, is kept in the
    // flags and left out of the text.
    EXPECT_EQ(block.features, 0xEF7u);
    EXPECT_NE(Unstamped().find("    Features : RDTSC MMX MMXExt 3DNow 3DNowExt SSE SSE2 ACPI TM\n"),
              std::string::npos);

    // Only one of the two bits: no power clock. With an extended family, bit 7 decides.
    s_leaves[0x80000007u] = {0, 0, 0, 0x2};
    // The same block is filled again, so the call has to start from empty features; otherwise the
    // 0x800 of the first pass would remain.
    Engine::FillCpuInfo(block);
    EXPECT_EQ(block.features & 0x800u, 0u);
    // In this signature bits 8 to 11 give family 15 and bits 20 to 27 give extended family 1, so
    // the rule about bit 7 applies.
    s_leaves[1].eax = 0x00100F00;
    s_leaves[0x80000007u] = {0, 0, 0, 0x80};
    Engine::FillCpuInfo(block);
    EXPECT_EQ(block.features & 0x800u, 0x800u);
    // Family 15 with extended model 7: no power clock even with bits 1 and 2.
    s_leaves[1].eax = 0x00070F00;
    s_leaves[0x80000007u] = {0, 0, 0, 0x6};
    Engine::FillCpuInfo(block);
    EXPECT_EQ(block.features & 0x800u, 0u);
}

// A clock and a counter are available, yet the speed stays 0, since without CPUID the counter is
// not known to exist. The speed line is then left out, while the features line stays with nothing
// after its colon.
TEST_F(CpuInfo, WithoutCpuidThereAreNoFeaturesAndNoSpeed)
{
    Platform::SetTestCpuid(false, nullptr);
    Platform::SetTestClock(&Clock);
    Platform::SetTestTimeStampCounter(&Tsc);
    Platform::SetTestProcessorCount(1);
    Engine::SCpuInfo block;
    Engine::FillCpuInfo(block);
    EXPECT_EQ(block.features, 0u);
    EXPECT_EQ(block.speed, 0u);
    EXPECT_EQ(Unstamped(), "[CPU Info begin]\n"
                           "    Number of Processors : 1\n"
                           "    Endian : Little\n"
                           "    Features :\n"
                           "[CPU Info end]\n");
    EXPECT_EQ(Engine::GetCpuInfo().processors, 1u);
}

// The offset is in minutes and its sign is written once, ahead of the hours: -210 becomes -3:30.
// For -30 the hours are 0, so the sign cannot come from them and must be written separately.
TEST(DateTime, MonthPaddingAndTheOffsetSign)
{
    EXPECT_STREQ(Engine::FormatDateTime(2027, 1, 1, 0, 5, 9, -210).c_str(), "2027-01-01 00:05:09 GMT-3:30");
    EXPECT_STREQ(Engine::FormatDateTime(2026, 12, 31, 23, 59, 59, 0).c_str(), "2026-12-31 23:59:59 GMT+0:00");
    EXPECT_STREQ(Engine::FormatDateTime(2026, 6, 15, 12, 0, 0, 345).c_str(), "2026-06-15 12:00:00 GMT+5:45");
    EXPECT_STREQ(Engine::FormatDateTime(2026, 6, 15, 12, 0, 0, -30).c_str(), "2026-06-15 12:00:00 GMT-0:30");
}

using ApplicationInfo = LogBlock;

TEST_F(ApplicationInfo, FourSectionsFromInjectedRecords)
{
    Platform::SetTestLocalTime([](Platform::SystemTime* time, int32_t* offset) {
        *time = Platform::SystemTime{};
        time->year = 2027;
        time->month = 1;
        time->day = 1;
        time->hour = 8;
        time->minute = 3;
        time->second = 4;
        *offset = -210;
    });
    Platform::MemoryStatus memory;
    memory.memoryLoad = 42;
    memory.totalPhysical = 3584ull << 20;  // 3.5 GB
    // The odd 12345 bytes separate the two results: the log shows whole megabytes, rounded down to
    // 1024, while the function returns the exact byte count.
    memory.availablePhysical = (1024ull << 20) + 12345;
    memory.totalPageFile = 8ull << 30;
    memory.availablePageFile = 5ull << 30;
    // 2^47 bytes are 2^27 MB, or 134217728; the available amount below is 100 MB less.
    memory.totalVirtual = 1ull << 47;
    memory.availableVirtual = (1ull << 47) - (100ull << 20);
    Platform::SetTestMemoryStatus(&memory);
    Platform::OsVersion version;
    version.major = 6;
    version.minor = 1;
    version.build = 0;
    version.platformId = Platform::kPlatformNT;
    version.servicePack = "18-amd64";
    Platform::SetTestOsVersion(&version);
    s_leaves[0] = {1, 0, 0, 0};
    // The signature holds family 6, model 0x3A and stepping 9. The logged revision puts the model
    // in the high byte and the stepping in the low one: 0x3A09 is 14857.
    s_leaves[1] = {0x000306A9, 0, 0, 0};
    Platform::SetTestCpuid(true, &Leaf);
    Platform::SetTestProcessorCount(8);

    // The "%s" in the title must appear unchanged in the log, so the title may not serve as a
    // format string.
    const uint64_t available = Engine::LogApplicationInfo("Orvanta: Test %s");
    EXPECT_EQ(available, (1024ull << 20) + 12345);
    const std::string text = Unstamped();
    // The compile stamp changes with each build, so the text is compared in two exact parts around
    // it, and the stamp itself only by its shape.
    const std::string expectedStart = "[Application Info begin]\n"
                                      "    Name : Orvanta: Test %s\n"
                                      "    Compiled at : ";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart) << text;
    const std::string expectedRest = "    Date/Time: 2027-01-01 08:03:04 GMT-3:30\n"
                                     "[Application Info end]\n"
                                     "[Operation System Info begin]\n"
                                     "    Version : 6.1\n"
                                     "    Patch Version : 18-amd64\n"
                                     "    Build Number : 0\n"
                                     "    Platform : 2\n"
                                     "[Operation System Info end]\n"
                                     "[System Info begin]\n"
                                     "    Number of Processors : 8\n"
                                     "    Processor Type : 8664\n"
                                     "    Processor Architecture : 9\n"
                                     "    Processor Level : 6\n"
                                     "    Processor Revision : 14857\n"
                                     "[System Info end]\n"
                                     "[Memory Status begin]\n"
                                     "    Memory Load : 42%\n"
                                     "    Total Physically : 3584 MB\n"
                                     "    Avail. Physically : 1024 MB\n"
                                     "    Total Page File : 8192 MB\n"
                                     "    Avail. Page File : 5120 MB\n"
                                     "    Total Virtual : 134217728 MB\n"
                                     "    Avail. Virtual : 134217628 MB\n"
                                     "[Memory Status end]\n";
    // Without this check a text that is too short would wrap the unsigned subtraction below, and
    // substr would throw.
    ASSERT_GE(text.size(), expectedRest.size());
    EXPECT_EQ(text.substr(text.size() - expectedRest.size()), expectedRest) << text;
    // "Compiled at : Mmm dd yyyy, hh:mm:ss"
    const size_t compiled = text.find("Compiled at : ");
    // 14 is the length of "Compiled at : ". The stamp runs to the end of the line: 11 characters
    // of date, 2 of separator and 8 of time make 21.
    const std::string stamp = text.substr(compiled + 14, text.find('\n', compiled) - compiled - 14);
    EXPECT_EQ(stamp.size(), 21u) << stamp;
    EXPECT_EQ(stamp.substr(11, 2), ", ");
}

using ResourceReport = LogBlock;

// Managers appear in the order they were added, and one without files still gets its begin and end
// lines. The percent sign in a file name has to be logged as plain text.
TEST_F(ResourceReport, SectionsInOrderWithNamesQuoted)
{
    Engine::SResourceReport report;
    report.managers.push_back({"SampleFileManager", {"sound/click.ogg"}});
    report.managers.push_back({"PlaceFileManager", {"place/menu.place", "place/100%.place"}});
    report.managers.push_back({"SprFileManager", {}});
    report.managers.push_back({"MapFileManager", {}});
    report.managers.push_back({"VulkFileManager", {"vulk/fire.vulk"}});
    // The callback writes to the log itself and runs between the begin and end lines of its
    // section, so its output is indented like the other entries.
    report.writeVideoMemory = [] { CLog::Get().WriteLine("Local : 64 MB"); };
    report.deviceObjects = 12;
    Engine::WriteResourceReport(report);
    EXPECT_EQ(Unstamped(), "[CApplication::ReportResources() begin]\n"
                           "    [SampleFileManager begin]\n"
                           "        'sound/click.ogg'\n"
                           "    [SampleFileManager end]\n"
                           "    [PlaceFileManager begin]\n"
                           "        'place/menu.place'\n"
                           "        'place/100%.place'\n"
                           "    [PlaceFileManager end]\n"
                           "    [SprFileManager begin]\n"
                           "    [SprFileManager end]\n"
                           "    [MapFileManager begin]\n"
                           "    [MapFileManager end]\n"
                           "    [VulkFileManager begin]\n"
                           "        'vulk/fire.vulk'\n"
                           "    [VulkFileManager end]\n"
                           "    [Video Memory begin]\n"
                           "        Local : 64 MB\n"
                           "    [Video Memory end]\n"
                           "    Device Objects : 12\n"
                           "[CApplication::ReportResources() end]\n");
}

} // namespace
