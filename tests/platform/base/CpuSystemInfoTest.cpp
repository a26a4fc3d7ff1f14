/*
 * Checks the processor and system information queries, first with answers injected through the
 * SetTest hooks and then with those of the running machine. An injected value stays in force until
 * its hook is cleared, so each test ends by putting back what it replaced. The language test does
 * the same with the environment variables it changes.
 */
#include "platform/base/Cpu.h"
#include "platform/base/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Returning false marks a leaf as not supported.
bool FakeCpu(uint32_t leaf, Platform::CpuidWords* words)
{
    switch (leaf) {
    case 0: words->eax = 1; return true;
    // Family 15 with extended family 1 (16 in all), extended model 2, model 3, stepping 4.
    case 1: words->eax = 0x00120F34; words->edx = 0x10; return true;
    default: return false;
    }
}

TEST(Cpu, InjectedWordsReplaceTheProcessor)
{
    Platform::SetTestCpuid(true, &FakeCpu);
    Platform::CpuidWords words;
    EXPECT_TRUE(Platform::HasCpuid());
    ASSERT_TRUE(Platform::Cpuid(1, &words));
    EXPECT_EQ(words.edx, 0x10u);
    // FakeCpu refuses this leaf, yet the call succeeds with eax zero: an unsupported leaf reads as
    // zero and is not an error.
    ASSERT_TRUE(Platform::Cpuid(0x80000000, &words));
    EXPECT_EQ(words.eax, 0u);

    Platform::SetTestProcessorCount(3);
    Platform::SystemInfoRecord info;
    Platform::GetSystemInfo(&info);
    EXPECT_EQ(info.numberOfProcessors, 3u);
    EXPECT_EQ(info.processorLevel, 0x10u);  // 15 + 1
    // High byte 0x23 is extended model 2 above model 3, low byte 4 the stepping.
    EXPECT_EQ(info.processorRevision, 0x2304u);

    Platform::SetTestCpuid(false, nullptr);
    EXPECT_FALSE(Platform::HasCpuid());
    EXPECT_FALSE(Platform::Cpuid(0, &words));
    Platform::GetSystemInfo(&info);
    EXPECT_EQ(info.processorLevel, 0u);

    Platform::RestoreCpuid();
    // A count of 0 removes the override.
    Platform::SetTestProcessorCount(0);
    EXPECT_GE(Platform::GetProcessorCount(), 1u);
    Platform::SetTestTimeStampCounter([]() -> uint64_t { return 1234; });
    EXPECT_EQ(Platform::ReadTimeStampCounter(), 1234u);
    Platform::SetTestTimeStampCounter(nullptr);
}

TEST(SystemInfo, RealRecordsAreConsistent)
{
    Platform::MemoryStatus memory;
    ASSERT_TRUE(Platform::GlobalMemoryStatus(&memory));
    EXPECT_GT(memory.totalPhysical, 0u);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
    EXPECT_LE(memory.memoryLoad, 100u);
    EXPECT_LE(memory.availableVirtual, memory.totalVirtual);

    Platform::OsVersion version;
    ASSERT_TRUE(Platform::GetOsVersion(&version));
    EXPECT_EQ(version.platformId, Platform::kPlatformNT);
    EXPECT_GT(version.major, 0u);

    Platform::OsVersion fake;
    fake.major = 9;
    fake.servicePack = "x";
    Platform::SetTestOsVersion(&fake);
    ASSERT_TRUE(Platform::GetOsVersion(&version));
    EXPECT_EQ(version.major, 9u);
    Platform::SetTestOsVersion(nullptr);
}

TEST(SystemInfo, LanguageComesFromTheLocaleVariablesInOrder)
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        // Kept apart from the text so that an unset variable is not put back as an empty one.
        had[i] = value != nullptr;
        saved[i] = had[i] ? value : "";
        unsetenv(names[i]);
    }
    EXPECT_EQ(Platform::GetSystemLanguage(), "");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(Platform::GetSystemLanguage(), "DE");
    setenv("LC_MESSAGES", "fr_FR", 1);
    EXPECT_EQ(Platform::GetSystemLanguage(), "FR");
    // The C locale in LC_ALL gives no language and hides the fr_FR still in LC_MESSAGES.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(Platform::GetSystemLanguage(), "");
    // An empty LC_ALL counts as unset, so LC_MESSAGES decides again.
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(Platform::GetSystemLanguage(), "FR");
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

} // namespace
