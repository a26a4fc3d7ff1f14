#pragma once
// For test executables that open OpenGL windows: HasDisplay() says whether a display is
// there to open them on, and including this header keeps SDL's video part and the GL library
// loaded for the whole run. Unloading the GL driver at each device's end would leave its
// private allocations unreachable, which the leak checker then reports although they belong
// to the driver, not to us. Header only; the executable links SDL2.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace TestSupport {

inline bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

class CKeepGLLoaded : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Mesa's shader cache writes from a thread of its own, which may still be at work
        // when the process ends: the leak checker's stop of every thread then crashes now
        // and then. The tests compile few shaders; they go without the cache.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (HasDisplay() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            SDL_GL_LoadLibrary(nullptr);
    }
};

// An inline variable: registered once per executable, however many files include this.
inline const ::testing::Environment* const g_keepGLLoaded =
    ::testing::AddGlobalTestEnvironment(new CKeepGLLoaded);

} // namespace TestSupport
