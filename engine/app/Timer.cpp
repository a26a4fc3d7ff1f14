#include "engine/app/Timer.h"

#include <cmath>
#include <cstdint>

#include "platform/base/Time.h"

namespace Engine {

namespace {

// A scaled time as whole microseconds, held within the 64-bit range: converting a double
// beyond it would be undefined.
int64_t BoundedMicroseconds(double value)
{
    constexpr double kLimit = 9.2e18; // just inside the int64 range
    if (std::isnan(value))
        return 0;
    if (value >= kLimit)
        return INT64_MAX;
    if (value <= -kLimit)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

int64_t BoundedDifference(int64_t a, int64_t b)
{
    int64_t result;
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? INT64_MAX : INT64_MIN;
    return result;
}

} // namespace

CTimer& CTimer::Instance()
{
    static CTimer timer;
    return timer;
}

int64_t CTimer::GetTime() const
{
    int64_t raw = 0;
    if (m_running)
        raw = int64_t(uint64_t(Platform::timeGetTime()) * 1000u);
    if (m_multiplier != 1.0)
        raw = BoundedMicroseconds(double(raw) * m_multiplier);
    return BoundedDifference(raw, m_startOffset);
}

void CTimer::Start()
{
    Platform::timeBeginPeriod(1);
    m_running = true;
    m_startOffset = 0;
    m_startOffset = GetTime();
}

void CTimer::Stop()
{
    m_running = false;
    Platform::timeEndPeriod(1);
    m_startOffset = 0;
}

void CTimer::SetMultiplier(double multiplier)
{
    if (multiplier == m_multiplier)
        return;
    // The offset scales with the clock, so a change right after the start (where the clock
    // reads about 0) does not make the reading jump. A clock stopped by a multiplier of 0
    // has no scale to undo: it starts again from its raw reading.
    if (m_multiplier != 0.0)
        m_startOffset = BoundedMicroseconds(double(m_startOffset) / m_multiplier * multiplier);
    m_multiplier = multiplier;
}

void CTimer::Shift(int64_t interval)
{
    if (m_running)
        m_startOffset += interval;
}

} // namespace Engine
