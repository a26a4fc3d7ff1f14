// Starting without a display, and SDL's event queue. Each case runs in a child process of
// its own (a death test that exits with a code), because SDL keeps the chosen video driver
// and its hints for the whole process and the cases change the environment.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"

using namespace Platform;

namespace {

void WithoutAnyDisplay()
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
}

// Pushes more events than SDL's queue holds (65535), pumping the window layer's messages
// after every thousand: no push may fail.
bool PumpKeepsTheQueueFromFilling()
{
    for (int batch = 0; batch < 80; ++batch) {
        for (int i = 0; i < 1000; ++i) {
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            if (SDL_PushEvent(&event) != 1)
                return false;
        }
        Message message;
        while (PeekMessageW(&message, 0, PM_REMOVE)) {
        }
    }
    return true;
}

} // namespace

// SDL falls back to a driver that shows nothing: the window system refuses it and says
// which display is missing.
TEST(NoDisplayDeathTest, StartWithoutADisplayIsRefusedNamingTheDisplay)
{
    EXPECT_EXIT(
        {
            WithoutAnyDisplay();
            const bool started = InitWindowSystem(WindowSystemMode::Sdl);
            const std::string error = GetWindowSystemError();
            std::exit(!started && !IsWindowSystemRunning() && SDL_WasInit(SDL_INIT_VIDEO) == 0 &&
                              error.find("No display to open a window on: DISPLAY is not set") == 0 &&
                              error.find("SDL_VIDEODRIVER=offscreen") != std::string::npos
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A headless run that asks for the offscreen driver by name gets it, and the pump keeps
// SDL's queue empty.
TEST(NoDisplayDeathTest, OffscreenDriverAskedForByNameRunsAndThePumpDrainsTheQueue)
{
    EXPECT_EXIT(
        {
            WithoutAnyDisplay();
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            if (!InitWindowSystem(WindowSystemMode::Sdl) || std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0)
                std::exit(1);
            if (*GetWindowSystemError() != 0)
                std::exit(2);
            const bool drained = PumpKeepsTheQueueFromFilling();
            ShutdownWindowSystem();
            std::exit(drained ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// In the windowless mode SDL's video may still run (the OpenGL backend starts it for its
// contexts): its queue is emptied by the pump as well.
TEST(NoDisplayDeathTest, WindowlessPumpDrainsTheQueueOfAVideoPartStartedElsewhere)
{
    EXPECT_EXIT(
        {
            WithoutAnyDisplay();
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !InitWindowSystem(WindowSystemMode::Windowless))
                std::exit(1);
            const bool drained = PumpKeepsTheQueueFromFilling();
            ShutdownWindowSystem();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            std::exit(drained ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
