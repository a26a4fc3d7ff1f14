#pragma once
// Clocks, local time and sleeping. Every clock can be replaced by a test clock,
// so that timing code is tested without depending on the real passage of time.
#include <cstdint>

namespace Platform {

struct SystemTime
{
    uint16_t year = 0;
    uint16_t month = 0;      // 1-12
    uint16_t dayOfWeek = 0;  // 0 = Sunday
    uint16_t day = 0;        // 1-31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t timeGetTime();
// Asks for a timer resolution in milliseconds; always succeeds here (0 = no error).
uint32_t timeBeginPeriod(uint32_t periodMs);
uint32_t timeEndPeriod(uint32_t periodMs);

bool QueryPerformanceCounter(int64_t* count);
bool QueryPerformanceFrequency(int64_t* frequency);

void GetLocalTime(SystemTime* time);
// Minutes east of Greenwich for the current local time.
int32_t GetGmtOffsetMinutes();

void Sleep(uint32_t milliseconds);

// Test clocks. A hook returns microseconds since an arbitrary start; timeGetTime and the
// performance counter (at 1 MHz) are derived from it. Pass nullptr to restore the real clock.
using MicrosecondClock = uint64_t (*)();
void SetTestClock(MicrosecondClock clock);
// Replaces local time (and the GMT offset) for tests; nullptr restores the real one.
using LocalTimeHook = void (*)(SystemTime* time, int32_t* gmtOffsetMinutes);
void SetTestLocalTime(LocalTimeHook hook);
// Replaces Sleep for tests (e.g. to advance a test clock instead); nullptr restores it.
using SleepHook = void (*)(uint32_t milliseconds);
void SetTestSleep(SleepHook hook);

} // namespace Platform
