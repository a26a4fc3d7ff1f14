/*
 * Buffers window messages for the keyboard and mouse and releases them poll by poll. The On
 * handlers only queue events in m_pending; GetState applies them to the stored state and copies
 * that out. A keyboard poll empties its queue, then puts back at most one change per key, while a
 * mouse poll stops after a button change and leaves the rest queued. Nothing here locks the
 * queues, so handlers and polls must not overlap.
 */
#include "engine/core/input/MessageDevices.h"

#include "platform/win32/Cursor.h"

#include <cstring>

namespace Engine {

// --- Keyboard --------------------------------------------------------------------------

bool CMessageKeyboard::GetState(uint8_t keys[256])
{
    // Each key takes its first waiting change; what waits after it folds into the one change
    // (if any) that still leads to the key's last state.
    uint8_t changed[256] = {};
    uint8_t last[256] = {};
    uint8_t folded[256] = {};
    for (const SKeyChange& change : m_pending) {
        if (!changed[change.key]) {
            // A change equal to the current state is dropped without marking the key, so an
            // auto-repeated down ahead of a release does not use up the key's one change for this
            // poll.
            if (m_keys[change.key] != change.down) {
                m_keys[change.key] = change.down;
                changed[change.key] = 1;
            }
            continue;
        }
        // For a key that is up, waiting down, up, down leaves last at 1, equal to the applied
        // state, so nothing is queued again; down, up leaves 0 and one release waits.
        last[change.key] = change.down;
        folded[change.key] = 1;
    }
    m_pending.clear();
    for (int key = 0; key < 256; ++key)
        if (folded[key] && last[key] != m_keys[key])
            m_pending.push_back(SKeyChange{static_cast<uint8_t>(key), last[key]});
    std::memcpy(keys, m_keys, sizeof m_keys);
    return true;
}

void CMessageKeyboard::Queue(int key, bool down)
{
    if (key < 0 || key > 255)
        return;
    // The oldest change is applied first, so the state still ends where the newest one leads.
    if (m_pending.size() >= kMaxPending) {
        m_keys[m_pending.front().key] = m_pending.front().down;
        m_pending.pop_front();
    }
    m_pending.push_back(SKeyChange{static_cast<uint8_t>(key), static_cast<uint8_t>(down ? 1 : 0)});
}

void CMessageKeyboard::OnKeyDown(int key)
{
    Queue(key, true);
}

void CMessageKeyboard::OnKeyUp(int key)
{
    Queue(key, false);
}

// --- Mouse -----------------------------------------------------------------------------

bool CMessageMouse::Apply(const SPointerEvent& event)
{
    switch (event.type) {
    case SPointerEvent::Move:
        m_x = event.a;
        m_y = event.b;
        m_hasPosition = true;
        return false;
    case SPointerEvent::Wheel:
        m_wheel += event.a;
        return false;
    case SPointerEvent::Down:
    case SPointerEvent::Up: {
        const uint8_t down = event.type == SPointerEvent::Down ? 1 : 0;
        // A repeated press or release returns false and so does not end the poll loop. The index
        // relies on OnButtonDown and OnButtonUp queueing only 0 to 2.
        if (m_buttons[event.a] == down)
            return false;
        m_buttons[event.a] = down;
        return true;
    }
    }
    return false;
}

bool CMessageMouse::GetState(int x, int y, int /*width*/, int /*height*/, int* moveX, int* moveY, int* wheelMove,
                             uint8_t buttons[3])
{
    // The queue up to and including the first button change.
    while (!m_pending.empty()) {
        // With move to x 10, press, move to x 20, release waiting, this poll ends pressed at 10
        // and the next released at 20.
        const SPointerEvent event = m_pending.front();
        m_pending.pop_front();
        if (Apply(event))
            break;
    }
    *wheelMove = m_wheel;
    m_wheel = 0;
    std::memcpy(buttons, m_buttons, sizeof m_buttons);
    if ((m_state != nullptr && m_state->confine) || m_hasPosition) {
        *moveX = m_x - x;
        *moveY = m_y - y;
        return true;
    }
    // Unconfined, before the pointer has moved over the window: the system cursor, in the
    // client coordinates of the window.
    Platform::Point cursor;
    Platform::GetCursorPos(&cursor);
    if (m_state != nullptr && m_state->window != 0 && Platform::IsWindow(m_state->window))
        Platform::ScreenToClient(m_state->window, &cursor);
    *moveX = cursor.x - x;
    *moveY = cursor.y - y;
    return true;
}

void CMessageMouse::Queue(const SPointerEvent& event)
{
    // Moves in a row end where the last one ends.
    if (event.type == SPointerEvent::Move && !m_pending.empty() && m_pending.back().type == SPointerEvent::Move) {
        // Only the newest entry is merged, so a move never crosses a button change and a press
        // keeps its position.
        m_pending.back() = event;
        return;
    }
    if (m_pending.size() >= kMaxPending) {
        Apply(m_pending.front());
        m_pending.pop_front();
    }
    m_pending.push_back(event);
}

void CMessageMouse::OnWheel(int delta)
{
    Queue(SPointerEvent{SPointerEvent::Wheel, delta, 0});
}

void CMessageMouse::OnButtonUp(int button)
{
    if (button >= 0 && button <= 2)
        Queue(SPointerEvent{SPointerEvent::Up, button, 0});
}

void CMessageMouse::OnButtonDown(int button)
{
    if (button >= 0 && button <= 2)
        Queue(SPointerEvent{SPointerEvent::Down, button, 0});
}

void CMessageMouse::OnMove(int x, int y)
{
    Queue(SPointerEvent{SPointerEvent::Move, x, y});
}

} // namespace Engine
