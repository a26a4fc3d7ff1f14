#pragma once
// The engine clock: microseconds since the application started, read from the system's
// millisecond clock. Time can be scaled (the timer multiplier of "Settings.xml") and
// intervals can be taken out of it (pauses, loading, a lost device), so that game time
// does not jump afterwards. Main thread only.
#include <cstdint>

namespace Engine {

class CTimer
{
public:
    // The process's timer, made on first use (not running, multiplier 1.0).
    static CTimer& Instance();

    // Current time in microseconds: 0 while not running; otherwise the system clock in
    // microseconds (scaled by the multiplier when it is not exactly 1.0) minus the start offset.
    int64_t GetTime() const;

    // Asks for a 1 ms system timer resolution and starts the clock near 0.
    void Start();
    // Stops the clock, gives the resolution back and resets the start offset.
    void Stop();
    bool IsRunning() const { return m_running; }

    // Changes the multiplier so that the current time keeps its value. The scaled readings
    // are held within the 64-bit range whatever the multiplier (the application refuses
    // multipliers that are not finite numbers above 0 before they get here).
    void SetMultiplier(double multiplier);
    double GetMultiplier() const { return m_multiplier; }

    // Makes an interval vanish from the clock; only while running.
    void Shift(int64_t interval);

    int64_t GetStartOffset() const { return m_startOffset; }
    void SetStartOffset(int64_t offset) { m_startOffset = offset; }
    void SetRunning(bool running) { m_running = running; }

private:
    CTimer() = default;

    int64_t m_startOffset = 0;
    bool m_running = false;
    double m_multiplier = 1.0;
};

} // namespace Engine
