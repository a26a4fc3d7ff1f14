#pragma once
// Keyboard and mouse fed by the window messages that the window procedure receives.
#include "engine/core/input/InputDevices.h"

namespace Engine {

class CMessageKeyboard : public IKeyboardDevice
{
public:
    bool Create(const CInputDeviceParams* /*params*/) override { return true; }
    void Destroy() override {}
    void Acquire() override {}
    void Unacquire() override {}
    bool GetState(uint8_t keys[256]) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;

private:
    uint8_t m_keys[256] = {};
};

class CMessageMouse : public IMouseDevice
{
public:
    explicit CMessageMouse(CMouseState* state) : m_state(state) {}
    bool Create(const CInputDeviceParams* /*params*/) override { return true; }
    void Destroy() override {}
    void Acquire() override {}
    void Unacquire() override {}
    bool GetState(int x, int y, int width, int height, int* moveX, int* moveY, int* wheelMove,
                  uint8_t buttons[3]) override;
    void OnWheel(int delta) override;
    void OnButtonUp(int button) override;
    void OnButtonDown(int button) override;
    void OnMove(int x, int y) override;

private:
    CMouseState* m_state;
    int m_wheel = 0;
    uint8_t m_buttons[3] = {};
    int m_x = 0;
    int m_y = 0;
};

} // namespace Engine
