// Window, message queue, cursor and display-mode layer: windowless mode (no display
// needed) and SDL mode (needs a display; skipped without one, run under xvfb-run).
#include "platform/win32/Cursor.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/HangUp.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/win32/SdlVideoForTheRun.h"

using namespace Platform;

namespace {

// One call of the window procedure. The user data is read during the call, which lets a test see
// what was already set at that moment.
struct Received
{
    WindowHandle window;
    uint32_t message;
    WParam wParam;
    LParam lParam;
    void* userData;
};

// Calls in the order they came. Messages that are only queued do not show up here until they are
// dispatched.
std::vector<Received> g_received;
// What RecordingProc answers to WM_CREATE: 0 accepts the window, -1 refuses it.
LResult g_createAnswer = 0;

// Records before it passes the message on, so a message sent by the default handling, such as
// WM_DESTROY during WM_CLOSE, is listed after the one that caused it.
LResult RecordingProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    g_received.push_back(Received{window, message, wParam, lParam, GetWindowUserData(window)});
    if (message == WM_CREATE)
        return g_createAnswer;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Starts the window system without a display for each test and registers one class. Shutting down
// must also forget the classes, since the next SetUp registers the same name and a taken name is
// refused.
class WindowlessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_received.clear();
        g_createAnswer = 0;
        ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Windowless));
        WindowClass cls;
        cls.procedure = RecordingProc;
        cls.className = u"TestClass";
        ASSERT_NE(RegisterClassW(cls), 0);
    }
    void TearDown() override { ShutdownWindowSystem(); }

    // The size passed is the outer one, built so that the client area is exactly 200 by 100. That
    // area begins at x = 100 + kFrameBorder and y = 50 + kFrameBorder + kCaptionHeight on the
    // screen.
    WindowHandle MakeWindow(void* data = nullptr)
    {
        return CreateWindowExW(0, u"TestClass", u"", WS_VISIBLE | WS_CAPTION, 100, 50, 200 + 2 * kFrameBorder,
                               100 + 2 * kFrameBorder + kCaptionHeight, data);
    }
};

int g_hookCalls = 0;
WindowHandle g_hookWindow = 0;
// Plays the part of a message arriving while GetMessage waits. It takes no arguments, so the
// target window comes from a global.
void PostFromHook()
{
    ++g_hookCalls;
    PostMessageW(g_hookWindow, WM_KEYDOWN, 'A', 0);
}

} // namespace

TEST_F(WindowlessTest, ClassAndWindowLifecycle)
{
    WindowClass duplicate;
    duplicate.procedure = RecordingProc;
    duplicate.className = u"TestClass";
    EXPECT_EQ(RegisterClassW(duplicate), 0) << "a taken name is refused";
    WindowClass noProc;
    noProc.className = u"Other";
    EXPECT_EQ(RegisterClassW(noProc), 0);
    EXPECT_EQ(CreateWindowExW(0, u"Missing", u"", 0, 0, 0, 10, 10), 0u);

    int owner = 0;
    WindowHandle window = MakeWindow(&owner);
    ASSERT_NE(window, 0u);
    // Creating a visible window sends WM_CREATE and nothing more; other messages would make this
    // count fail.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, WM_CREATE);
    EXPECT_EQ(g_received[0].userData, &owner) << "user data is set before WM_CREATE";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowUnicode(window));

    EXPECT_TRUE(SetWindowTextW(window, u"Title \u00e9"));
    EXPECT_EQ(GetWindowTextW(window), u"Title \u00e9");
    EXPECT_TRUE(SetWindowTextW(window, nullptr));
    EXPECT_EQ(GetWindowTextW(window), u"");

    EXPECT_TRUE(DestroyWindow(window));
    // WM_DESTROY is the last call the procedure gets. The handle is dead afterwards, so destroying
    // it a second time fails.
    EXPECT_EQ(g_received.back().message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));

    g_createAnswer = -1;
    EXPECT_EQ(MakeWindow(), 0u) << "a window refusing WM_CREATE is not created";
}

TEST_F(WindowlessTest, QueueOrderFilterAndQuit)
{
    WindowHandle a = MakeWindow();
    WindowHandle b = MakeWindow();
    // Posted first on purpose: it must still come out last, after the three key messages.
    PostQuitMessage(3);
    PostMessageW(a, WM_KEYDOWN, 1, 0);
    PostMessageW(b, WM_KEYDOWN, 2, 0);
    PostMessageW(a, WM_KEYUP, 3, 0);

    Message message;
    // The queue holds 1 for a, 2 for b and 3 for a. Filtering on b takes out the 2 and leaves the
    // 1 and the 3 in their order.
    ASSERT_TRUE(PeekMessageW(&message, b, PM_REMOVE));
    EXPECT_EQ(message.wParam, 2u) << "the window filter skips other windows' messages";
    ASSERT_TRUE(PeekMessageW(&message, 0, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 1u);
    ASSERT_TRUE(PeekMessageW(&message, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 1u) << "PM_NOREMOVE left it in place";
    EXPECT_EQ(GetMessageW(&message, 0), 1);
    EXPECT_EQ(message.message, WM_KEYUP);
    EXPECT_EQ(GetMessageW(&message, 0), 0) << "WM_QUIT comes once the queue is otherwise empty";
    EXPECT_EQ(message.message, WM_QUIT);
    // WM_QUIT carries the exit code given to PostQuitMessage, and it is delivered once: the queue
    // is empty afterwards.
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&message, 0, PM_REMOVE));
}

TEST_F(WindowlessTest, GetMessageWaitsUntilAMessageIsPosted)
{
    g_hookWindow = MakeWindow();
    g_hookCalls = 0;
    // The hook is called when GetMessage finds nothing and is about to wait; the message it posts
    // ends that wait.
    SetMessageWaitHook(PostFromHook);
    Message message;
    EXPECT_EQ(GetMessageW(&message, 0), 1);
    EXPECT_EQ(g_hookCalls, 1) << "the queue was empty, so GetMessage waited";
    EXPECT_EQ(message.message, WM_KEYDOWN);

    PostMessageW(g_hookWindow, WM_KEYUP, 'A', 0);
    EXPECT_EQ(GetMessageW(&message, 0), 1);
    EXPECT_EQ(g_hookCalls, 1) << "no wait with a message queued";
    // The hook is removed so that it cannot post to this window from a later test.
    SetMessageWaitHook(nullptr);
}

TEST_F(WindowlessTest, TranslateAndDispatch)
{
    WindowHandle window = MakeWindow();
    g_received.clear();
    // True means that a character message was posted. It goes to the queue, not to the procedure,
    // and is fetched below.
    EXPECT_TRUE(TranslateMessage(Message{window, WM_KEYDOWN, VK_RETURN, 1}));
    // A system key gives WM_SYSCHAR in place of WM_CHAR and keeps the Alt bit in lParam.
    EXPECT_TRUE(TranslateMessage(Message{window, WM_SYSKEYDOWN, VK_RETURN, 1 | kKeyAltBit}));
    EXPECT_FALSE(TranslateMessage(Message{window, WM_KEYDOWN, 'A', 1})) << "letters come as text input";
    EXPECT_FALSE(TranslateMessage(Message{window, WM_KEYUP, VK_RETURN, 1}));

    Message message;
    ASSERT_TRUE(PeekMessageW(&message, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR);
    // 13 is the carriage return character, which Return produces.
    EXPECT_EQ(message.wParam, 13u);
    ASSERT_TRUE(PeekMessageW(&message, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_SYSCHAR);
    EXPECT_EQ(message.wParam, 13u);
    EXPECT_TRUE(message.lParam & kKeyAltBit);
    EXPECT_EQ(GetQueuedMessageCount(), 0u);

    // The message variable still holds the WM_SYSCHAR fetched last; dispatching calls the
    // procedure directly.
    DispatchMessageW(message);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, WM_SYSCHAR);
    EXPECT_EQ(DispatchMessageW(Message{999, WM_CHAR, 1, 0}), 0) << "no window, no procedure";

    // WM_CLOSE's default destroys the window; WM_PAINT's validates it.
    InvalidateRect(window, nullptr, false);
    EXPECT_TRUE(IsPaintPending(window));
    // A second invalidation joins the paint already pending instead of queueing another message.
    InvalidateRect(window, nullptr, false);
    EXPECT_EQ(GetQueuedMessageCount(), 1u) << "one WM_PAINT for any number of invalidations";
    ASSERT_TRUE(PeekMessageW(&message, 0, PM_REMOVE));
    DispatchMessageW(message);
    EXPECT_FALSE(IsPaintPending(window));
    // SendMessage goes past the queue, so the window is gone when the call returns.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowlessTest, ShowWindowAndUpdateWindow)
{
    // A popup made without the visible style, as a fullscreen window is.
    WindowHandle window = CreateWindowExW(0, u"TestClass", u"", WS_POPUP, 0, 0, 640, 480);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(IsWindowVisible(window));
    g_received.clear();

    // The result is the window's earlier visibility, not success: false here although the window
    // is now shown.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL)) << "it was hidden";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsPaintPending(window)) << "a window that appears needs painting";
    EXPECT_EQ(GetQueuedMessageCount(), 1u);
    EXPECT_TRUE(g_received.empty()) << "nothing is sent before UpdateWindow";

    // UpdateWindow calls the procedure itself and uses up the pending paint, so the WM_PAINT
    // counted above is no longer delivered.
    ASSERT_TRUE(UpdateWindow(window));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, WM_PAINT) << "sent at once, past the queue";
    EXPECT_FALSE(IsPaintPending(window));
    Message message;
    EXPECT_FALSE(PeekMessageW(&message, 0, PM_REMOVE)) << "the painted window gets no queued WM_PAINT";
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_EQ(g_received.size(), 1u) << "nothing to paint: nothing sent";

    EXPECT_TRUE(ShowWindow(window, SW_SHOWNORMAL)) << "it was visible";
    EXPECT_FALSE(IsPaintPending(window)) << "already visible: no new paint";
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
    // A minimised window counts as visible but not as on screen; code that wants to skip drawing
    // has to ask the second question.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWMINIMIZED));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowOnScreen(window)) << "minimised: nobody sees it";
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowOnScreen(window));
    ShowWindow(window, SW_SHOWMINIMIZED);
    // False here cannot mean that the window was hidden: it is visible before and after. An
    // unknown command gives false whatever the state.
    EXPECT_FALSE(ShowWindow(window, 42)) << "an unsupported command changes nothing";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(ShowWindow(999, SW_SHOWNORMAL));
    EXPECT_FALSE(UpdateWindow(999));
    DestroyWindow(window);
}

TEST_F(WindowlessTest, GeometryCaptureAndActivation)
{
    WindowHandle window = MakeWindow();
    Rect client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);

    // The client area's top left corner on the screen, moved by 5 and 7, so the client coordinates
    // must come out as 5 and 7.
    Point point{100 + kFrameBorder + 5, 50 + kFrameBorder + kCaptionHeight + 7};
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 7);
    Point mapped{100 + kFrameBorder + 5, 50 + kFrameBorder + kCaptionHeight + 7};
    // Window 0 as the source stands for the screen, which makes this the same conversion as
    // ScreenToClient.
    MapWindowPoints(0, window, &mapped, 1);
    EXPECT_EQ(mapped.x, 5);
    EXPECT_EQ(mapped.y, 7);

    Rect frame{0, 0, 1024, 768};
    // Goes from the wanted client area to the outer window. The rectangle grows outwards from 0,0,
    // so left and top turn negative and the top also makes room for the caption.
    AdjustWindowRectEx(&frame, WS_VISIBLE | WS_CAPTION | WS_SYSMENU, false, 0);
    EXPECT_EQ(frame.left, -kFrameBorder);
    EXPECT_EQ(frame.top, -kFrameBorder - kCaptionHeight);
    EXPECT_EQ(frame.right, 1024 + kFrameBorder);
    Rect popup{0, 0, 1024, 768};
    AdjustWindowRectEx(&popup, WS_POPUP, false, 0);
    EXPECT_EQ(popup.right - popup.left, 1024) << "a popup has no frame";

    EXPECT_TRUE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 640, 480, SWP_SHOWWINDOW));
    EXPECT_TRUE(IsWindowTopmost(window));
    Rect rect;
    // The window was moved to 0,0 with an outer width of 640, so its right edge lies at 640.
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right, 640);
    // The two flags make the zero position and size be ignored; only the topmost state changes.
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_FALSE(IsWindowTopmost(window));
    // SetWindowLongW returns the style it replaces, here still the one the window was created
    // with.
    EXPECT_EQ(SetWindowLongW(window, GWL_STYLE, WS_POPUP), WS_VISIBLE | WS_CAPTION);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), WS_POPUP);

    EXPECT_EQ(GetCapture(), 0u);
    // The result is the window that held the capture before, none in this case.
    EXPECT_EQ(SetCapture(window), 0u);
    EXPECT_EQ(GetCapture(), window);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0u);
    SetCapture(window);
    DestroyWindow(window);
    EXPECT_EQ(GetCapture(), 0u) << "a destroyed window gives up the capture";

    WindowHandle other = MakeWindow();
    // Creating a visible window does not activate it in this mode; that takes a call.
    EXPECT_EQ(GetActiveWindow(), 0u);
    SetActiveWindow(other);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_TRUE(TrackMouseEvent(TrackMouseEventRecord{TME_LEAVE, other}));
    EXPECT_TRUE(IsTrackingMouseLeave(other));
    // TME_CANCEL turns the named tracking off instead of asking for it.
    TrackMouseEvent(TrackMouseEventRecord{TME_CANCEL | TME_LEAVE, other});
    EXPECT_FALSE(IsTrackingMouseLeave(other));
}

TEST_F(WindowlessTest, CursorsAndDisplayCounter)
{
    CursorHandle arrow = LoadCursorW(IDC_ARROW);
    EXPECT_NE(arrow, 0u);
    EXPECT_EQ(LoadCursorW(IDC_ARROW), arrow) << "one handle per system cursor";
    EXPECT_NE(LoadCursorW(IDC_HAND), arrow);
    // An id that is no system cursor gives a null handle and not a substitute.
    EXPECT_EQ(LoadCursorW(12345), 0u);
    EXPECT_EQ(GetCursorId(LoadCursorW(IDC_SIZENESW)), uint32_t(IDC_SIZENESW));

    // SetCursor returns the cursor it replaces; the first call finds none set.
    EXPECT_EQ(SetCursor(arrow), 0u);
    EXPECT_EQ(SetCursor(LoadCursorW(IDC_WAIT)), arrow);

    EXPECT_EQ(GetCursorDisplayCount(), 0);
    // ShowCursor returns the new count, which goes 0, -1, -2, -1: two hides need two shows before
    // the cursor is visible again.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    // Counts the calls in both directions, so it is 3 while the display count stands at -1.
    EXPECT_EQ(GetShowCursorCallCount(), 3u);

    SetCursorPos(12, 34);
    Point point;
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 12);
    EXPECT_EQ(point.y, 34);
}

TEST_F(WindowlessTest, DisplayModesAndChanges)
{
    DisplayMode mode;
    EXPECT_FALSE(EnumDisplaySettingsA(0, &mode)) << "windowless without a list: no modes";
    EXPECT_FALSE(EnumDisplaySettingsA(ENUM_CURRENT_SETTINGS, &mode));

    // The first argument is the list that is enumerated by index, the second the desktop mode
    // reported as the current one.
    SetTestDisplayModes({{800, 600, 32, 60}, {1024, 768, 16, 60}, {1024, 768, 32, 75}}, {1920, 1080, 32, 60});
    ASSERT_TRUE(EnumDisplaySettingsA(1, &mode));
    EXPECT_EQ(mode.width, 1024u);
    EXPECT_EQ(mode.bitsPerPixel, 16u);
    // Three modes have the indices 0 to 2; the first index past the end returns false, which is
    // how a caller finds the end of the list.
    EXPECT_FALSE(EnumDisplaySettingsA(3, &mode));
    ASSERT_TRUE(EnumDisplaySettingsA(ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.width, 1920u);

    // A frequency of 0 leaves the rate open. Of the two modes with this size only the last has 32
    // bits, so the change below ends at 75 Hz.
    DisplayMode wanted{1024, 768, 32, 0};
    EXPECT_EQ(ChangeDisplaySettingsA(&wanted, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EnumDisplaySettingsA(ENUM_CURRENT_SETTINGS, &mode);
    EXPECT_EQ(mode.width, 1920u) << "a test change changes nothing";
    EXPECT_EQ(ChangeDisplaySettingsA(&wanted, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EnumDisplaySettingsA(ENUM_CURRENT_SETTINGS, &mode);
    EXPECT_EQ(mode.width, 1024u);
    EXPECT_EQ(mode.frequency, 75u);

    DisplayMode unknown{1280, 720, 32, 0};
    EXPECT_EQ(ChangeDisplaySettingsA(&unknown, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    // The forced result comes back even for a mode the list contains, which lets a test play a
    // display that fails.
    SetTestDisplayChangeResult(DISP_CHANGE_FAILED);
    EXPECT_EQ(ChangeDisplaySettingsA(&wanted, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
    ClearTestDisplayChangeResult();
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EnumDisplaySettingsA(ENUM_CURRENT_SETTINGS, &mode);
    EXPECT_EQ(mode.width, 1920u) << "a null change restores the desktop";
    // The log holds the attempts as well as the changes: the trial, the switch, the unknown mode,
    // the forced failure and the restore make five.
    EXPECT_EQ(GetDisplayChangeLog().size(), 5u);
}

TEST(Win32Text, Utf8ToUtf16)
{
    EXPECT_EQ(Utf8ToUtf16("a\xc3\xa9"), u"a\u00e9");
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to 0xD800 give D83D, and its
    // lower ten, 0x200, added to 0xDC00 give DE00.
    EXPECT_EQ(Utf8ToUtf16("\xf0\x9f\x98\x80"), std::u16string({char16_t(0xD83D), char16_t(0xDE00)}));
    // The literal is split because "\xffb" would be read as one longer hexadecimal escape. The
    // good byte after the bad one is kept.
    EXPECT_EQ(Utf8ToUtf16("\xff" "b"), std::u16string({char16_t(0xFFFD), u'b'}));
    EXPECT_EQ(Utf8ToUtf16("\xc3"), std::u16string({char16_t(0xFFFD)})) << "a cut sequence";
    // Decoded without a check these bytes would give 0x2F, a slash; a replacement character comes
    // out instead.
    EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), std::u16string({char16_t(0xFFFD)})) << "an overlong form";
    EXPECT_EQ(Utf8ToUtf16(nullptr), u"");
}

TEST(Win32Keys, VirtualKeysFromSdl)
{
    // SDL names letter keys by their lower-case characters, Windows by the upper-case ones.
    // Function and keypad keys are consecutive, so F12 is VK_F1 + 11. Both Alt keys become
    // VK_MENU, and a key without a counterpart gives 0.
    const struct
    {
        int32_t sdl;
        uint32_t vk;
    } cases[] = {{SDLK_a, 'A'},           {SDLK_z, 'Z'},          {SDLK_0, '0'},        {SDLK_F1, VK_F1},
                 {SDLK_F12, VK_F1 + 11},  {SDLK_RETURN, VK_RETURN}, {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU},
                 {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD0 + 9},
                 {SDLK_LEFT, VK_LEFT},     {SDLK_SPACE, VK_SPACE}, {SDLK_UNKNOWN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromSdlKey(c.sdl), c.vk) << c.sdl;
}

// ---- SDL mode: a real window on the display ----

namespace {

// An empty DISPLAY counts as none, the same as an unset one.
bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// Opens a real window for each test and offers helpers to collect the messages that follow. A
// missing display fails the test.
class SdlWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveDisplay())
            FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
        g_received.clear();
        g_createAnswer = 0;
        // Has to come before InitWindowSystem, so that the layer finds SDL's video already running
        // and leaves it running at shutdown.
        Win32Test::KeepSdlVideoForTheRun();
        ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Sdl)) << SDL_GetError();
        WindowClass cls;
        cls.procedure = RecordingProc;
        cls.className = u"SdlClass";
        ASSERT_NE(RegisterClassW(cls), 0);
        window = CreateWindowExW(0, u"SdlClass", u"", WS_VISIBLE | WS_CAPTION, 10, 10, 320, 240);
        ASSERT_NE(window, 0u);
        // Let the window system settle, then forget what it sent on its own.
        Message message;
        while (PeekMessageW(&message, 0, PM_REMOVE))
        {
        }
    }
    void TearDown() override
    {
        // TearDown runs even after a failed SetUp; without a display the window system was not
        // started.
        if (HaveDisplay())
            ShutdownWindowSystem();
    }

    // Empties the queue and returns the messages without dispatching them. The procedure does not
    // see them, so a WM_CLOSE in the result has destroyed nothing.
    std::vector<Message> Drain()
    {
        std::vector<Message> out;
        Message message;
        while (PeekMessageW(&message, 0, PM_REMOVE))
            out.push_back(message);
        return out;
    }

    // Returns the first message of that kind, or null. The pointer leads into the caller's vector,
    // so Drain's result must be kept in a variable and left unchanged while the pointer is in use.
    const Message* Find(const std::vector<Message>& messages, uint32_t kind)
    {
        for (const Message& m : messages)
            if (m.message == kind)
                return &m;
        return nullptr;
    }

    WindowHandle window = 0;
};

} // namespace

TEST_F(SdlWindowTest, RealWindowTitleAndSize)
{
    SDL_Window* sdl = GetSdlWindow(window);
    ASSERT_NE(sdl, nullptr);
    // The way back from SDL's window id to the handle, needed because SDL's events name their
    // window by this id.
    EXPECT_EQ(FindWindowBySdlId(SDL_GetWindowID(sdl)), window);
    // SDL takes titles in UTF-8, so the accented letter arrives there as the two bytes C3 A9.
    SetWindowTextW(window, u"Orvanta \u00e9");
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Orvanta \xc3\xa9");
    Rect client;
    GetClientRect(window, &client);
    // 320 by 240 is the outer size asked for; the client area is what remains without the borders
    // and the caption.
    EXPECT_EQ(client.right, 320 - 2 * kFrameBorder);
    EXPECT_EQ(client.bottom, 240 - 2 * kFrameBorder - kCaptionHeight);
}

// The game sets its cursor every frame and the layer hands SDL only the changes: every change
// still reaches it (a new kind, back to an earlier one, hidden and shown by the counter), and a
// restart of the window system, which frees SDL's cursors, applies the next one afresh.
TEST_F(SdlWindowTest, CursorChangesReachSdl)
{
    const CursorHandle hand = LoadCursorW(IDC_HAND);
    const CursorHandle arrow = LoadCursorW(IDC_ARROW);
    SetCursor(hand);
    // Comparing the pointers tells which cursor SDL is using, since SDL offers no name for it.
    SDL_Cursor* const sdlHand = SDL_GetCursor();
    ASSERT_NE(sdlHand, nullptr);
    EXPECT_NE(sdlHand, SDL_GetDefaultCursor());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SetCursor(arrow);
    SDL_Cursor* const sdlArrow = SDL_GetCursor();
    EXPECT_NE(sdlArrow, sdlHand);
    for (int i = 0; i < 3; ++i) {
        SetCursor(arrow);
        EXPECT_EQ(SDL_GetCursor(), sdlArrow);
    }
    // Going back to an earlier kind must give the same SDL cursor as before, not a second one made
    // for the purpose.
    SetCursor(hand);
    EXPECT_EQ(SDL_GetCursor(), sdlHand);

    // The display counter: shown from 0 up.
    const struct
    {
        bool show;
        int sdl;
    } steps[] = {{false, SDL_DISABLE}, {false, SDL_DISABLE}, {true, SDL_DISABLE}, {true, SDL_ENABLE},
                 {true, SDL_ENABLE},   {false, SDL_ENABLE},  {false, SDL_DISABLE}};
    // From 0 the count runs -1, -2, -1, 0, 1, 0, -1. SDL's cursor is shown exactly at the steps
    // where it is 0 or more.
    for (size_t i = 0; i < std::size(steps); ++i) {
        ShowCursor(steps[i].show);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), steps[i].sdl) << "step " << i;
    }
    // Brings the count from -1 back to 0 before the restart.
    ShowCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    ShutdownWindowSystem();
    ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Sdl)) << SDL_GetError();
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor()) << "the layer's cursors were freed";
    // The handle was loaded before the restart and is still good; the layer has to give SDL a new
    // cursor for it, even though it was the last one set.
    SetCursor(hand);
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
    ShowCursor(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ShowCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlWindowTest, EventsBecomeMessages)
{
    // Events pushed by hand must carry this id, by which the layer finds the window they belong
    // to.
    Uint32 id = SDL_GetWindowID(GetSdlWindow(window));
    SDL_Event event{};

    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    event.key.keysym.sym = SDLK_RETURN;
    // The Alt modifier is what turns this key press into WM_SYSKEYDOWN; the release below has none
    // and stays a plain WM_KEYUP.
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
    // SDL_Event is a union, so it is cleared between kinds; otherwise fields of the last event
    // would be read as fields of the next.
    event = SDL_Event{};
    event.type = SDL_KEYUP;
    event.key.windowID = id;
    event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = id;
    // SDL delivers typed text as UTF-8; these two bytes are one character and must give a single
    // value, 0xE9, in WM_CHAR.
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", "\xc3\xa9");
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = id;
    event.wheel.y = -1;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 7;
    event.button.y = 9;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    // A position left of the client area, as the mouse can report while it is captured, checks
    // that the sign survives the packing.
    event.motion.x = -3;
    event.motion.y = 40;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    // Only the kind of window event changes; the type and the window id set above are used again.
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);

    std::vector<Message> messages = Drain();
    const Message* sysKey = Find(messages, WM_SYSKEYDOWN);
    ASSERT_NE(sysKey, nullptr) << "Return with Alt is a system key";
    EXPECT_EQ(sysKey->wParam, VK_RETURN);
    EXPECT_TRUE(sysKey->lParam & kKeyAltBit);
    const Message* keyUp = Find(messages, WM_KEYUP);
    ASSERT_NE(keyUp, nullptr);
    EXPECT_EQ(keyUp->wParam, VK_RETURN);
    const Message* character = Find(messages, WM_CHAR);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->wParam, 0xE9u);
    const Message* wheel = Find(messages, WM_MOUSEWHEEL);
    ASSERT_NE(wheel, nullptr);
    // One notch towards the user is -120. The high word holds it as 0xFF88, so it must be read as
    // a signed 16-bit value.
    EXPECT_EQ(int16_t(HighWord(wheel->wParam)), -120);
    const Message* button = Find(messages, WM_RBUTTONDOWN);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(LParamX(button->lParam), 7);
    const Message* move = Find(messages, WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(LParamX(move->lParam), -3) << "coordinates are signed 16-bit values";
    EXPECT_EQ(LParamY(move->lParam), 40);
    const Message* focus = Find(messages, WM_ACTIVATEAPP);
    ASSERT_NE(focus, nullptr);
    // Zero says that the program is losing the focus; gaining it would give a nonzero value.
    EXPECT_EQ(focus->wParam, 0u);
    ASSERT_NE(Find(messages, WM_CLOSE), nullptr);
    for (const Message& m : messages)
        EXPECT_EQ(m.window, window);
}

TEST_F(SdlWindowTest, CtrlWithALetterTypesItsControlCharacter)
{
    Uint32 id = SDL_GetWindowID(GetSdlWindow(window));
    // Queues one key press for the window, with the given modifiers.
    auto push = [id](SDL_Keycode key, uint16_t mod) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = id;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    };
    push(SDLK_c, KMOD_LCTRL);
    push(SDLK_v, KMOD_RCTRL);
    push(SDLK_x, KMOD_LCTRL);
    push(SDLK_c, KMOD_NONE);              // no character without Ctrl (SDL's text event brings it)
    push(SDLK_c, KMOD_LCTRL | KMOD_LALT); // Ctrl+Alt is no control character
    push(SDLK_1, KMOD_LCTRL);             // nor is Ctrl with a digit

    std::vector<uint32_t> characters;
    int keyDowns = 0;
    for (const Message& m : Drain()) {
        if (m.message == WM_CHAR)
            characters.push_back(uint32_t(m.wParam));
        // Adds one for either kind of key message: the press with Alt held may arrive as a system
        // key.
        keyDowns += m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    }
    // The control character is the letter's place in the alphabet: c is 3, v is 22 and x is 24.
    // The other three presses add nothing to the list.
    EXPECT_EQ(characters, (std::vector<uint32_t>{3, 22, 24}));
    EXPECT_EQ(keyDowns, 6) << "every key still goes down";
}

TEST_F(SdlWindowTest, TerminationSignalAsksEveryWindowToCloseOnce)
{
    WindowHandle second = CreateWindowExW(0, u"SdlClass", u"", WS_VISIBLE | WS_CAPTION, 40, 40, 160, 120);
    ASSERT_NE(second, 0u);
    // Throws away what the creation of the second window caused, so that only the answer to
    // SDL_QUIT is counted.
    Drain();
    SDL_Event event{};
    event.type = SDL_QUIT; // what SDL makes of SIGINT and SIGTERM
    SDL_PushEvent(&event);

    std::vector<Message> messages = Drain();
    int closesFirst = 0, closesSecond = 0;
    for (const Message& m : messages) {
        if (m.message != WM_CLOSE)
            continue;
        // SDL_QUIT names no window, so each window must get its own WM_CLOSE, and just one.
        closesFirst += m.window == window;
        closesSecond += m.window == second;
    }
    EXPECT_EQ(closesFirst, 1);
    EXPECT_EQ(closesSecond, 1);
    EXPECT_EQ(Find(messages, WM_QUIT), nullptr) << "the program decides to quit on WM_CLOSE";
}

// A closed terminal (SIGHUP) asks the windows to close as SIGTERM does: without the layer's
// handler the signal's default action would end the process here, before any WM_CLOSE.
TEST_F(SdlWindowTest, HangUpSignalAsksEveryWindowToCloseAsTermination)
{
    struct sigaction current;
    // With a null new action sigaction only reads the current one. The assertion that follows
    // protects the test run, which raise would end under the default action.
    ASSERT_EQ(sigaction(SIGHUP, nullptr, &current), 0);
    ASSERT_NE(current.sa_handler, SIG_DFL) << "the window layer installs a hang-up handler";
    Drain();
    ASSERT_EQ(raise(SIGHUP), 0);

    std::vector<Message> messages;
    // Pumps until WM_CLOSE turns up, at most a hundred times, and keeps what came before it. The
    // message is not required to come with the first pump.
    for (int i = 0; i < 100 && !Find(messages, WM_CLOSE); ++i) {
        const std::vector<Message> more = Drain();
        messages.insert(messages.end(), more.begin(), more.end());
    }
    const Message* close = Find(messages, WM_CLOSE);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->window, window);
    EXPECT_EQ(Find(messages, WM_QUIT), nullptr) << "the program decides to quit on WM_CLOSE";
}

// Started under nohup (SIGHUP ignored), the program keeps ignoring it.
TEST(HangUpHandler, LeavesAnIgnoredHangUpIgnored)
{
    // Starts without the layer's handler, whatever ran before, so the call below decides from the
    // ignored state alone.
    RemoveHangUpHandler();
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before;
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
    // False means that nothing was installed; the check after it shows that SIGHUP is still
    // ignored.
    EXPECT_FALSE(InstallHangUpHandler());
    struct sigaction after;
    ASSERT_EQ(sigaction(SIGHUP, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    // Signal settings hold for the whole process, so the one found at the start is put back.
    sigaction(SIGHUP, &before, nullptr);
}

TEST_F(SdlWindowTest, PostFromAnotherThreadWakesGetMessage)
{
    // The poster thread is started only once GetMessage is about to block.
    static SDL_Thread* poster = nullptr;
    // The hook and the thread function capture nothing, so they reach the window through this
    // static variable.
    static WindowHandle target = 0;
    target = window;
    // The hook may run several times, as the loop below can wait more than once; the null check
    // keeps it to one thread.
    SetMessageWaitHook([] {
        if (!poster)
            poster = SDL_CreateThread(
                [](void*) -> int {
                    PostMessageW(target, WM_KEYDOWN, 'Q', 0);
                    return 0;
                },
                "poster", nullptr);
    });
    Message message;
    int32_t result = 0;
    // Skips what the window system sends of its own accord. The loop also ends when the result is
    // not 1, so a WM_QUIT cannot keep it running.
    do
        result = GetMessageW(&message, 0);
    while (result == 1 && message.message != WM_KEYDOWN);
    SetMessageWaitHook(nullptr);
    ASSERT_NE(poster, nullptr);
    // The thread is joined before the test ends, so it cannot post to a window that TearDown has
    // already removed.
    SDL_WaitThread(poster, nullptr);
    // Static variables outlive the test: a repeated run in the same process needs the null to
    // start its thread again.
    poster = nullptr;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(message.wParam, uint32_t('Q'));
}

TEST_F(SdlWindowTest, TopmostPopupBecomesFullscreenAndBack)
{
    SDL_Window* sdl = GetSdlWindow(window);
    // The window becomes fullscreen by being a popup and topmost together. The style is set first,
    // and the SetWindowPos that follows makes it take effect.
    SetWindowLongW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 320, 240, SWP_SHOWWINDOW);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
    // The way back takes the same two steps, with the caption restored and the topmost state
    // dropped.
    SetWindowLongW(window, GWL_STYLE, WS_VISIBLE | WS_CAPTION);
    SetWindowPos(window, HWND_NOTOPMOST, 10, 10, 320, 240, SWP_SHOWWINDOW);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(SdlWindowTest, ShowWindowShowsAHiddenPopup)
{
    WindowHandle popup = CreateWindowExW(0, u"SdlClass", u"", WS_POPUP, 0, 0, 320, 240);
    ASSERT_NE(popup, 0u);
    SDL_Window* sdl = GetSdlWindow(popup);
    ASSERT_NE(sdl, nullptr);
    // Without WS_VISIBLE the SDL window exists but is hidden until ShowWindow.
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    ShowWindow(popup, SW_SHOWNORMAL);
    UpdateWindow(popup);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    ShowWindow(popup, SW_HIDE);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    DestroyWindow(popup);
}

// A window covered entirely by another (the display says so) is not on screen; uncovered, it is
// again and gets painted. A hidden one is not on screen either.
TEST_F(SdlWindowTest, AWindowCoveredEntirelyOrHiddenIsNotOnScreen)
{
    // Pumps the messages (keeping them) until the check holds, at most two seconds; true when
    // it does.
    std::vector<Message> seen;
    // The display reports covering and uncovering some time after the call that caused it, hence
    // up to 200 rounds with 10 ms between them. The check is made once more after the last wait.
    auto until = [&](auto check) {
        for (int i = 0; i < 200; ++i) {
            for (const Message& m : Drain())
                seen.push_back(m);
            if (check())
                return true;
            SDL_Delay(10);
        }
        return check();
    };
    EXPECT_TRUE(IsWindowOnScreen(window));
    // The cover spans 640 by 480 from 0,0, while the test window lies at 10,10 with 320 by 240 and
    // ends at 330,250, well inside it.
    WindowHandle cover = CreateWindowExW(0, u"SdlClass", u"", WS_VISIBLE | WS_POPUP, 0, 0, 640, 480);
    ASSERT_NE(cover, 0u);
    EXPECT_TRUE(until([&] { return !IsWindowOnScreen(window); })) << "covered by the larger window";
    EXPECT_TRUE(IsWindowOnScreen(cover));
    // With the pending paint gone and the list cleared below, a WM_PAINT found later must come
    // from the uncovering.
    ValidateRect(window, nullptr); // painted while covered
    DestroyWindow(cover);
    seen.clear();
    EXPECT_TRUE(until([&] { return IsWindowOnScreen(window); })) << "uncovered";
    // Searches the messages kept since the list was cleared, including those fetched while waiting
    // for the window to be uncovered.
    EXPECT_TRUE(until([&] {
        for (const Message& m : seen)
            if (m.window == window && m.message == WM_PAINT)
                return true;
        return false;
    })) << "shown again, it is painted";
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowOnScreen(window));
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowOnScreen(window));
}

TEST_F(SdlWindowTest, DisplayModesComeFromTheDisplay)
{
    DisplayMode desktop;
    ASSERT_TRUE(EnumDisplaySettingsA(ENUM_CURRENT_SETTINGS, &desktop));
    EXPECT_GT(desktop.width, 0u);
    EXPECT_GT(desktop.height, 0u);
    EXPECT_GE(desktop.bitsPerPixel, 16u);
    DisplayMode first;
    ASSERT_TRUE(EnumDisplaySettingsA(0, &first)) << "the display lists at least one mode";
    // CDS_TEST only asks whether the mode would do, so the real display is not switched.
    EXPECT_EQ(ChangeDisplaySettingsA(&first, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    // No display offers a mode of one by one pixel, so the change is refused before the screen is
    // touched.
    DisplayMode bogus{1, 1, 32, 0};
    EXPECT_EQ(ChangeDisplaySettingsA(&bogus, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);

    // Injected modes take precedence in SDL mode as well; the second argument is the mode then
    // reported as current.
    SetTestDisplayModes({{640, 480, 32, 60}}, {640, 480, 32, 60});
    ASSERT_TRUE(EnumDisplaySettingsA(ENUM_CURRENT_SETTINGS, &desktop));
    EXPECT_EQ(desktop.width, 640u) << "an injected list replaces the display's";
}
