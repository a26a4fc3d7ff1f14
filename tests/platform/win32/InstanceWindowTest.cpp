// The single-instance guard's window: a copy that finds the lock taken brings the holder's
// window to the front through the X server (SDL mode; needs a display, as under xvfb-run).
#include "platform/win32/InstanceLock.h"
#include "platform/win32/Window.h"

// Google Test before Xlib (through SDL_syswm.h), whose macros clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/win32/SdlVideoForTheRun.h"

namespace {

using namespace Platform;

LResult QuietProcedure(WindowHandle, uint32_t, WParam, LParam)
{
    return 0;
}

class InstanceWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
        char pattern[] = "/tmp/orv_instance_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        Win32Test::KeepSdlVideoForTheRun();
        ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Sdl)) << SDL_GetError();
        WindowClass windowClass;
        windowClass.procedure = &QuietProcedure;
        windowClass.className = u"InstanceClass";
        ASSERT_NE(RegisterClassW(windowClass), 0);
        holderWindow = CreateWindowExW(0, u"InstanceClass", u"Holder", WS_VISIBLE | WS_CAPTION, 10, 10, 200, 150);
        ASSERT_NE(holderWindow, 0u);
        // Mapped later, so on top of the holder's window.
        coverWindow = CreateWindowExW(0, u"InstanceClass", u"Cover", WS_VISIBLE | WS_CAPTION, 20, 20, 200, 150);
        ASSERT_NE(coverWindow, 0u);
        bool exists = true;
        holder = CreateInstanceLock("Game", folder, &exists);
        ASSERT_NE(holder, nullptr);
        ASSERT_FALSE(exists);
        second = CreateInstanceLock("Game", folder, &exists);
        ASSERT_NE(second, nullptr);
        ASSERT_TRUE(exists);
    }
    void TearDown() override
    {
        CloseInstanceLock(second);
        CloseInstanceLock(holder);
        ShutdownWindowSystem();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static SDL_SysWMinfo Info(WindowHandle window)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(GetSdlWindow(window), &info));
        EXPECT_EQ(info.subsystem, SDL_SYSWM_X11);
        return info;
    }

    // Whether the first window lies above the second among the screen's top-level windows,
    // once everything this process asked of the display has been done.
    bool IsAbove(WindowHandle upper, WindowHandle lower)
    {
        const SDL_SysWMinfo upperInfo = Info(upper);
        const SDL_SysWMinfo lowerInfo = Info(lower);
        Display* display = upperInfo.info.x11.display;
        XSync(display, False);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        EXPECT_TRUE(XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count));
        int upperAt = -1, lowerAt = -1; // bottom first
        for (unsigned int i = 0; i < count; ++i)
        {
            if (children[i] == upperInfo.info.x11.window)
                upperAt = int(i);
            if (children[i] == lowerInfo.info.x11.window)
                lowerAt = int(i);
        }
        if (children)
            XFree(children);
        EXPECT_GE(upperAt, 0);
        EXPECT_GE(lowerAt, 0);
        return upperAt > lowerAt;
    }

    std::string LockFileText() const
    {
        std::ifstream in(GetInstanceLockPath("Game", folder));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder;
    WindowHandle holderWindow = 0;
    WindowHandle coverWindow = 0;
    HINSTANCELOCK holder = nullptr;
    HINSTANCELOCK second = nullptr;
};

} // namespace

TEST_F(InstanceWindowTest, SecondCopyBringsTheHoldersWindowToTheFront)
{
    ASSERT_TRUE(IsAbove(coverWindow, holderWindow));
    EXPECT_FALSE(ActivateInstanceHolder(second)) << "nothing published yet";

    PublishInstanceWindow(holder, holderWindow);
    // Only the holder publishes: the second copy's handle changes nothing.
    PublishInstanceWindow(second, coverWindow);
    const std::string record = LockFileText();
    EXPECT_EQ(record.rfind("pid " + std::to_string(getpid()) + "\nwindow " +
                               std::to_string(Info(holderWindow).info.x11.window) + "\ndisplay ",
                           0),
              0u)
        << record;

    EXPECT_FALSE(ActivateInstanceHolder(holder)) << "the holder does not activate itself";
    EXPECT_TRUE(ActivateInstanceHolder(second));
    EXPECT_TRUE(IsAbove(holderWindow, coverWindow));
}

// A record whose window belongs to another process (a stale record, a window id reused)
// raises nothing.
TEST_F(InstanceWindowTest, WindowOfAnotherProcessIsLeftAlone)
{
    PublishInstanceWindow(holder, holderWindow);
    std::string record = LockFileText();
    const std::string pid = "pid " + std::to_string(getpid());
    ASSERT_EQ(record.rfind(pid, 0), 0u);
    record.replace(0, pid.size(), "pid " + std::to_string(getpid() + 1));
    std::ofstream(GetInstanceLockPath("Game", folder), std::ios::trunc) << record;

    EXPECT_FALSE(ActivateInstanceHolder(second));
    EXPECT_TRUE(IsAbove(coverWindow, holderWindow));
}

// The record goes with the holder.
TEST_F(InstanceWindowTest, ClosingTheLockClearsTheRecord)
{
    PublishInstanceWindow(holder, holderWindow);
    EXPECT_FALSE(LockFileText().empty());
    CloseInstanceLock(holder);
    holder = nullptr;
    EXPECT_EQ(LockFileText(), "");
}
