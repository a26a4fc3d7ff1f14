#pragma once
// The DirectInput keyboard and mouse, and the shared loading of "dinput.dll".
#include "engine/core/input/InputDevices.h"
#include "platform/dinput/DInput.h"

namespace Engine {

// Loads "dinput.dll" and makes the DirectInput object once; each successful call adds one
// user. Writes the log lines of each step; false on failure.
bool LoadDInput();
// Drops one user; the last one releases the DirectInput object and frees the library.
void ReleaseDInput();
// The shared DirectInput object while at least one user holds it.
Platform::DInput::IDirectInput* GetDirectInput();
int GetDInputUserCount();

class CDirectInputKeyboard : public IKeyboardDevice
{
public:
    ~CDirectInputKeyboard() override;
    // Needs a CDirectInputKeyboardParams record.
    bool Create(const CInputDeviceParams* params) override;
    void Destroy() override;
    void Acquire() override;
    void Unacquire() override;
    bool GetState(uint8_t keys[256]) override;

private:
    Platform::DInput::IDirectInputDevice* m_device = nullptr;
    bool m_usesDInput = false;
};

class CDirectInputMouse : public IMouseDevice
{
public:
    explicit CDirectInputMouse(CMouseState* state) : m_state(state) {}
    ~CDirectInputMouse() override;
    // Needs a CDirectInputMouseParams record.
    bool Create(const CInputDeviceParams* params) override;
    void Destroy() override;
    void Acquire() override;
    void Unacquire() override;
    bool GetState(int x, int y, int width, int height, int* moveX, int* moveY, int* wheelMove,
                  uint8_t buttons[3]) override;

private:
    CMouseState* m_state;
    Platform::DInput::IDirectInputDevice* m_device = nullptr;
    bool m_usesDInput = false;
};

} // namespace Engine
