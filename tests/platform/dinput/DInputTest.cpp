/*
 * Tests the DirectInput layer with two sources of input. The fixture installs a TestState whose
 * fields supply keys, mouse counts and failures, while the DInputSdl tests install none and so
 * read SDL's keyboard and event queue. Either way a device is created from an IDirectInput, given
 * a data format, acquired and then read with GetDeviceState. Reads change what later reads see,
 * since they consume motion counts and queued events, so the order of the calls within a test
 * matters.
 */
#include "platform/dinput/DInput.h"
#include "platform/win32/Library.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Platform::DInput;

// Installs its own state member as the input source, so a test changes a field and the next device
// call sees it. TearDown detaches the pointer before the member is destroyed, then requires both
// live counts to be 0: every test has to release its devices and its IDirectInput itself.
class DInputLayer : public ::testing::Test
{
protected:
    void SetUp() override { SetTestState(&state); }
    void TearDown() override
    {
        SetTestState(nullptr);
        EXPECT_EQ(GetLiveDeviceCount(), 0);
        EXPECT_EQ(GetLiveDirectInputCount(), 0);
    }
    IDirectInput* MakeDirectInput()
    {
        IDirectInput* directInput = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a pointer. The caller owns the reference it gets.
        EXPECT_EQ(DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, &directInput, nullptr), DI_OK);
        return directInput;
    }
    TestState state;
};

TEST_F(DInputLayer, CreatedThroughTheLoaderTable)
{
    RegisterDInputLibrary();
    Platform::HMODULE library = Platform::LoadLibrary("dinput.dll");
    ASSERT_NE(library, nullptr);
    auto create = reinterpret_cast<DirectInputCreateAProc>(Platform::GetProcAddress(library, "DirectInputCreateA"));
    ASSERT_NE(create, nullptr);
    IDirectInput* directInput = nullptr;
    ASSERT_EQ(create(nullptr, 0x0700, &directInput, nullptr), DI_OK);
    EXPECT_EQ(GetLiveDirectInputCount(), 1);
    directInput->Release();
    Platform::FreeLibrary(library);
    // The pointer still holds the released object's address, so the null check after this call
    // shows that a refused version overwrites the output.
    EXPECT_EQ(DirectInputCreateA(nullptr, 0x0800, &directInput, nullptr), DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(directInput, nullptr);
}

TEST_F(DInputLayer, KeyboardReadsInjectedKeysOnlyWhenAcquired)
{
    IDirectInput* directInput = MakeDirectInput();
    IDirectInputDevice* keyboard = nullptr;
    ASSERT_EQ(directInput->CreateDevice(DeviceGuid::SysKeyboard, &keyboard, nullptr), DI_OK);
    // A device takes only a format of its own kind; the refusal leaves it free to accept the right
    // one next.
    EXPECT_EQ(keyboard->SetDataFormat(DataFormat::Mouse2), DIERR_INVALIDPARAM);
    ASSERT_EQ(keyboard->SetDataFormat(DataFormat::Keyboard), DI_OK);
    // The exclusive and nonexclusive flags contradict each other, so the pair is refused.
    EXPECT_EQ(keyboard->SetCooperativeLevel(0, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetCooperativeLevel(0, 0x16), DI_OK);
    uint8_t keys[256];
    EXPECT_EQ(keyboard->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // The size must match the keyboard format's 256 bytes, even when the device is acquired.
    EXPECT_EQ(keyboard->GetDeviceState(20, keys), DIERR_INVALIDPARAM);
    // The array is indexed by DirectInput key code, 30 being the A key, and 0x80 marks a key as
    // down.
    state.keys[30] = 0x80;
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[30], 0x80);
    EXPECT_EQ(keys[31], 0);

    // A lost device must be acquired again before it reads.
    state.readFailures = 1;
    // One injected failure gives one DIERR_INPUTLOST. That read also drops the acquisition, so the
    // second read fails with DIERR_NOTACQUIRED although no failure is left to inject.
    EXPECT_EQ(keyboard->GetDeviceState(256, keys), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
    // Counts down over Acquire calls: two fail and the third succeeds, which is the case a
    // caller's retry loop has to handle.
    state.acquireInputLost = 2;
    EXPECT_EQ(keyboard->Acquire(), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    keyboard->Release();
    directInput->Release();
}

TEST_F(DInputLayer, MouseCountsAreRelativeAndConsumed)
{
    IDirectInput* directInput = MakeDirectInput();
    IDirectInputDevice* mouse = nullptr;
    ASSERT_EQ(directInput->CreateDevice(DeviceGuid::SysMouse, &mouse, nullptr), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(DataFormat::Mouse2), DI_OK);
    ASSERT_EQ(mouse->SetCooperativeLevel(0, 6), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    state.mouseX = 5;
    state.mouseY = -3;
    state.mouseWheel = 240;
    state.mouseButtons[1] = 0x80;
    DIMOUSESTATE2 reading;
    ASSERT_EQ(mouse->GetDeviceState(sizeof reading, &reading), DI_OK);
    EXPECT_EQ(reading.lX, 5);
    EXPECT_EQ(reading.lY, -3);
    EXPECT_EQ(reading.lZ, 240);
    EXPECT_EQ(reading.rgbButtons[1], 0x80);
    // Nothing is injected between the two reads, so the zeros show that the first read took the
    // counts: lX goes from 5 to 0.
    ASSERT_EQ(mouse->GetDeviceState(sizeof reading, &reading), DI_OK);
    EXPECT_EQ(reading.lX, 0);
    EXPECT_EQ(reading.lZ, 0);
    EXPECT_EQ(reading.rgbButtons[1], 0x80);  // buttons are a state, not a count
    mouse->Release();
    directInput->Release();
}

TEST(DInputNames, ResultNamesAndScancodes)
{
    EXPECT_STREQ(DirectInputResultName(S_OK), "S_OK");
    EXPECT_STREQ(DirectInputResultName(S_FALSE), "S_FALSE");
    EXPECT_STREQ(DirectInputResultName(DI_POLLEDDEVICE), "DI_POLLEDDEVICE");
    EXPECT_STREQ(DirectInputResultName(DIERR_INPUTLOST), "DIERR_INPUTLOST");
    // A code outside the known set still gives a printable string, not null.
    EXPECT_STREQ(DirectInputResultName(Code(0x80001234)), "Unknown Error");

    // Expected values are DirectInput key codes, which are numbered differently from SDL's
    // scancodes. Extended keys lie above 127: right Ctrl is 157, which is left Ctrl's 29 plus 128.
    // An unmapped scancode gives 0.
    const struct { int scancode; uint8_t key; } table[] = {
        {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(ScancodeToKeyCode(row.scancode), row.key) << row.scancode;
}

TEST(DInputSdl, WithoutTestStateTheDeviceReadsSdl)
{
    // No display needed: SDL's keyboard array exists before any window, all keys up.
    IDirectInput* directInput = nullptr;
    ASSERT_EQ(DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, &directInput, nullptr), DI_OK);
    IDirectInputDevice* keyboard = nullptr;
    ASSERT_EQ(directInput->CreateDevice(DeviceGuid::SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(DataFormat::Keyboard), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    uint8_t keys[256];
    // Filled with a value no key should have, so the zeros checked below must have been written by
    // the read.
    std::fill(std::begin(keys), std::end(keys), 0xFF);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    for (uint8_t key : keys)
        EXPECT_EQ(key, 0);
    keyboard->Release();
    directInput->Release();
}

// Real events pushed into SDL's queue reach the devices as the video driver's events do:
// keys down and up, relative motion and the wheel summed and consumed by each read,
// buttons held. SDL runs its dummy video driver, asked for by name: no display is needed.
TEST(DInputSdl, DevicesFollowEventsPushedIntoSdlsQueue)
{
    // SDL picks its video driver during initialisation, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    IDirectInput* directInput = nullptr;
    ASSERT_EQ(DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, &directInput, nullptr), DI_OK);
    IDirectInputDevice* keyboard = nullptr;
    IDirectInputDevice* mouse = nullptr;
    ASSERT_EQ(directInput->CreateDevice(DeviceGuid::SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(directInput->CreateDevice(DeviceGuid::SysMouse, &mouse, nullptr), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(DataFormat::Keyboard), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(DataFormat::Mouse2), DI_OK);
    ASSERT_EQ(mouse->SetCooperativeLevel(0, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);

    // SDL copies a pushed event into its queue, so a local one will do. SDL_PushEvent returns 1
    // only when the event was queued; 0 means it was filtered. A failed ASSERT leaves just the
    // lambda, not the test.
    auto key = [](Uint32 type, SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    auto motion = [](int dx, int dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    // A flipped direction means the sign of y is reversed, and the device has to undo it.
    auto wheel = [](int y, Uint32 direction) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.direction = direction;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    auto button = [](Uint32 type, Uint8 which) {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    uint8_t keys[256];
    DIMOUSESTATE2 state;

    key(SDL_KEYDOWN, SDL_SCANCODE_A);
    key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[30], 0x80);
    EXPECT_EQ(keys[87], 0x80);
    // Exactly two keys down: the presses set their own codes, 30 and 87, and disturbed no others.
    EXPECT_EQ(std::count(std::begin(keys), std::end(keys), 0x80), 2);
    key(SDL_KEYUP, SDL_SCANCODE_A);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[30], 0);
    EXPECT_EQ(keys[87], 0x80);

    // Expected sums: x is 5 + 2 = 7 and y is -3 + 1 = -2. The wheel gives 1 + 2 - 1 = 2 notches,
    // the flipped one counting backwards, and at 120 a notch that is 240.
    motion(5, -3);
    motion(2, 1);
    wheel(1, SDL_MOUSEWHEEL_NORMAL);
    wheel(2, SDL_MOUSEWHEEL_NORMAL);
    wheel(1, SDL_MOUSEWHEEL_FLIPPED);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 7);
    EXPECT_EQ(state.lY, -2);
    EXPECT_EQ(state.lZ, 240);
    EXPECT_EQ(state.rgbButtons[0], 0x80);
    EXPECT_EQ(state.rgbButtons[1], 0);
    EXPECT_EQ(state.rgbButtons[2], 0) << "one button change a read: the middle press waits";
    // No event was pushed since the last read: this one picks up the waiting middle press. Slots
    // 0, 1 and 2 are left, right and middle, which is not SDL's button order.
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.rgbButtons[0], 0x80);
    EXPECT_EQ(state.rgbButtons[2], 0x80);

    // Counts are consumed by the read; held buttons stay until released.
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.lZ, 0);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[2], 0x80);

    // A click and a key tap between two reads (a slow frame) are not lost: the press reads with
    // the motion before it, the release (and the motion after it) in the next read.
    motion(3, 4);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    motion(10, 0);
    wheel(1, SDL_MOUSEWHEEL_NORMAL);
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    key(SDL_KEYDOWN, SDL_SCANCODE_B);
    // It takes three mouse reads to drain this sequence. The first gives motion 3, 4 with the
    // right button down and stops at the release; the second gives the release alone; the third
    // gives motion 10 and one wheel notch, 120.
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 3);
    EXPECT_EQ(state.lY, 4);
    EXPECT_EQ(state.lZ, 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.rgbButtons[1], 0);
    EXPECT_EQ(state.lX, 0) << "the release came first: the motion after it waits for its own read";
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 10);
    EXPECT_EQ(state.lZ, 120);
    // Keys are held back one by one, not as a queue: Escape, code 1, delays its own release to the
    // next read, while B, code 48, shows at once although it was pushed later.
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[1], 0x80) << "the tapped Escape reads down once";
    EXPECT_EQ(keys[48], 0x80) << "another key is not held back behind the tap";
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[1], 0);
    EXPECT_EQ(keys[48], 0x80);
    key(SDL_KEYUP, SDL_SCANCODE_B);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);

    // Events that arrive after the video part was shut down and started again still count.
    key(SDL_KEYUP, SDL_SCANCODE_F11);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE);
    // Shut down while F11 and the middle button still have unread releases. After the restart F11
    // must not read as stuck down.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Reacquired after the restart and before the Space press, which then has to arrive through
    // the restarted event queue.
    ASSERT_EQ(keyboard->Unacquire(), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[57], 0x80);
    EXPECT_EQ(keys[87], 0);
    key(SDL_KEYUP, SDL_SCANCODE_SPACE);

    keyboard->Release();
    mouse->Release();
    directInput->Release();
    // Closes every SDL subsystem, so the devices that read from SDL are released first.
    SDL_Quit();
}

} // namespace
