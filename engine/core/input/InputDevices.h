#pragma once
// Keyboard and mouse: the device interfaces, the per-application state records that the
// devices are polled into once per tick, and their holder.
//
// Keys are DirectInput key codes (0-255) everywhere; the virtual-key codes of window messages
// are translated with GetDirectInputKeyCode.
#include "engine/core/input/InputDeviceParams.h"
#include "engine/core/input/TouchAccel.h"
#include "platform/win32/Window.h"

#include <cstdint>
#include <vector>

namespace Engine {

class CApplication;
class CInputDevices;

class IKeyboardDevice
{
public:
    virtual ~IKeyboardDevice() = default;
    virtual bool Create(const CInputDeviceParams* params) = 0;
    virtual void Destroy() = 0;
    virtual void Acquire() = 0;
    virtual void Unacquire() = 0;
    // Fills 256 key flags (1 pressed, 0 released), indexed by key code.
    virtual bool GetState(uint8_t keys[256]) = 0;
    virtual void OnKeyDown(int /*key*/) {}
    virtual void OnKeyUp(int /*key*/) {}
};

class IMouseDevice
{
public:
    virtual ~IMouseDevice() = default;
    virtual bool Create(const CInputDeviceParams* params) = 0;
    virtual void Destroy() = 0;
    virtual void Acquire() = 0;
    virtual void Unacquire() = 0;
    // Given the current position and the area, reports the movement, the wheel movement and
    // the three button flags (left, right, middle).
    virtual bool GetState(int x, int y, int width, int height, int* moveX, int* moveY, int* wheelMove,
                          uint8_t buttons[3]) = 0;
    virtual void OnWheel(int /*delta*/) {}
    virtual void OnButtonUp(int /*button*/) {}
    virtual void OnButtonDown(int /*button*/) {}
    virtual void OnMove(int /*x*/, int /*y*/) {}
};

// One keyboard event: 1 key down, 2 key up (with the key code), 3 character.
struct SKeyEvent
{
    enum : int { KeyDown = 1, KeyUp = 2, Char = 3 };
    int type = 0;
    int key = 0;
    char16_t character = 0;
};

class CKeyboardState
{
public:
    explicit CKeyboardState(CInputDevices* holder) : m_holder(holder) {}

    // The keyboard poll: previous := current, then the device's state into current.
    // Without a device the flags stay as they are and the result is false.
    bool Update();
    // The key went down in this tick.
    bool IsKeyPressedNow(int key) const
    {
        return key >= 0 && key < 256 && current[key] != 0 && previous[key] == 0;
    }
    void AddEvent(int type, int key, char16_t character) { events.push_back(SKeyEvent{type, key, character}); }
    CInputDevices* GetHolder() const { return m_holder; }

    IKeyboardDevice* device = nullptr;
    uint8_t current[256] = {};
    uint8_t previous[256] = {};
    std::vector<SKeyEvent> events;

private:
    CInputDevices* m_holder;
};

class CMouseState
{
public:
    explicit CMouseState(CInputDevices* holder) : m_holder(holder) {}

    // The per-tick update: takes the device's movement, moves the position (kept inside the
    // area while confined) and records the movement actually applied. False without a device
    // or when the device could not be read (the position is then unchanged).
    bool Update();
    bool IsButtonPressedNow(int button) const
    {
        return button >= 0 && button < 3 && currentButtons[button] != 0 && previousButtons[button] == 0;
    }
    CInputDevices* GetHolder() const { return m_holder; }
    // A press that came and went while nobody read the buttons (the loading frames poll the
    // input but act on nothing): the next update reports the button down once more, so that
    // the press and its release reach whoever reads the buttons after.
    void KeepPress(int button)
    {
        if (button >= 0 && button < 3)
            m_keptPresses[button] = 1;
    }

    IMouseDevice* device = nullptr;
    int width = 0;
    int height = 0;
    // The window whose client coordinates the window-message mouse reports.
    Platform::WindowHandle window = 0;
    uint8_t currentButtons[3] = {};
    uint8_t previousButtons[3] = {};
    bool confine = true;
    int moveX = 0;
    int moveY = 0;
    int wheelMove = 0;
    int x = 0;
    int y = 0;
    int wheel = 0;

private:
    void ApplyKeptPresses();

    CInputDevices* m_holder;
    uint8_t m_keptPresses[3] = {};
};

struct STouchScreenState
{
    CInputDevices* holder = nullptr;
    CTouchScreen* device = nullptr;
    std::vector<STouch> events;
};

struct SAccelerometerState
{
    CInputDevices* holder = nullptr;
    CAccelerometer* device = nullptr;
    float reading[3] = {0.0f, 0.0f, 0.0f};
    int32_t extra[2] = {0, 0};
};

// The application's record of its input states. It owns the four state records; the
// devices are made and destroyed by the application.
class CInputDevices
{
public:
    explicit CInputDevices(CApplication* application);
    ~CInputDevices();
    CInputDevices(const CInputDevices&) = delete;
    CInputDevices& operator=(const CInputDevices&) = delete;

    // The DirectInput key code of a virtual-key code, -1 when the table has none.
    static int GetDirectInputKeyCode(int virtualKey);

    CApplication* GetApplication() const { return m_application; }
    CMouseState* GetMouse() const { return m_mouse; }
    CKeyboardState* GetKeyboard() const { return m_keyboard; }
    STouchScreenState* GetTouchScreen() const { return m_touch; }
    SAccelerometerState* GetAccelerometer() const { return m_accelerometer; }

    Platform::WindowHandle window = 0;
    int value = 0;
    uint8_t flag = 0;

private:
    CApplication* m_application;
    CMouseState* m_mouse;
    CKeyboardState* m_keyboard;
    STouchScreenState* m_touch;
    SAccelerometerState* m_accelerometer;
};

// Builds the virtual-key table; called once in the start-up order (the lookup also builds
// it on first use, so an early caller never sees an empty table).
void InitKeyMaps();

} // namespace Engine
