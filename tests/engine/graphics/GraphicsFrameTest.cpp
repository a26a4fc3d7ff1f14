// The device frame: window procedure, message pump and cursor, in the windowless
// mode of the window layer, plus one run with a real SDL window when a display exists.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/engine/graphics/RecordingGraphics.h"

using namespace GraphicsTest;
using namespace Platform;

namespace {

// Hands the message to the device attached to the window. A window with no device falls through to
// the default procedure, which answers WM_CLOSE by destroying the window, while a device only sets
// its quit flag.
LResult TestWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    if (CGraphics* device = CGraphics::FromWindow(window))
        return device->WindowProc(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Gives each test an active 640 x 480 window with a recording device behind it. Tests drive the
// device directly with Send or through the queue with PostMessageW and Pump, then compare the call
// lists of the device and the application.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Windowless));
        record.application = &app;
        device = std::make_unique<CRecordingGraphics>(&record);
        app.device = device.get();
        WindowClass cls;
        cls.procedure = TestWindowProc;
        cls.className = u"FrameTest";
        ASSERT_NE(record.RegisterWindowClass(cls), 0);
        // The outer size is the 640 x 480 client area plus a border on each side and the caption.
        // The device goes in as the creation parameter, so WM_CREATE already reaches it;
        // LeaveAndEnter relies on the leave notice asked for there.
        ASSERT_TRUE(record.CreateAppWindow(0, u"FrameTest", WS_VISIBLE | WS_CAPTION, 0, 0, 640 + 2 * kFrameBorder,
                                           480 + 2 * kFrameBorder + kCaptionHeight, device.get()));
        CVideoMode mode;
        mode.width = 640;
        mode.height = 480;
        CGraphics::ComputeLetterbox(1920, 1080, mode, false);
        device->SetCurrentMode(mode);
        // Set directly and not through WM_ACTIVATEAPP, which would leave Activate and Pause
        // entries in the call lists before the test begins.
        app.m_windowActive = 1;
        SetActiveWindow(record.window);
        // This state belongs to the class and not to one device, so without the reset a test would
        // start from whatever the previous one left.
        CGraphics::SetLastCursorShow(true);
    }
    void TearDown() override
    {
        DestroyWindow(record.window); // the window goes before its device, as in a driver's Destroy
        device.reset();
        ShutdownWindowSystem();
    }

    LResult Send(uint32_t message, WParam wParam = 0, LParam lParam = 0)
    {
        // Bypasses the queue, the pump and TestWindowProc, so there is no key translation: a
        // WM_KEYDOWN sent this way produces no character message.
        return device->WindowProc(record.window, message, wParam, lParam);
    }
    // Places the cursor at a client position of the window.
    void PlaceCursor(int32_t x, int32_t y)
    {
        // SetCursorPos takes screen coordinates, hence the conversion. Negative client positions
        // are allowed and put the cursor outside the client area.
        Point point{x, y};
        ClientToScreen(record.window, &point);
        SetCursorPos(point.x, point.y);
    }
    // Runs every queued message through the pump (active application).
    void Pump() { EXPECT_FALSE(device->PumpMessages(false)); }

    // The device holds a pointer to the record and the record one to the application, so the
    // device is declared last and would be destroyed first even without TearDown.
    CTestApplication app;
    CWindowRecord record;
    std::unique_ptr<CRecordingGraphics> device;
};

// The wait hooks are lambdas without captures, so their counter and the window they post to have
// to live outside the tests. Each test that uses them sets them first.
int g_hookCalls = 0;
WindowHandle g_hookWindow = 0;

} // namespace

TEST_F(FrameTest, CloseSetsQuitAndThePumpStopsBeforeTheQueue)
{
    // WM_CLOSE only raises the quit flag. The pump looks at that flag before it reads the queue,
    // so the key posted next stays there, and the pump returns true even though it was told it may
    // wait.
    EXPECT_EQ(Send(WM_CLOSE), 1);
    EXPECT_TRUE(IsWindow(record.window)) << "the window is not destroyed here";
    PostMessageW(record.window, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(device->PumpMessages(true));
    EXPECT_EQ(GetQueuedMessageCount(), 1u) << "the queue was not looked at";
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(FrameTest, CloseMessageThroughThePumpEndsIt)
{
    // Here the flag is raised from inside the pump: it dispatches WM_CLOSE, sees the flag and
    // returns, leaving one of the two messages behind.
    PostMessageW(record.window, WM_CLOSE, 0, 0);
    PostMessageW(record.window, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(device->PumpMessages(false));
    EXPECT_EQ(GetQueuedMessageCount(), 1u) << "the pump stops right after the message that set the flag";
}

TEST_F(FrameTest, AltEnterTogglesOnceAndSwallowsTheKeysUntilTheirKeyUps)
{
    // The toggle comes from the character message, so the keys must go through the pump to be
    // translated. Return (13) and Alt (18) then both enter the swallow set, as both are still held
    // down.
    PostMessageW(record.window, WM_SYSKEYDOWN, VK_MENU, kKeyAltBit);
    PostMessageW(record.window, WM_SYSKEYDOWN, VK_RETURN, kKeyAltBit); // translated into WM_SYSCHAR 13
    Pump();
    EXPECT_EQ(std::count(app.calls.begin(), app.calls.end(), "Toggle"), 1);
    EXPECT_EQ(device->m_keysToSwallow, (std::set<int32_t>{13, 18}));

    app.calls.clear();
    // A swallowed key-down leaves its code in the set; the key-up is swallowed too and takes the
    // code out. After both key-ups the set is empty.
    Send(WM_KEYDOWN, VK_RETURN);  // auto-repeat of the held key
    Send(WM_KEYUP, VK_RETURN);
    Send(WM_KEYDOWN, VK_MENU);
    Send(WM_KEYUP, VK_MENU);
    EXPECT_TRUE(app.calls.empty()) << "nothing reaches the application until each key's first key-up";
    EXPECT_TRUE(device->m_keysToSwallow.empty());

    // With the set empty, the next Return is an ordinary key again and arrives as 13 + 1000 =
    // 1013.
    Send(WM_KEYDOWN, VK_RETURN);
    Send(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"KeyDown:1013", "KeyUp:1013"}));

    app.calls.clear();
    EXPECT_EQ(Send(WM_SYSCHAR, 13, 0), 0) << "without Alt it is not the toggle";
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(FrameTest, KeysCharactersAndWheel)
{
    // The application still hears of a key its table lacks, as -1. 'B' is 66 and becomes 1066; the
    // character 0xE9 is passed on untranslated as 233.
    Send(WM_KEYDOWN, 'B');
    Send(WM_KEYDOWN, VK_F1); // not in the application's table
    Send(WM_CHAR, 0xE9);
    // The wheel delta is a signed 16-bit number in the high word: -240 is 0xFF10, packed as
    // 0xFF100000. Going through uint16_t keeps the sign from spreading into the upper bits.
    Send(WM_MOUSEWHEEL, WParam(uint32_t(uint16_t(int16_t(-240))) << 16));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"KeyDown:1066", "KeyDown:-1", "Char:233", "Wheel:-240"}));
}

TEST_F(FrameTest, ClickEndingOutsideStillReachesButtonUpThroughCapture)
{
    // Button-down takes the capture and button-up gives it back. In between, the position -50,900
    // lies outside the 640 x 480 screen and is clamped to 0,479, and the leave message is ignored.
    Send(WM_LBUTTONDOWN, 0, MakeLParam(10, 10));
    EXPECT_EQ(GetCapture(), record.window);
    Send(WM_MOUSEMOVE, 0, MakeLParam(-50, 900));
    Send(WM_MOUSELEAVE);
    Send(WM_LBUTTONUP, 0, MakeLParam(-50, 900));
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"ButtonDown:0", "MouseMove:0,479", "ButtonUp:0"}))
        << "no leave notice while captured; the position is clamped";

    app.calls.clear();
    // Losing the capture to WM_CANCELMODE must not cost the application its button-up, or it would
    // believe the button is still held. Buttons are numbered 0 for left, 1 for right and 2 for
    // middle.
    Send(WM_RBUTTONDOWN);
    Send(WM_CANCELMODE);
    EXPECT_EQ(GetCapture(), 0u) << "cancel mode releases the capture";
    Send(WM_RBUTTONUP);
    Send(WM_MBUTTONDOWN);
    Send(WM_MBUTTONUP);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"ButtonDown:1", "ButtonUp:1", "ButtonDown:2", "ButtonUp:2"}));
}

TEST_F(FrameTest, LeaveAndEnter)
{
    EXPECT_TRUE(IsTrackingMouseLeave(record.window)) << "WM_CREATE asked for the leave notice";
    Send(WM_MOUSELEAVE);
    EXPECT_EQ(device->m_mouseLeft, 1);
    // Drops the request made at creation, so the check after the move can pass only if the move
    // itself asked for a new notice.
    TrackMouseEvent(TrackMouseEventRecord{TME_CANCEL | TME_LEAVE, record.window});
    Send(WM_MOUSEMOVE, 0, MakeLParam(5, 6));
    EXPECT_EQ(device->m_mouseLeft, 0);
    EXPECT_TRUE(IsTrackingMouseLeave(record.window)) << "the notice is asked for again";
    EXPECT_EQ(app.calls, (std::vector<std::string>{"Leave", "Enter", "MouseMove:5,6"}));
    // m_mouseLeft is already back to 0, so a second move is reported without another Enter.
    Send(WM_MOUSEMOVE, 0, MakeLParam(7, 8));
    EXPECT_EQ(app.calls.back(), "MouseMove:7,8");
    EXPECT_EQ(std::count(app.calls.begin(), app.calls.end(), "Enter"), 1);
}

TEST_F(FrameTest, MouseIsMappedThroughTheLetterboxAndClamped)
{
    // A 1024 x 768 mode on a 1920 x 1080 display is scaled by 1080 / 768 = 1.40625. The content is
    // then 1440 wide with a bar of 240 on either side, and a window x maps to (x - 240) / 1.40625:
    // 960 gives 512.
    CVideoMode mode;
    mode.width = 1024;
    mode.height = 768;
    mode.fullscreen = 1;
    CGraphics::ComputeLetterbox(1920, 1080, mode, true);
    device->SetCurrentMode(mode);

    const struct
    {
        int32_t x, y, sx, sy;
    } cases[] = {
        {960, 540, 512, 384},   // centre
        {100, 10, 0, 7},        // left of the content: negative, clamped to 0
        {240, 0, 0, 0},         // content's top-left corner
        {1900, 1079, 1023, 767}, // beyond the right edge: clamped to width - 1
        {-5, -5, 0, 0},
    };
    for (const auto& c : cases)
    {
        app.calls.clear();
        Send(WM_MOUSEMOVE, 0, MakeLParam(c.x, c.y));
        ASSERT_FALSE(app.calls.empty());
        EXPECT_EQ(app.calls.back(), "MouseMove:" + std::to_string(c.sx) + "," + std::to_string(c.sy))
            << c.x << "," << c.y;
    }
    // The clamp belongs to the message handling and not to the mapping: (100 - 240) / 1.40625 is
    // about -99.6, which callers of WindowToScreen see as a negative x.
    Geometry::CPoint raw = device->WindowToScreen(Geometry::CPoint{100, 10});
    EXPECT_LT(raw.x, 0) << "unclamped, a point left of the content maps below 0";

    // The driver's own mouse hook gets the cursor's client position.
    PlaceCursor(33, 44);
    // The message carries 1,1 while the cursor stands at 33,44, which shows that the hook's
    // position does not come from lParam.
    Send(WM_MOUSEMOVE, 0, MakeLParam(1, 1));
    ASSERT_FALSE(device->mouseMoves.empty());
    EXPECT_EQ(device->mouseMoves.back(), std::make_pair(33, 44));
}

TEST_F(FrameTest, WindowToScreenWithoutAModeDoesNotDivideByZero)
{
    // An empty mode offers no size to scale by. The mapping has to answer 0,0, and the clamp in
    // the mouse handling must keep that result and not push it below zero.
    device->SetCurrentMode(CVideoMode{});
    Geometry::CPoint point = device->WindowToScreen(Geometry::CPoint{10, 10});
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    Send(WM_MOUSEMOVE, 0, MakeLParam(10, 10));
    EXPECT_EQ(app.calls.back(), "MouseMove:0,0");
}

TEST_F(FrameTest, ActivationOnlyOnChangeAndThePumpClearsTheFlags)
{
    // SetUp left the application active, so this first message changes nothing. Only a real change
    // calls the driver's OnActivate and then the application's Activate and Pause, in that order;
    // repeating the 0 below adds no entries.
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(app.calls.empty()) << "already active";
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(device->calls, (std::vector<std::string>{"OnActivate:0"}));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"Activate:0", "Pause:1"}));
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(app.calls.size(), 2u);

    EXPECT_EQ(app.m_justPaused, 1);
    // The window is inactive here, so the pump is told not to wait; with true it would block on
    // the empty queue. It acts on the one-shot flags and clears them, which is why the second run
    // does not pause the sound again.
    EXPECT_FALSE(device->PumpMessages(false));
    EXPECT_EQ(app.soundPauses, 1) << "the sound driver pauses when the application was just paused";
    EXPECT_EQ(app.m_justPaused, 0);
    EXPECT_EQ(app.m_justDeactivated, 0);
    EXPECT_FALSE(device->PumpMessages(false));
    EXPECT_EQ(app.soundPauses, 1);

    Send(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(app.calls.back(), "Pause:0");
    EXPECT_EQ(app.m_windowActive, 1);
}

TEST_F(FrameTest, InactivePumpBlocksUntilAMessageArrives)
{
    // Cleared directly, so the pump starts out inactive with an empty queue and has to wait.
    app.m_windowActive = 0;
    g_hookCalls = 0;
    g_hookWindow = record.window;
    SetMessageWaitHook([] {
        // The first wait gets the activation; a second wait would mean the pump kept blocking.
        if (g_hookCalls++ == 0)
            PostMessageW(g_hookWindow, WM_ACTIVATEAPP, 1, 0);
        else
            PostQuitMessage(0);
    });
    EXPECT_FALSE(device->PumpMessages(true));
    // The hook is global to the window layer, so it comes off before the checks and cannot act on
    // later pumping.
    SetMessageWaitHook(nullptr);
    EXPECT_EQ(g_hookCalls, 1) << "it waited once, then ran on as the application is active";
    EXPECT_EQ(app.m_windowActive, 1);
}

TEST_F(FrameTest, ActivePumpReturnsAtOnceOnAnEmptyQueue)
{
    g_hookCalls = 0;
    // The hook runs only when the pump is about to block, so a count of 0 shows that an active
    // application gets on with its frame even when waiting is allowed.
    SetMessageWaitHook([] { ++g_hookCalls; });
    EXPECT_FALSE(device->PumpMessages(true));
    SetMessageWaitHook(nullptr);
    EXPECT_EQ(g_hookCalls, 0);
}

TEST_F(FrameTest, QuitMessageTakenByTheWaitEndsTheApplication)
{
    // A quit message can be taken in two places: by the blocking wait of an inactive application,
    // tested first, and by the normal reading of the queue while active, tested after it.
    app.m_windowActive = 0;
    PostQuitMessage(0);
    EXPECT_TRUE(device->PumpMessages(true)) << "a quit taken while waiting must not be lost";
    app.m_windowActive = 1;
    PostQuitMessage(0);
    EXPECT_TRUE(device->PumpMessages(true));
}

TEST_F(FrameTest, SystemCommandsPowerAndSizeMove)
{
    // The same command is left to the default while windowed and is swallowed with 1 in
    // fullscreen, where resizing, moving, the key menu and monitor power saving would disturb the
    // display. A command outside the list still goes to the default.
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_KEYMENU), 0) << "windowed: default";
    CVideoMode mode = device->GetCurrentMode();
    mode.fullscreen = 1;
    device->SetCurrentMode(mode);
    for (WParam command : {SC_SIZE, SC_MOVE, SC_MAXIMIZE, SC_KEYMENU, SC_MONITORPOWER})
        EXPECT_EQ(Send(WM_SYSCOMMAND, command), 1) << command;
    EXPECT_EQ(Send(WM_SYSCOMMAND, 0xF060), 0);

    // Both named power events are answered with 1; any other value, here 4, gets the default 0.
    EXPECT_EQ(Send(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND), 1);
    EXPECT_EQ(Send(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND), 1);
    EXPECT_EQ(Send(WM_POWERBROADCAST, 4), 0);

    // Entering the sizing loop pauses the application and leaves a repaint pending, and leaving it
    // resumes. The menu loop pauses and resumes the same way. WM_PAINT has to clear the pending
    // paint, otherwise the window would keep asking for one.
    Send(WM_ENTERSIZEMOVE);
    EXPECT_TRUE(IsPaintPending(record.window));
    Send(WM_EXITSIZEMOVE);
    Send(WM_ENTERMENULOOP);
    Send(WM_EXITMENULOOP);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"Pause:1", "Pause:0", "Pause:1", "Pause:0"}));
    Send(WM_PAINT);
    EXPECT_FALSE(IsPaintPending(record.window));
}

TEST_F(FrameTest, CursorOutsideInsideAndHidden)
{
    device->SetCursorKind(CURSOR_HIDDEN);
    PlaceCursor(-10, 5);
    device->UpdateCursor();
    // A copy and not a reference, because later updates grow cursorCalls and may move its
    // elements.
    auto last = device->cursorCalls.back();
    EXPECT_FALSE(last.inside);
    EXPECT_EQ(last.kind, CURSOR_ARROW) << "outside the client area the arrow is shown";
    EXPECT_TRUE(last.show);

    // The flag alone would show the system cursor inside the window, but the hidden kind wins over
    // it. shownBefore is true because the update outside the window showed the arrow.
    app.m_showSystemCursor = 1;
    PlaceCursor(10, 5);
    device->UpdateCursor();
    last = device->cursorCalls.back();
    EXPECT_TRUE(last.inside);
    EXPECT_EQ(last.kind, CURSOR_HIDDEN);
    EXPECT_FALSE(last.show) << "kind 15 hides the cursor even with the show-system-cursor flag";
    EXPECT_TRUE(last.shownBefore);
    EXPECT_EQ(device->m_appliedCursorKind, CURSOR_HIDDEN);

    // No UpdateCursor call follows, so this also shows that setting a kind updates the cursor at
    // once.
    device->SetCursorKind(CURSOR_WAIT);
    last = device->cursorCalls.back();
    EXPECT_TRUE(last.show) << "the flag shows the system cursor inside";
    EXPECT_FALSE(last.shownBefore);
    EXPECT_EQ(last.kind, CURSOR_WAIT);
    app.m_showSystemCursor = 0;
    device->UpdateCursor();
    EXPECT_FALSE(device->cursorCalls.back().show) << "inside, the game draws its own cursor";

    // The cursor has not moved from 10,5; only the lost activation turns inside to false.
    SetActiveWindow(0);
    device->UpdateCursor();
    EXPECT_FALSE(device->cursorCalls.back().inside) << "an inactive window is never inside";

    CVideoMode mode = device->GetCurrentMode();
    mode.fullscreen = 1;
    device->SetCurrentMode(mode);
    // The window is still inactive and the cursor lies off the client area, yet fullscreen
    // overrides both. WM_SETCURSOR must cause exactly one update.
    PlaceCursor(-100, -100);
    size_t before = device->cursorCalls.size();
    EXPECT_EQ(Send(WM_SETCURSOR), 0);
    ASSERT_EQ(device->cursorCalls.size(), before + 1);
    EXPECT_TRUE(device->cursorCalls.back().inside) << "fullscreen is always inside";
}

TEST_F(FrameTest, CursorKindsAndTheDisplayCounter)
{
    // Kinds outside the table, such as -1 and 99, fall back to the arrow, and so does 15, whose
    // hiding is done by the display counter and not by a special cursor.
    const struct
    {
        int32_t kind;
        uint32_t id;
    } kinds[] = {{-1, IDC_ARROW}, {0, IDC_ARROW},   {1, IDC_ARROW},     {2, IDC_IBEAM},       {3, IDC_WAIT},
                 {4, IDC_CROSS},  {5, IDC_UPARROW}, {6, IDC_SIZENWSE},  {7, IDC_SIZENESW},    {8, IDC_SIZEWE},
                 {9, IDC_SIZENS}, {10, IDC_SIZEALL}, {11, IDC_NO},      {12, IDC_HAND},       {13, IDC_APPSTARTING},
                 {14, IDC_HELP},  {15, IDC_ARROW},  {99, IDC_ARROW}};
    for (const auto& k : kinds)
        EXPECT_EQ(GetCursorId(device->LoadCursorForKind(k.kind)), k.id) << k.kind;
    // Kind 2 was the I-beam in the table above, so getting the cross proves that the custom cursor
    // was looked up first.
    device->SetCustomCursor(2, LoadCursorW(IDC_CROSS));
    EXPECT_EQ(GetCursorId(device->LoadCursorForKind(2)), uint32_t(IDC_CROSS)) << "custom cursors come first";

    // Hiding from a counter of 0: one call. Showing from -1: until the counter is >= 0.
    device->ApplySystemCursor(false, CURSOR_WAIT, false);
    EXPECT_EQ(GetCursorDisplayCount(), -1);
    EXPECT_EQ(GetShowCursorCallCount(), 1u);
    EXPECT_EQ(GetCursorId(Platform::GetCursor()), uint32_t(IDC_WAIT)) << "the cursor is set also when hiding";
    // Takes the counter from -1 down to -3, so a single ShowCursor(true) would not be enough; the
    // call below has to repeat it three times to reach 0.
    ShowCursor(false);
    ShowCursor(false);
    device->ApplySystemCursor(true, CURSOR_SIZE_WE, true);
    EXPECT_EQ(GetCursorDisplayCount(), 0);
    EXPECT_EQ(GetCursorId(Platform::GetCursor()), uint32_t(IDC_SIZEWE));
    // The counter is already 0, but it is checked only after a call has been made, so it rises to
    // 1.
    device->ApplySystemCursor(true, CURSOR_CROSS, true);
    EXPECT_EQ(GetCursorDisplayCount(), 1) << "showing calls ShowCursor at least once";
    // Starting from 1, hiding takes two calls, through 0 to -1. The last argument asks for the
    // counter to be handled first, and the cross set by the previous call stays in place.
    device->ApplySystemCursor(false, CURSOR_NO, true);
    EXPECT_EQ(GetCursorDisplayCount(), -1);
    EXPECT_EQ(GetCursorId(Platform::GetCursor()), uint32_t(IDC_CROSS)) << "count-first hides without setting";
}

TEST_F(FrameTest, WindowRecordTitles)
{
    record.SetWindowTitle(record.window, u"Orvanta");
    EXPECT_EQ(GetWindowTextW(record.window), u"Orvanta");
    record.SetWindowTitle(record.window, u"");
    EXPECT_EQ(GetWindowTextW(record.window), u"");
    EXPECT_TRUE(record.IsUnicodeWindow(record.window));
    EXPECT_EQ(device->GetApplication(), &app);
    // Without a window record there is no application to return, and UpdateCursor must stop before
    // it reaches SetCursor.
    CRecordingGraphics orphan(nullptr);
    EXPECT_EQ(orphan.GetApplication(), nullptr);
    orphan.UpdateCursor();
    EXPECT_TRUE(orphan.cursorCalls.empty()) << "no window record, no cursor update";
}

TEST_F(FrameTest, ADeviceDeletedBeforeItsWindowIsForgottenByTheWindow)
{
    auto second = std::make_unique<CRecordingGraphics>(&record);
    // The window now points at the second device and no longer at the fixture's. Deleting that
    // device has to clear the pointer, or the next message would be sent to a destroyed object.
    SetWindowUserData(record.window, second.get());
    second.reset();
    EXPECT_EQ(GetWindowUserData(record.window), nullptr);
    SendMessageW(record.window, WM_CLOSE, 0, 0); // reaches no device; the default destroys the window
    EXPECT_FALSE(IsWindow(record.window));
}

TEST_F(FrameTest, DriverInterfaceBaseBehaviour)
{
    Geometry::CMatrix44 projection;
    // The base class answers with a matrix of zeros and not with the identity, which is why two
    // elements of the diagonal are checked.
    device->GetProjectionMatrix(projection);
    EXPECT_EQ(projection.m[0][0], 0.0f);
    EXPECT_EQ(projection.m[3][3], 0.0f);
    Geometry::CMatrix34 view;
    view.m[0][3] = 5.0f;
    device->SetViewMatrix(view);
    EXPECT_EQ(device->m_viewMatrix.m[0][3], 5.0f);
    device->SetWorldMatrix(view);
    EXPECT_EQ(device->m_worldMatrix.m[0][3], 5.0f);
    // Starting from 1 shows that the base really writes the offsets, and does not merely leave the
    // caller's values alone.
    float x = 1, y = 1;
    device->GetPixelOffset(x, y);
    EXPECT_EQ(x + y, 0.0f);
    EXPECT_FALSE(device->IsSoftware());
    EXPECT_EQ(device->GetClassDescriptor()->base, GetClassDesc<CGraphics>());
    EXPECT_EQ(GetClassDesc<CGraphics>()->base, nullptr) << "the device is no counted object";
}

TEST_F(FrameTest, StageFiltersAreDeferredOnlyForStageZeroWithoutATracker)
{
    // Without a tracker a stage 0 request is only stored, as minification, magnification and mip
    // filter, with no mip filter set. Other stages go straight to the driver, where the recorded
    // numbers show point as 1 and linear as 2.
    device->RequestStageFilters(0, FILTER_POINT, FILTER_LINEAR);
    EXPECT_TRUE(device->calls.empty()) << "deferred to the next ApplyStates";
    EXPECT_EQ(device->GetRenderStates().m_requestedFilters[0], FILTER_POINT);
    EXPECT_EQ(device->GetRenderStates().m_requestedFilters[1], FILTER_LINEAR);
    EXPECT_EQ(device->GetRenderStates().m_requestedFilters[2], FILTER_NONE);
    device->RequestStageFilters(1, FILTER_LINEAR, FILTER_POINT);
    EXPECT_EQ(device->calls, (std::vector<std::string>{"SetTextureFilter:1:2:1:1:0"}));

    // The device makes the tracker and hands it to its render states too. From then on stage 0 is
    // no longer deferred.
    device->CreateDirtyTracker(nullptr);
    ASSERT_NE(device->GetDirtyTracker(), nullptr);
    EXPECT_EQ(device->GetRenderStates().GetTracker(), device->GetDirtyTracker());
    device->calls.clear();
    device->RequestStageFilters(0, FILTER_LINEAR, FILTER_LINEAR);
    EXPECT_EQ(device->calls, (std::vector<std::string>{"SetTextureFilter:0:2:2:1:0"})) << "the tracker makes it immediate";
}

TEST(GraphicsTypes, PrimitiveRangesVertexSizesAndColours)
{
    // Lists multiply both numbers by the vertices per primitive: triangles 2 and 3 give first 6,
    // count 9. Strips and fans start at the given vertex and share vertices, so 3 strip triangles
    // use 3 + 2 = 5 and 2 strip lines use 3. An unknown type gives an empty range.
    const struct
    {
        int32_t type, start, count, first, used;
    } cases[] = {{PRIMITIVE_TRIANGLE_LIST, 2, 3, 6, 9},  {PRIMITIVE_TRIANGLE_STRIP, 2, 3, 2, 5},
                 {PRIMITIVE_TRIANGLE_FAN, 1, 2, 1, 4},   {PRIMITIVE_POINT_LIST, 4, 3, 4, 3},
                 {PRIMITIVE_LINE_LIST, 1, 2, 2, 4},      {PRIMITIVE_LINE_STRIP, 3, 2, 3, 3},
                 {PRIMITIVE_QUAD_LIST, 2, 1, 8, 4},      {99, 0, 1, 0, 0}};
    for (const auto& c : cases)
    {
        SVertexRange range = GetPrimitiveVertexRange(c.type, c.start, c.count);
        EXPECT_EQ(range.first, c.first) << c.type;
        EXPECT_EQ(range.count, c.used) << c.type;
    }
    EXPECT_EQ(GetVertexSize(kVertexFormat2D), 24);
    EXPECT_EQ(GetVertexSize(kVertexFormatLine), 16);
    // The lowest and third bytes change places: 0x34 and 0x12 swap while 0xAA and 0x00 stay where
    // they are.
    EXPECT_EQ(SwapRedBlue(0xAA340012u), 0xAA120034u);
    EXPECT_EQ(SwapRedBlue(0x80345612u), 0x80125634u) << "alpha and green stay";
}

// ---- A real window ----

TEST(FrameWithSdlWindow, PumpsRealEventsAndQuitsOnClose)
{
    // An unset and an empty DISPLAY are treated alike, and both end the test as a failure and not
    // as a skip.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
    // SDL's video part and the GL library stay up until the process ends: stopping them unloads
    // Mesa's driver, whose own allocations the leak checker would then report as ours.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_LoadLibrary(nullptr);
    ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Sdl)) << SDL_GetError();
    {
        // This inner scope makes the device, record and application go before the window system is
        // shut down.
        CTestApplication app;
        CWindowRecord record;
        record.application = &app;
        CRecordingGraphics device(&record);
        app.device = &device;
        WindowClass cls;
        cls.procedure = TestWindowProc;
        cls.className = u"FrameSdl";
        ASSERT_NE(record.RegisterWindowClass(cls), 0);
        CVideoMode mode;
        mode.width = 320;
        mode.height = 200;
        CGraphics::ComputeLetterbox(1024, 768, mode, false);
        // The rectangle is the outer one, frame included, so that the client area comes out at
        // exactly 320 x 200, as checked below.
        CWindowRectResult placement = device.ComputeWindowRect(mode);
        ASSERT_TRUE(record.CreateAppWindow(placement.exStyle, u"FrameSdl", placement.style, placement.rect.left,
                                           placement.rect.top, placement.rect.right - placement.rect.left,
                                           placement.rect.bottom - placement.rect.top, &device));
        ASSERT_NE(GetSdlWindow(record.window), nullptr);
        device.Create(CString("Orvanta"), &mode);
        record.SetWindowTitle(record.window, u"Orvanta");
        EXPECT_STREQ(SDL_GetWindowTitle(GetSdlWindow(record.window)), "Orvanta");
        Rect client;
        GetClientRect(record.window, &client);
        EXPECT_EQ(client.right, 320);
        EXPECT_EQ(client.bottom, 200);

        // Has to be set before pumping: the pump is called with true and would wait for messages
        // if the application were inactive.
        app.m_windowActive = 1;
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        // The event names its window by SDL's id, which is how the window layer can tell which
        // window the key belongs to.
        event.key.windowID = SDL_GetWindowID(GetSdlWindow(record.window));
        event.key.keysym.sym = SDLK_b;
        SDL_PushEvent(&event);
        EXPECT_FALSE(device.PumpMessages(true));
        // Searched for and not compared as a whole list, since a real window can bring focus and
        // mouse events of its own.
        EXPECT_NE(std::find(app.calls.begin(), app.calls.end(), "KeyDown:1066"), app.calls.end());

        // SDL_Event is a union, so it is cleared before reuse and no key fields linger in the
        // window event.
        event = SDL_Event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(GetSdlWindow(record.window));
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&event);
        EXPECT_TRUE(device.PumpMessages(true)) << "closing the window asks the application to quit";
        EXPECT_EQ(device.m_quit, 1);
        // The window goes while its device is still alive, the same order as in the fixture's
        // TearDown.
        DestroyWindow(record.window);
    }
    ShutdownWindowSystem();
}
