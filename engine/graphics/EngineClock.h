#pragma once
// The engine clock as far as the drivers need it: a microsecond time, a running flag and a start
// offset that a driver moves forward to leave out the time spent on a lost device, a reset or a
// video-mode change. One clock for the process, shared by every driver. It reads the platform's
// performance counter, so tests drive it with the platform's test clock.
#include <cstdint>

namespace Engine::Graphics {

class CEngineClock
{
public:
    static int64_t Now();
    static bool IsRunning();
    static void SetRunning(bool running);
    // Moving the start forward by d makes the clock read d less from then on.
    static void MoveStart(int64_t delta);
    static int64_t GetStartOffset();
    // Offset 0, running.
    static void ResetForTests();
};

} // namespace Engine::Graphics
