#include "engine/core/input/MessageDevices.h"

#include "platform/win32/Cursor.h"

#include <cstring>

namespace Engine {

bool CMessageKeyboard::GetState(uint8_t keys[256])
{
    std::memcpy(keys, m_keys, sizeof m_keys);
    return true;
}

void CMessageKeyboard::OnKeyDown(int key)
{
    if (key >= 0 && key <= 255)
        m_keys[key] = 1;
}

void CMessageKeyboard::OnKeyUp(int key)
{
    if (key >= 0 && key <= 255)
        m_keys[key] = 0;
}

bool CMessageMouse::GetState(int x, int y, int /*width*/, int /*height*/, int* moveX, int* moveY, int* wheelMove,
                             uint8_t buttons[3])
{
    *wheelMove = m_wheel;
    m_wheel = 0;
    std::memcpy(buttons, m_buttons, sizeof m_buttons);
    if (m_state != nullptr && m_state->confine) {
        *moveX = m_x - x;
        *moveY = m_y - y;
        return true;
    }
    // Unconfined: follow the system cursor, in the client coordinates of the window.
    Platform::Point cursor;
    Platform::GetCursorPos(&cursor);
    if (m_state != nullptr && m_state->window != 0 && Platform::IsWindow(m_state->window))
        Platform::ScreenToClient(m_state->window, &cursor);
    *moveX = cursor.x - x;
    *moveY = cursor.y - y;
    return true;
}

void CMessageMouse::OnWheel(int delta)
{
    m_wheel += delta;
}

void CMessageMouse::OnButtonUp(int button)
{
    if (button >= 0 && button <= 2)
        m_buttons[button] = 0;
}

void CMessageMouse::OnButtonDown(int button)
{
    if (button >= 0 && button <= 2)
        m_buttons[button] = 1;
}

void CMessageMouse::OnMove(int x, int y)
{
    if (m_state != nullptr && m_state->confine) {
        m_x = x;
        m_y = y;
    }
}

} // namespace Engine
