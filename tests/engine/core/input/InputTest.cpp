/*
 * Covers the input layer from key translation up to the polled keyboard and mouse records. A
 * device is hooked into a record through its device pointer, and each Update polls it and turns
 * the answer into current and previous states, a clamped position and wheel counts. The tests feed
 * the devices in three ways: a scripted mouse, message devices called directly or through a window
 * procedure, and DirectInput devices driven by a shared test state. Device objects live on the
 * test's stack, so record pointers and globals are cleared before a test ends.
 */
#include "engine/core/input/DirectInputDevices.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/input/MessageDevices.h"
#include "engine/core/input/TouchAccel.h"
#include "engine/core/io/Log.h"
#include "platform/dinput/DInput.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Library.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "tests/support/TempLogFile.h"

#include <gtest/gtest.h>

#include <iterator>

#include <string>

namespace {

using Engine::CInputDevices;

// Each row pairs a virtual key with the DirectInput code expected for it. A key without an entry,
// negative and oversized values included, answers -1, which callers use to drop the message.
TEST(KeyTable, TranslatesEveryVirtualKeyOfTheTable)
{
    Engine::InitKeyMaps();
    const int table[][2] = {
        {27, 1}, {49, 2}, {57, 10}, {48, 11}, {189, 12}, {187, 13}, {8, 14}, {9, 15},
        {81, 16}, {87, 17}, {69, 18}, {82, 19}, {84, 20}, {89, 21}, {85, 22}, {73, 23}, {79, 24}, {80, 25},
        {219, 26}, {221, 27}, {13, 28}, {162, 29},
        {65, 30}, {83, 31}, {68, 32}, {70, 33}, {71, 34}, {72, 35}, {74, 36}, {75, 37}, {76, 38},
        {186, 39}, {222, 40}, {192, 41}, {16, 42}, {220, 43},
        {90, 44}, {88, 45}, {67, 46}, {86, 47}, {66, 48}, {78, 49}, {77, 50},
        {188, 51}, {190, 52}, {191, 53}, {161, 54}, {106, 55}, {164, 56}, {32, 57}, {20, 58},
        {112, 59}, {121, 68}, {144, 69}, {145, 70},
        {103, 71}, {104, 72}, {105, 73}, {109, 74}, {100, 75}, {101, 76}, {102, 77}, {107, 78},
        {97, 79}, {98, 80}, {99, 81}, {96, 82}, {110, 83},
        {122, 87}, {123, 88}, {124, 100}, {125, 101}, {126, 102},
        {163, 157}, {111, 181}, {44, 183}, {165, 184}, {19, 197},
        {36, 199}, {38, 200}, {33, 201}, {37, 203}, {39, 205}, {35, 207}, {40, 208}, {34, 209},
        {45, 210}, {46, 211}, {91, 219}, {92, 220}, {93, 221},
        // Not in the table: plain control and alt, left shift's own code, unused codes, out of range.
        {17, -1}, {18, -1}, {160, -1}, {0, -1}, {255, -1}, {256, -1}, {-1, -1}, {1000, -1},
    };
    for (const auto& row : table)
        EXPECT_EQ(CInputDevices::GetDirectInputKeyCode(row[0]), row[1]) << "VK " << row[0];
    // Digits 1-9 and F1-F10 run in order.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(CInputDevices::GetDirectInputKeyCode(49 + i), 2 + i);
    // The run ends with F10 at 121, which gives 68; F11 at 122 jumps to 87, so it cannot join this
    // loop.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(CInputDevices::GetDirectInputKeyCode(112 + i), 59 + i);
}

// A mouse device that reports what the test says.
class CScriptedMouse : public Engine::IMouseDevice
{
public:
    bool Create(const Engine::CInputDeviceParams*) override { return true; }
    void Destroy() override {}
    void Acquire() override {}
    void Unacquire() override {}
    // Fills the outputs even when result is false, which lets a test show that Update ignores the
    // values of a failed read.
    bool GetState(int, int, int, int, int* moveX, int* moveY, int* wheelMove, uint8_t buttons[3]) override
    {
        *moveX = dx;
        *moveY = dy;
        *wheelMove = dz;
        for (int i = 0; i < 3; ++i)
            buttons[i] = pressed[i];
        return result;
    }
    // These values are not used up by a poll: the same movement is reported again on the next one
    // until the test changes it.
    int dx = 0, dy = 0, dz = 0;
    uint8_t pressed[3] = {};
    bool result = true;
};

TEST(MouseState, UpdateClampsToTheAreaAndRecordsTheMovementApplied)
{
    CInputDevices devices(nullptr);
    Engine::CMouseState& mouse = *devices.GetMouse();
    EXPECT_TRUE(mouse.confine);
    EXPECT_FALSE(mouse.Update());  // no device

    CScriptedMouse device;
    mouse.device = &device;
    mouse.width = 800;
    mouse.height = 600;
    mouse.x = 790;
    mouse.y = 10;
    device.dx = 15;
    device.dy = -25;
    device.dz = 120;
    ASSERT_TRUE(mouse.Update());
    // 790 + 15 = 805 is cut to 799, the last column of 800, and moveX records the 9 really
    // travelled. Likewise 10 - 25 is cut to 0, a move of -10.
    EXPECT_EQ(mouse.x, 799);
    EXPECT_EQ(mouse.moveX, 9);
    EXPECT_EQ(mouse.y, 0);
    EXPECT_EQ(mouse.moveY, -10);
    EXPECT_EQ(mouse.wheelMove, 120);
    EXPECT_EQ(mouse.wheel, 120);

    // Unconfined, the position follows the device even outside the area.
    mouse.confine = false;
    // dx and dy still hold 15 and -25, so the position goes on from (799, 0) to (814, -25). The
    // running wheel total becomes 120 - 240 = -120.
    device.dz = -240;
    ASSERT_TRUE(mouse.Update());
    EXPECT_EQ(mouse.x, 814);
    EXPECT_EQ(mouse.y, -25);
    EXPECT_EQ(mouse.moveX, 15);
    EXPECT_EQ(mouse.wheel, -120);

    // A button that stays pressed reads current 1 and previous 1 after the second update.
    device.dx = device.dy = device.dz = 0;
    device.pressed[0] = 1;
    ASSERT_TRUE(mouse.Update());
    // Pressed now means down in this poll and up in the one before, so it is true for a single
    // poll however long the button is held.
    EXPECT_TRUE(mouse.IsButtonPressedNow(0));
    ASSERT_TRUE(mouse.Update());
    EXPECT_EQ(mouse.currentButtons[0], 1);
    EXPECT_EQ(mouse.previousButtons[0], 1);
    EXPECT_FALSE(mouse.IsButtonPressedNow(0));

    // A failed read leaves the position alone.
    device.result = false;
    device.dx = 50;
    EXPECT_FALSE(mouse.Update());
    EXPECT_EQ(mouse.x, 814);
    // The device is declared after devices and therefore destroyed first; the record must not keep
    // pointing at it.
    mouse.device = nullptr;
}

TEST(MessageKeyboard, KeysFromMessagesReachTheStateOnTheNextPoll)
{
    CInputDevices devices(nullptr);
    Engine::CKeyboardState& keyboard = *devices.GetKeyboard();
    Engine::CMessageKeyboard device;
    ASSERT_TRUE(device.Create(nullptr));
    keyboard.device = &device;

    device.OnKeyDown(67);  // F9
    // Codes outside the 256 keys are ignored; the sum below proves that neither this one nor -1
    // set a flag anywhere.
    device.OnKeyDown(300);
    device.OnKeyDown(-1);
    ASSERT_TRUE(keyboard.Update());
    EXPECT_TRUE(keyboard.IsKeyPressedNow(67));
    int pressed = 0;
    // The flags are 0 or 1, so their sum is the number of keys held.
    for (uint8_t key : keyboard.current)
        pressed += key;
    EXPECT_EQ(pressed, 1);
    ASSERT_TRUE(keyboard.Update());
    EXPECT_EQ(keyboard.current[67], 1);
    EXPECT_FALSE(keyboard.IsKeyPressedNow(67));
    device.OnKeyUp(67);
    ASSERT_TRUE(keyboard.Update());
    EXPECT_EQ(keyboard.current[67], 0);
    // The release shows as current 0 with previous 1, which is how a poll tells a key just let go
    // from one that was up already.
    EXPECT_EQ(keyboard.previous[67], 1);
    keyboard.device = nullptr;
}

// A frame is slow (the game may draw 15 a second): everything the player did between two polls
// still reaches the state, in order, one button change a poll, each at its own position.
TEST(MessageDevices, ClicksAndTapsBetweenTwoPollsAreNotLost)
{
    CInputDevices devices(nullptr);
    Engine::CMouseState& mouse = *devices.GetMouse();
    Engine::CKeyboardState& keyboard = *devices.GetKeyboard();
    // Messages are queued in the device and reach the record when it is polled, so nothing below
    // changes the mouse state until Update is called.
    Engine::CMessageMouse mouseDevice(&mouse);
    Engine::CMessageKeyboard keyboardDevice;
    mouse.device = &mouseDevice;
    keyboard.device = &keyboardDevice;
    mouse.width = 1024;
    mouse.height = 768;

    // Between two polls: a move, a quick click, a move away, a wheel step, a double click.
    mouseDevice.OnMove(100, 200);
    mouseDevice.OnButtonDown(0);
    mouseDevice.OnButtonUp(0);
    mouseDevice.OnMove(150, 210);
    mouseDevice.OnMove(300, 400);
    mouseDevice.OnWheel(-120);
    mouseDevice.OnButtonDown(1);
    mouseDevice.OnButtonDown(1); // repeated: no change
    mouseDevice.OnButtonUp(1);
    mouseDevice.OnButtonDown(0);
    mouseDevice.OnButtonUp(0);
    struct SPoll
    {
        // The record expected after one poll. The wheel is the movement of that poll, not the
        // running total.
        int x, y, wheel;
        uint8_t left, right;
        bool leftPressedNow;
    };
    const SPoll polls[] = {
        {100, 200, 0, 1, 0, true},   // the press, where it happened
        {100, 200, 0, 0, 0, false},  // the release, still there
        {300, 400, -120, 0, 1, false}, // the moves and the wheel before the right press
        {300, 400, 0, 0, 0, false},
        {300, 400, 0, 1, 0, true},
        {300, 400, 0, 0, 0, false},
        {300, 400, 0, 0, 0, false},  // nothing left
    };
    // A poll takes messages up to and including one button change. The second therefore stops at
    // the release and leaves the moves behind it, while the third merges both moves and the wheel
    // step with the right press.
    for (size_t i = 0; i < std::size(polls); ++i) {
        ASSERT_TRUE(mouse.Update());
        EXPECT_EQ(mouse.x, polls[i].x) << "poll " << i;
        EXPECT_EQ(mouse.y, polls[i].y) << "poll " << i;
        EXPECT_EQ(mouse.wheelMove, polls[i].wheel) << "poll " << i;
        EXPECT_EQ(mouse.currentButtons[0], polls[i].left) << "poll " << i;
        EXPECT_EQ(mouse.currentButtons[1], polls[i].right) << "poll " << i;
        EXPECT_EQ(mouse.IsButtonPressedNow(0), polls[i].leftPressedNow) << "poll " << i;
    }
    // There are six real button changes, the repeated right press not being one, so six polls
    // empty the queue and the seventh repeats the last state.
    EXPECT_EQ(mouseDevice.GetPendingCount(), 0u);

    // Keys: a tapped Escape reads down for one poll; a key pressed with it comes along; the
    // system's auto-repeat of a held key is no change and never holds the queue back.
    keyboardDevice.OnKeyDown(1);
    keyboardDevice.OnKeyDown(30);
    keyboardDevice.OnKeyUp(1);
    // Key 30 stays down throughout. If every repeat cost a poll of its own, the queue would still
    // hold messages after the two polls below.
    for (int i = 0; i < 50; ++i)
        keyboardDevice.OnKeyDown(30);
    // Takes both presses but not the release of key 1, which has already changed in this poll;
    // taken together the tap would be invisible.
    ASSERT_TRUE(keyboard.Update());
    EXPECT_TRUE(keyboard.IsKeyPressedNow(1));
    EXPECT_TRUE(keyboard.IsKeyPressedNow(30));
    ASSERT_TRUE(keyboard.Update());
    EXPECT_EQ(keyboard.current[1], 0);
    EXPECT_EQ(keyboard.current[30], 1);
    EXPECT_EQ(keyboardDevice.GetPendingCount(), 0u);
    // A key tapped twice within one frame reads as one tap; nothing waits behind it.
    for (int i = 0; i < 2; ++i) {
        // The queue receives down, up, down, up. The first poll must read down and the second up
        // with nothing pending, so the second tap merges with the first instead of delaying later
        // input.
        keyboardDevice.OnKeyDown(57);
        keyboardDevice.OnKeyUp(57);
    }
    ASSERT_TRUE(keyboard.Update());
    EXPECT_TRUE(keyboard.IsKeyPressedNow(57));
    ASSERT_TRUE(keyboard.Update());
    EXPECT_EQ(keyboard.current[57], 0);
    EXPECT_EQ(keyboardDevice.GetPendingCount(), 0u);

    // A flood without polls stays bounded: the oldest messages are applied at once.
    for (int i = 0; i < 5000; ++i) {
        // 10000 messages go to each device without a poll, and the pending count must still stay
        // within kMaxPending.
        mouseDevice.OnButtonDown(2);
        mouseDevice.OnButtonUp(2);
        keyboardDevice.OnKeyDown(2);
        keyboardDevice.OnKeyUp(2);
    }
    EXPECT_LE(mouseDevice.GetPendingCount(), Engine::CMessageMouse::kMaxPending);
    EXPECT_LE(keyboardDevice.GetPendingCount(), Engine::CMessageKeyboard::kMaxPending);
    mouse.device = nullptr;
    keyboard.device = nullptr;
}

// The window-message path: a window procedure in the way the graphics driver routes messages,
// fed by posted messages in the window system's windowless mode.
Engine::CMessageKeyboard* g_keyboard = nullptr;
// The window procedure is a plain function with a fixed signature, so it reaches the test's
// devices through these globals. They must be set before messages are pumped.
Engine::CMessageMouse* g_mouse = nullptr;

// Translates window messages into device calls: keys go through the virtual key table, the mouse
// position comes from lParam and the wheel step from the high word of wParam. Handled messages
// return 0 and the rest go to the default procedure.
Platform::LResult RoutingProcedure(Platform::WindowHandle window, uint32_t message, Platform::WParam wParam,
                                   Platform::LParam lParam)
{
    switch (message) {
    case Platform::WM_KEYDOWN: {
        const int key = CInputDevices::GetDirectInputKeyCode(static_cast<int>(wParam));
        // A key missing from the table yields -1 and is dropped here; A, virtual key 65, arrives
        // as 30.
        if (key >= 0) g_keyboard->OnKeyDown(key);
        return 0;
    }
    case Platform::WM_KEYUP: {
        const int key = CInputDevices::GetDirectInputKeyCode(static_cast<int>(wParam));
        if (key >= 0) g_keyboard->OnKeyUp(key);
        return 0;
    }
    case Platform::WM_MOUSEMOVE:
        g_mouse->OnMove(Platform::LParamX(lParam), Platform::LParamY(lParam));
        return 0;
    case Platform::WM_LBUTTONDOWN: g_mouse->OnButtonDown(0); return 0;
    case Platform::WM_LBUTTONUP: g_mouse->OnButtonUp(0); return 0;
    case Platform::WM_MOUSEWHEEL:
        // The wheel step is signed but travels in an unsigned word. Without the cast to int16_t a
        // step of -120 would read as 65416.
        g_mouse->OnWheel(static_cast<int16_t>(Platform::HighWord(wParam)));
        return 0;
    default:
        return Platform::DefWindowProcW(window, message, wParam, lParam);
    }
}

// Dispatches until the queue is empty. PM_REMOVE matters: a message merely peeked at would stay in
// the queue and the loop would not end. Posted messages reach the devices through this call, so it
// comes before the Update that is to see them.
void PumpAll()
{
    Platform::Message message;
    while (Platform::PeekMessageW(&message, 0, Platform::PM_REMOVE))
        Platform::DispatchMessageW(message);
}

TEST(MessageDevices, PostedMessagesDriveKeyboardAndMouse)
{
    ASSERT_TRUE(Platform::InitWindowSystem(Platform::WindowSystemMode::Windowless));
    Platform::WindowClass windowClass;
    windowClass.procedure = &RoutingProcedure;
    windowClass.className = u"InputTestWindow";
    // Registration answers 0 on failure; without the class the window below could not be created.
    ASSERT_NE(Platform::RegisterClassW(windowClass), 0);
    const Platform::WindowHandle window =
        Platform::CreateWindowExW(0, u"InputTestWindow", u"Input", Platform::WS_POPUP, 100, 50, 800, 600);
    ASSERT_NE(window, 0u);

    CInputDevices devices(nullptr);
    Engine::CKeyboardState& keyboard = *devices.GetKeyboard();
    Engine::CMouseState& mouse = *devices.GetMouse();
    Engine::CMessageKeyboard keyboardDevice;
    Engine::CMessageMouse mouseDevice(&mouse);
    // Set before the first PumpAll, since the window procedure follows both pointers without a
    // check.
    g_keyboard = &keyboardDevice;
    g_mouse = &mouseDevice;
    keyboard.device = &keyboardDevice;
    mouse.device = &mouseDevice;
    mouse.width = 800;
    mouse.height = 600;
    // Ties the record to the window, whose client area the unconfined case further down measures
    // the system cursor against.
    mouse.window = window;

    Platform::PostMessageW(window, Platform::WM_KEYDOWN, 65, 0);   // A
    Platform::PostMessageW(window, Platform::WM_KEYDOWN, 17, 0);   // plain control: not in the table
    // x = 900 lies beyond the width of 800, to show that a position from a message is clamped as
    // well.
    Platform::PostMessageW(window, Platform::WM_MOUSEMOVE, 0, Platform::MakeLParam(900, 120));
    Platform::PostMessageW(window, Platform::WM_LBUTTONDOWN, 0, Platform::MakeLParam(900, 120));
    // Packs the step into the high word, where the window procedure reads it. The uint16_t cast
    // keeps a negative step from spreading its sign into the bits above.
    Platform::PostMessageW(window, Platform::WM_MOUSEWHEEL, Platform::WParam(uint16_t(120)) << 16, 0);
    Platform::PostMessageW(window, Platform::WM_MOUSEWHEEL, Platform::WParam(uint16_t(240)) << 16, 0);
    Platform::PostMessageW(window, Platform::WM_MOUSEWHEEL, Platform::WParam(uint16_t(-120)) << 16, 0);
    PumpAll();

    ASSERT_TRUE(keyboard.Update());
    EXPECT_EQ(keyboard.current[30], 1);
    // 29 and 157 are the codes of left and right control; the plain control key, 17, has no entry
    // and must set neither.
    EXPECT_EQ(keyboard.current[29], 0);
    EXPECT_EQ(keyboard.current[157], 0);

    // Confined: the position comes from the last message, clamped to the area. The poll ends
    // with the press; the wheel steps after it arrive summed, once, with the next poll.
    ASSERT_TRUE(mouse.Update());
    EXPECT_EQ(mouse.x, 799);
    EXPECT_EQ(mouse.y, 120);
    EXPECT_EQ(mouse.wheelMove, 0);
    EXPECT_EQ(mouse.currentButtons[0], 1);
    ASSERT_TRUE(mouse.Update());
    // The three steps add up to 120 + 240 - 120 = 240, and the next poll reads 0 because the sum
    // is handed over once.
    EXPECT_EQ(mouse.wheelMove, 240);
    EXPECT_EQ(mouse.moveX, 0);
    ASSERT_TRUE(mouse.Update());
    EXPECT_EQ(mouse.wheelMove, 0);

    // Unconfined: the system cursor in the window's client coordinates until a move message
    // has come, then the messages' position (the display's cursor may lag behind them), not
    // kept inside the area.
    Engine::CMouseState& loose = *devices.GetMouse();
    // A fresh device that has seen no move message yet, which is the condition for reading the
    // system cursor. The record is the same one as mouse, now with another device behind it.
    Engine::CMessageMouse looseDevice(&loose);
    g_mouse = &looseDevice;
    loose.device = &looseDevice;
    loose.confine = false;
    Platform::Point origin{0, 0};
    // SetCursorPos takes screen coordinates, so the client area's origin is converted first and
    // the wanted client position (30, 40) is added to it.
    ASSERT_TRUE(Platform::ClientToScreen(window, &origin));
    ASSERT_TRUE(Platform::SetCursorPos(origin.x + 30, origin.y + 40));
    ASSERT_TRUE(loose.Update());
    EXPECT_EQ(loose.x, 30);
    EXPECT_EQ(loose.y, 40);
    Platform::PostMessageW(window, Platform::WM_MOUSEMOVE, 0, Platform::MakeLParam(905, 5));
    PumpAll();
    ASSERT_TRUE(loose.Update());
    // Without confinement 905 stays as sent, although the area is 800 wide.
    EXPECT_EQ(loose.x, 905);
    EXPECT_EQ(loose.y, 5);
    ASSERT_TRUE(loose.Update());
    EXPECT_EQ(loose.x, 905) << "the stale system cursor does not pull the pointer back";

    Platform::PostMessageW(window, Platform::WM_KEYUP, 65, 0);
    PumpAll();
    ASSERT_TRUE(keyboard.Update());
    EXPECT_EQ(keyboard.current[30], 0);

    keyboard.device = nullptr;
    // Clears looseDevice as well, because loose and mouse refer to one record.
    mouse.device = nullptr;
    g_keyboard = nullptr;
    g_mouse = nullptr;
    Platform::ShutdownWindowSystem();
}

// Captures the log into a temporary file for one test.
class LoggedTest : public ::testing::Test
{
protected:
    // Starts the log before the library is registered and connects the fixture's state, through
    // which a test scripts device answers and reads back recorded calls.
    void SetUp() override
    {
        ASSERT_TRUE(m_log.Start("/tmp/orv_input_log_XXXXXX"));
        Platform::DInput::RegisterDInputLibrary();
        Platform::DInput::SetTestState(&state);
    }
    // Detaches the state before the fixture dies and lifts library absences even if a test stopped
    // early. The three counts then demand that the test released every device and the shared
    // DirectInput object.
    void TearDown() override
    {
        Platform::DInput::SetTestState(nullptr);
        Platform::ClearAbsentLibraries();
        m_log.Stop();
        EXPECT_EQ(Engine::GetDInputUserCount(), 0);
        EXPECT_EQ(Platform::DInput::GetLiveDirectInputCount(), 0);
        EXPECT_EQ(Platform::DInput::GetLiveDeviceCount(), 0);
    }
    std::string LogText() { return m_log.Text(); }
    TestSupport::CTempLogFile m_log;
    // Belongs to the fixture object, and googletest makes a new one for each test, so no scripted
    // failure carries over.
    Platform::DInput::TestState state;
};

using DirectInputDevices = LoggedTest;

TEST_F(DirectInputDevices, KeyboardAndMouseShareOneDirectInput)
{
    Engine::CDirectInputKeyboard keyboard;
    Engine::CDirectInputKeyboardParams keyboardParams(true, 7);
    ASSERT_TRUE(keyboard.Create(&keyboardParams));
    // Holds the flags of the latest call alone, so it is read before the mouse is created and
    // overwrites it.
    EXPECT_EQ(state.lastCooperativeFlags, 0x15u);
    CInputDevices devices(nullptr);
    Engine::CDirectInputMouse mouse(devices.GetMouse());
    Engine::CDirectInputMouseParams mouseParams(false, 7);
    ASSERT_TRUE(mouse.Create(&mouseParams));
    EXPECT_EQ(state.lastCooperativeFlags, 6u);
    EXPECT_EQ(Engine::GetDInputUserCount(), 2);
    // Two users share one DirectInput object; the second Create joins the first instead of making
    // another.
    EXPECT_EQ(Platform::DInput::GetLiveDirectInputCount(), 1);

    const std::string text = LogText();
    EXPECT_NE(text.find("DirectInputCreate(...) : S_OK\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CreateDevice(GUID_SysKeyboard,...) : S_OK\n"), std::string::npos);
    EXPECT_NE(text.find("CreateDevice(GUID_SysMouse,...) : S_OK\n"), std::string::npos);
    EXPECT_NE(text.find("SetDataFormat(...) : S_OK\n"), std::string::npos);
    EXPECT_NE(text.find("SetCooperativeLevel(...) : S_OK\n"), std::string::npos);
    // One creation of the DirectInput object for both devices.
    EXPECT_EQ(text.find("DirectInputCreate"), text.rfind("DirectInputCreate"));

    // Keys: bit 7 of the device byte.
    state.keys[30] = 0x80;
    // 0x7F sets every bit except bit 7, so the key must still read as up.
    state.keys[31] = 0x7F;
    uint8_t keys[256];
    ASSERT_TRUE(keyboard.GetState(keys));
    EXPECT_EQ(keys[30], 1);
    EXPECT_EQ(keys[31], 0);

    // A lost keyboard: flags cleared, the device acquired again (repeated while input is lost).
    state.readFailures = 1;
    // Two attempts to acquire answer that input is lost and the third succeeds, hence three calls.
    // The read that met the failure still returns false with its flags cleared; the following one
    // works again.
    state.acquireInputLost = 2;
    state.acquireCalls = 0;
    EXPECT_FALSE(keyboard.GetState(keys));
    EXPECT_EQ(keys[30], 0);
    EXPECT_EQ(state.acquireCalls, 3);
    EXPECT_TRUE(keyboard.GetState(keys));
    EXPECT_EQ(keys[30], 1);

    // Mouse through the state record: relative counts, clamped by the update.
    Engine::CMouseState& mouseState = *devices.GetMouse();
    mouseState.device = &mouse;
    mouseState.width = 640;
    mouseState.height = 480;
    // From x = 0 a movement of 700 ends at 639, the last column of 640, and moveX reports 639 as
    // well.
    state.mouseX = 700;
    state.mouseY = 20;
    state.mouseWheel = -120;
    state.mouseButtons[2] = 0x80;
    ASSERT_TRUE(mouseState.Update());
    EXPECT_EQ(mouseState.x, 639);
    EXPECT_EQ(mouseState.moveX, 639);
    EXPECT_EQ(mouseState.y, 20);
    EXPECT_EQ(mouseState.wheel, -120);
    EXPECT_EQ(mouseState.currentButtons[2], 1);
    state.readFailures = 1;
    // Must not be applied: the failed read keeps x at 639, yet clears the movement and the
    // buttons, although the test state still has button 2 down.
    state.mouseX = -5;
    EXPECT_FALSE(mouseState.Update());
    EXPECT_EQ(mouseState.x, 639);
    EXPECT_EQ(mouseState.moveX, 0);
    EXPECT_EQ(mouseState.currentButtons[2], 0);
    mouseState.device = nullptr;

    // The first Destroy lowers the user count but keeps the DirectInput object alive for the
    // mouse; the last user's Destroy releases it.
    keyboard.Destroy();
    EXPECT_EQ(Engine::GetDInputUserCount(), 1);
    EXPECT_EQ(Platform::DInput::GetLiveDirectInputCount(), 1);
    mouse.Destroy();
    EXPECT_EQ(Platform::DInput::GetLiveDirectInputCount(), 0);
}

TEST_F(DirectInputDevices, RefusedCreationsLogAndLeaveNothingBehind)
{
    Engine::CDirectInputKeyboard keyboard;
    // The wrong kind of record.
    Engine::CDirectInputMouseParams mouseParams(false, 1);
    // Create needs its own kind of parameter record; a mouse record, a message keyboard record and
    // null are turned down alike.
    EXPECT_FALSE(keyboard.Create(&mouseParams));
    Engine::CMessageKeyboardParams messageParams;
    EXPECT_FALSE(keyboard.Create(&messageParams));
    EXPECT_FALSE(keyboard.Create(nullptr));

    Engine::CDirectInputKeyboardParams params(false, 1);
    Platform::SetLibraryAbsent("dinput.dll", true);
    EXPECT_FALSE(keyboard.Create(&params));
    Platform::SetLibraryAbsent("dinput.dll", false);

    // From here one creation step at a time is made to fail and then restored, so that each
    // refusal and its log line can be traced to that step.
    state.createResult = Platform::DInput::DIERR_OLDDIRECTINPUTVERSION;
    EXPECT_FALSE(keyboard.Create(&params));
    state.createResult = Platform::DInput::DI_OK;

    state.dataFormatResult = Platform::DInput::DIERR_INVALIDPARAM;
    EXPECT_FALSE(keyboard.Create(&params));
    state.dataFormatResult = Platform::DInput::DI_OK;

    state.cooperativeResult = Platform::DInput::DIERR_OTHERAPPHASPRIO;
    EXPECT_FALSE(keyboard.Create(&params));
    state.cooperativeResult = Platform::DInput::DI_OK;

    Engine::CDirectInputMouse mouse(nullptr);
    Engine::CDirectInputMouseParams goodMouse(true, 1);
    state.createDeviceResult = Platform::DInput::DIERR_DEVICENOTREG;
    EXPECT_FALSE(mouse.Create(&goodMouse));
    state.createDeviceResult = Platform::DInput::DI_OK;
    // A creation that fails late, after the library or even the device was obtained, has to give
    // back what it took; otherwise these counts stay above 0.
    EXPECT_EQ(Engine::GetDInputUserCount(), 0);
    EXPECT_EQ(Platform::DInput::GetLiveDeviceCount(), 0);

    const std::string text = LogText();
    EXPECT_NE(text.find("LoadLibrary(\"dinput.dll\") : FAILED\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DirectInputCreate(...) : DIERR_OLDDIRECTINPUTVERSION\n"), std::string::npos);
    EXPECT_NE(text.find("SetDataFormat(...) : DIERR_INVALIDPARAM\n"), std::string::npos);
    EXPECT_NE(text.find("SetCooperativeLevel(...) : DIERR_OTHERAPPHASPRIO\n"), std::string::npos);
    EXPECT_NE(text.find("CreateDevice(GUID_SysMouse,...) : DIERR_DEVICENOTREG\n"), std::string::npos);

    // A library without the entry point.
    Platform::RegisterBuiltinLibrary("dinput.dll", {{"Other", nullptr}});
    // The library loads this time but lacks the function, so the refusal comes from the lookup and
    // leaves a different log line than a missing library.
    EXPECT_FALSE(keyboard.Create(&params));
    EXPECT_NE(LogText().find("GetProcAddress(m_hDInputLib, \"DirectInputCreateA\") : FAILED\n"), std::string::npos);
    // Puts the usual library back. The same keyboard object then succeeds, which shows that the
    // refusals left no state in it that blocks a later Create.
    Platform::DInput::RegisterDInputLibrary();
    ASSERT_TRUE(keyboard.Create(&params));
    keyboard.Destroy();
}

TEST(TouchAndAccelerometer, KeepWhatTheyAreGivenAndReadZero)
{
    Engine::CTouchScreen touch;
    Engine::CTouchScreenParams params;
    EXPECT_FALSE(touch.Start(&params));
    const std::vector<Engine::STouch> three = {{1, 0, 1.5f, 2.5f}, {2, 1, 3.0f, 4.0f}, {3, 2, 5.0f, 6.0f}};
    touch.Write(three);
    // Starts with an unrelated entry, so the comparison proves that Read replaces the caller's
    // list instead of appending to it.
    std::vector<Engine::STouch> read = {{9, 9, 9.0f, 9.0f}};
    touch.Read(read);
    EXPECT_EQ(read, three);
    // An empty write counts as a real update: it clears the stored touches rather than leaving the
    // last three.
    touch.Write({});
    touch.Read(read);
    EXPECT_TRUE(read.empty());

    Engine::CAccelerometer accelerometer;
    Engine::CInputDeviceParams root;
    EXPECT_FALSE(accelerometer.Start(&root));
    accelerometer.Write(1.0f, 2.0f, 3.0f, 4, 5);
    accelerometer.Write(-1.0f, 0.5f, 9.0f, 1, 1);
    // Filled with 7 beforehand, so the zeros below must come from Read. It reports zeros in spite
    // of the two writes above, unlike the touch screen, which returns what was written.
    float vector[3] = {7.0f, 7.0f, 7.0f};
    int32_t extra[2] = {7, 7};
    accelerometer.Read(vector, extra);
    EXPECT_EQ(vector[0], 0.0f);
    EXPECT_EQ(vector[1], 0.0f);
    EXPECT_EQ(vector[2], 0.0f);
    EXPECT_EQ(extra[0], 0);
    EXPECT_EQ(extra[1], 0);

    CInputDevices devices(nullptr);
    // The touch screen record points back to the CInputDevices that owns it.
    EXPECT_EQ(devices.GetTouchScreen()->holder, &devices);
    EXPECT_EQ(devices.GetAccelerometer()->reading[0], 0.0f);
    EXPECT_EQ(devices.GetMouse()->x, 0);
    EXPECT_TRUE(devices.GetKeyboard()->events.empty());
}

} // namespace
