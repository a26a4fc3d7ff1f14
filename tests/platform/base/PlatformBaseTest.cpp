/*
 * Checks the wrappers for atomic operations, threads, critical sections and time. The thread test
 * lets several threads increment one shared counter and reads it after all of them have been
 * waited for. The clock test replaces the time source with a settable variable, so its results are
 * exact, and removes it again at the end.
 */
#include "platform/base/CriticalSection.h"
#include "platform/base/Interlocked.h"
#include "platform/base/Thread.h"
#include "platform/base/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

uint64_t g_fakeMicroseconds = 0;
uint64_t FakeClock() { return g_fakeMicroseconds; }

struct Counter
{
    int32_t value = 0;
};

// Each thread adds 10000; the 7 comes back as its exit code.
uint32_t Hammer(void* argument)
{
    auto* counter = static_cast<Counter*>(argument);
    for (int i = 0; i < 10000; ++i)
        Platform::InterlockedIncrement(&counter->value);
    return 7;
}

} // namespace

TEST(PlatformInterlocked, ReturnsNewAndOldValues)
{
    int32_t v = 5;
    EXPECT_EQ(6, Platform::InterlockedIncrement(&v));
    EXPECT_EQ(5, Platform::InterlockedDecrement(&v));
    EXPECT_EQ(5, Platform::InterlockedExchange(&v, 9));
    EXPECT_EQ(9, v);
    // The arguments are target, new value, expected value, and the old value is returned either
    // way. Here v is 9, not 3, so 1 is not stored.
    EXPECT_EQ(9, Platform::InterlockedCompareExchange(&v, 1, 3)); // no exchange
    EXPECT_EQ(9, v);
    EXPECT_EQ(9, Platform::InterlockedCompareExchange(&v, 1, 9));
    EXPECT_EQ(1, v);
}

TEST(PlatformThread, ThreadsCountWithoutLosingIncrementsAndReportExitCodes)
{
    Counter counter;
    std::vector<Platform::ThreadHandle> threads;
    for (int i = 0; i < 4; ++i) {
        threads.push_back(Platform::CreateThread(Hammer, &counter));
        ASSERT_NE(nullptr, threads.back());
    }
    for (auto t : threads) {
        EXPECT_TRUE(Platform::WaitForThread(t, -1));
        EXPECT_EQ(7u, Platform::GetThreadExitCode(t));
        Platform::CloseThread(t);
    }
    // Four threads of 10000; a plain ++ could lose some.
    EXPECT_EQ(40000, counter.value);
    EXPECT_EQ(nullptr, Platform::CreateThread(nullptr, nullptr));
}

TEST(PlatformCriticalSection, IsRecursive)
{
    Platform::CCriticalSection section;
    section.Enter();
    EXPECT_TRUE(section.TryEnter());
    // One Leave for each successful entry, TryEnter included.
    section.Leave();
    section.Leave();
}

TEST(PlatformTime, TestClockDrivesMillisecondsAndPerformanceCounter)
{
    Platform::SetTestClock(FakeClock);
    g_fakeMicroseconds = 5'000'123;
    // 5,000,123 microseconds are 5000 whole milliseconds; the remaining 123 are dropped.
    EXPECT_EQ(5000u, Platform::timeGetTime());
    int64_t count = 0, frequency = 0;
    ASSERT_TRUE(Platform::QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(Platform::QueryPerformanceCounter(&count));
    EXPECT_EQ(1000000, frequency);
    EXPECT_EQ(5000123, count);
    Platform::SetTestClock(nullptr);
    EXPECT_FALSE(Platform::QueryPerformanceCounter(nullptr));
}

TEST(PlatformTime, LocalTimeIsPlausible)
{
    Platform::SystemTime t;
    Platform::GetLocalTime(&t);
    EXPECT_GE(t.year, 2020);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.minute, 59);
}
