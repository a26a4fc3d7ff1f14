/*
 * Converts the performance counter to microseconds and subtracts a start offset shared by the
 * whole process. The running flag is only stored for callers: Now() does not read it, so clearing
 * it does not stop the time.
 */
#include "engine/graphics/EngineClock.h"

#include "platform/base/Time.h"

namespace Engine::Graphics {

namespace {

int64_t g_startOffset = 0;
bool g_running = true;

int64_t RawMicroseconds()
{
    int64_t count = 0;
    int64_t frequency = 1;
    Platform::QueryPerformanceCounter(&count);
    Platform::QueryPerformanceFrequency(&frequency);
    if (frequency <= 0)
        frequency = 1;
    // The product needs 128 bits: at a frequency of 1 GHz, count * 1000000 would overflow 64 bits
    // after about two and a half hours.
    return int64_t((__int128(count) * 1000000) / frequency);
}

} // namespace

int64_t CEngineClock::Now() { return RawMicroseconds() - g_startOffset; }
bool CEngineClock::IsRunning() { return g_running; }
void CEngineClock::SetRunning(bool running) { g_running = running; }
void CEngineClock::MoveStart(int64_t delta) { g_startOffset += delta; }
int64_t CEngineClock::GetStartOffset() { return g_startOffset; }

void CEngineClock::ResetForTests()
{
    g_startOffset = 0;
    g_running = true;
}

} // namespace Engine::Graphics
