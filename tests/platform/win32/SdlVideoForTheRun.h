#pragma once
// For the tests that open real windows (SDL mode): SDL's video part is started once and stays
// up until the process ends, so the window layer neither starts nor stops it. Stopping it
// closes the display connection, and with it the GL library unloads its driver, whose private
// allocations the leak checker would then report as ours. The other tests of the executable
// (the windowless mode, the start without a display) never call this and see SDL as they
// expect.
#include <SDL.h>

#include <cstdlib>

namespace Win32Test {

inline void KeepSdlVideoForTheRun()
{
    static const bool started = [] {
        // Mesa's shader cache writes from a thread of its own, which may still be at work when
        // the process ends; the tests compile no shaders worth keeping.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)started;
}

} // namespace Win32Test
