// The tick and a real window on the display: the device asks the window layer whether anybody
// sees its window. Hidden, minimised by the display's window manager (which marks the window
// hidden and unmaps it) or covered entirely by another client's window, the window gets no frame
// and the tick sleeps until its next step; shown again, it is drawn.
#include <functional>

#include "platform/win32/Messages.h"
#include "tests/engine/app/AppTestSupport.h"
#include "tests/platform/win32/SdlVideoForTheRun.h"

// Last: Xlib's macros (None, Bool, Status, ...) would break the headers after them.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace AppTest {
namespace {

using Strings = std::vector<std::string>;

void SleepOnTheTestClock(uint32_t milliseconds)
{
    g_sleeps.push_back(milliseconds);
    g_clock += uint64_t(milliseconds) * 1000;
}

// The fake device over a window of the window layer, answering from it whether the window shows.
class CWindowedGraphics : public CFakeGraphics
{
public:
    using CFakeGraphics::CFakeGraphics;
    bool IsWindowOnScreen() const override { return CGraphics::IsWindowOnScreen(); }
};

// What another client of the display does to the window: the window manager minimising and
// restoring it, or a window of its own over it.
class CDisplayClient
{
public:
    explicit CDisplayClient(Window target) : m_display(XOpenDisplay(nullptr)), m_target(target) {}
    ~CDisplayClient()
    {
        if (m_display == nullptr)
            return;
        if (m_cover != 0)
            XDestroyWindow(m_display, m_cover);
        XCloseDisplay(m_display);
    }
    CDisplayClient(const CDisplayClient&) = delete;
    CDisplayClient& operator=(const CDisplayClient&) = delete;

    bool Open() const { return m_display != nullptr; }

    // As a window manager minimises a window: its state says hidden, and it is unmapped.
    void Minimise()
    {
        Atom hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
        XChangeProperty(m_display, m_target, XInternAtom(m_display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&hidden), 1);
        XUnmapWindow(m_display, m_target);
        XFlush(m_display);
    }
    void Restore()
    {
        XDeleteProperty(m_display, m_target, XInternAtom(m_display, "_NET_WM_STATE", False));
        XMapWindow(m_display, m_target);
        XFlush(m_display);
    }
    // A window of this client larger than the screen, on top of every other.
    void Cover()
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const int screen = DefaultScreen(m_display);
        m_cover = XCreateWindow(m_display, RootWindow(m_display, screen), -10, -10,
                                unsigned(DisplayWidth(m_display, screen) + 20),
                                unsigned(DisplayHeight(m_display, screen) + 20), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(m_display, m_cover);
        XFlush(m_display);
    }
    void Uncover()
    {
        XDestroyWindow(m_display, m_cover);
        m_cover = 0;
        XFlush(m_display);
    }

private:
    Display* m_display;
    Window m_target;
    Window m_cover = 0;
};

class HiddenWindowLoopTest : public CAppFixture
{
protected:
    void SetUp() override
    {
        CAppFixture::SetUp();
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
        CaptureLog();
        Platform::ShutdownWindowSystem();
        Win32Test::KeepSdlVideoForTheRun();
        ASSERT_TRUE(Platform::InitWindowSystem(Platform::WindowSystemMode::Sdl)) << SDL_GetError();
        Platform::WindowClass windowClass;
        windowClass.procedure = &Platform::DefWindowProcW;
        windowClass.className = u"HiddenWindowLoop";
        CWindowRecord& record = app.GetWindowRecord();
        ASSERT_NE(record.RegisterWindowClass(windowClass), 0);
        ASSERT_TRUE(record.CreateAppWindow(0, u"HiddenWindowLoop", Platform::WS_VISIBLE | Platform::WS_CAPTION, 0,
                                           0, 320, 240, nullptr));
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* window = Platform::GetSdlWindow(record.window);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        m_xWindow = info.info.x11.window;
        ASSERT_TRUE(PumpUntil([this] { return Platform::IsWindowOnScreen(app.GetWindowRecord().window); }))
            << "the new window shows";

        graphics = AttachFakeGraphics<CWindowedGraphics>(app);
        Platform::SetTestSleep(&SleepOnTheTestClock);
        app.m_minFps = 10;
        app.m_maxFps = 60;
        StartRunning(app);
    }
    void TearDown() override
    {
        DetachGraphics(app);
        CAppFixture::TearDown();
    }

    // Takes the display's news into the window layer (the messages are dropped) until the check
    // holds, at most five seconds of the real clock; whether it holds.
    static bool PumpUntil(const std::function<bool()>& check)
    {
        for (int i = 0; i < 500; ++i) {
            Platform::Message message;
            while (Platform::PeekMessageW(&message, 0, Platform::PM_REMOVE)) {
            }
            if (check())
                return true;
            SDL_Delay(10);
        }
        return check();
    }

    // One tick 0.1 s of the test clock after the last; what it slept, in all.
    uint64_t Tick()
    {
        g_clock += 100000;
        g_sleeps.clear();
        graphics->presents = 0;
        graphics->clears = 0;
        app.calls.clear();
        app.Tick();
        uint64_t slept = 0;
        for (uint32_t ms : g_sleeps)
            slept += ms;
        return slept;
    }

    CTestApplication app;
    CWindowedGraphics* graphics = nullptr;
    Window m_xWindow = 0;
};

TEST_F(HiddenWindowLoopTest, AWindowNobodySeesGetsNoFrameAndTheTickSleepsUntilItsNextStep)
{
    CDisplayClient client(m_xWindow);
    ASSERT_TRUE(client.Open());
    const Platform::WindowHandle window = app.GetWindowRecord().window;
    const struct
    {
        const char* how;
        std::function<void()> hide;
        std::function<void()> show;
    } cases[] = {
        {"minimised by the window manager", [&] { client.Minimise(); }, [&] { client.Restore(); }},
        {"covered by another client's window", [&] { client.Cover(); }, [&] { client.Uncover(); }},
        {"hidden by the program", [&] { Platform::ShowWindow(window, Platform::SW_HIDE); },
         [&] { Platform::ShowWindow(window, Platform::SW_SHOWNORMAL); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Seen: drawn at once (the 0.1 s since the last tick are past the 60 fps cap).
        EXPECT_EQ(Tick(), 0u);
        EXPECT_EQ(graphics->presents, 1);

        c.hide();
        ASSERT_TRUE(PumpUntil([&] { return !graphics->IsWindowOnScreen(); }));
        // Right after a tick the next step is 0.1 s away: slept for, not a 16.7 ms frame.
        g_clock -= 100000;
        EXPECT_GE(Tick(), 99u);
        const Strings updates = app.Only("Update");
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_NE(updates[0].find(":0.1:last"), std::string::npos) << updates[0];
        EXPECT_EQ(app.Only("Render"), Strings{});
        EXPECT_EQ(graphics->presents, 0);
        EXPECT_EQ(graphics->clears, 0);

        c.show();
        ASSERT_TRUE(PumpUntil([&] { return graphics->IsWindowOnScreen(); }));
        EXPECT_EQ(Tick(), 0u);
        EXPECT_EQ(app.Only("Render"), Strings{"Render"});
        EXPECT_EQ(graphics->presents, 1);
    }
}

} // namespace
} // namespace AppTest
