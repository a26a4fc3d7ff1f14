/*
 * Supplies millisecond ticks, a microsecond performance counter, local time and sleeping on top of
 * the POSIX clocks. Both counters derive from NowMicroseconds, so one installed test clock moves
 * them together. Local time and sleep have hooks of their own, held like the clock in atomics that
 * are read once per call, so a hook swapped by another thread is seen whole.
 */
#include "platform/base/Time.h"

#include <atomic>
#include <ctime>
#include <time.h>
#include <unistd.h>

namespace Platform {

namespace {

std::atomic<MicrosecondClock> g_testClock{nullptr};
std::atomic<LocalTimeHook> g_testLocalTime{nullptr};
std::atomic<SleepHook> g_testSleep{nullptr};

uint64_t NowMicroseconds()
{
    // The pointer is loaded once into a local, so the value tested is also the one called.
    if (MicrosecondClock clock = g_testClock.load())
        return clock();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

} // namespace

uint32_t timeGetTime()
{
    // The cast keeps the low 32 bits, so 4294967296 ms reads as 0; take unsigned differences to
    // measure across the wrap.
    return static_cast<uint32_t>(NowMicroseconds() / 1000u);
}

uint32_t timeBeginPeriod(uint32_t)
{
    return 0;
}

uint32_t timeEndPeriod(uint32_t)
{
    return 0;
}

bool QueryPerformanceCounter(int64_t* count)
{
    if (count == nullptr)
        return false;
    *count = static_cast<int64_t>(NowMicroseconds());
    return true;
}

bool QueryPerformanceFrequency(int64_t* frequency)
{
    if (frequency == nullptr)
        return false;
    *frequency = 1000000;
    return true;
}

void GetLocalTime(SystemTime* out)
{
    if (out == nullptr)
        return;
    if (LocalTimeHook hook = g_testLocalTime.load()) {
        int32_t offset = 0;
        hook(out, &offset);
        return;
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    out->year = static_cast<uint16_t>(tm.tm_year + 1900);
    out->month = static_cast<uint16_t>(tm.tm_mon + 1);
    out->dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    out->day = static_cast<uint16_t>(tm.tm_mday);
    out->hour = static_cast<uint16_t>(tm.tm_hour);
    out->minute = static_cast<uint16_t>(tm.tm_min);
    out->second = static_cast<uint16_t>(tm.tm_sec);
    out->milliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
}

int32_t GetGmtOffsetMinutes()
{
    if (LocalTimeHook hook = g_testLocalTime.load()) {
        SystemTime ignored;
        int32_t offset = 0;
        hook(&ignored, &offset);
        return offset;
    }
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_gmtoff is in seconds: 19800 gives 330.
    return static_cast<int32_t>(tm.tm_gmtoff / 60);
}

void Sleep(uint32_t milliseconds)
{
    if (SleepHook hook = g_testSleep.load()) {
        hook(milliseconds);
        return;
    }
    timespec ts{};
    ts.tv_sec = milliseconds / 1000u;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    // An interrupted nanosleep writes the time left into ts, so the loop sleeps just the
    // remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void SetTestClock(MicrosecondClock clock)
{
    g_testClock.store(clock);
}

void SetTestLocalTime(LocalTimeHook hook)
{
    g_testLocalTime.store(hook);
}

void SetTestSleep(SleepHook hook)
{
    g_testSleep.store(hook);
}

} // namespace Platform
