#pragma once
// Keyboard and mouse fed by the window messages that the window procedure receives.
//
// Both devices are buffered: the messages are kept in the order they came and each poll applies
// them only up to the next change that the poll's reader could otherwise miss. A game that
// draws 15 frames a second polls once a frame, and a quick click (press and release) or a key
// tapped between two polls would leave the state as it was. So:
// - the mouse's poll applies the queued messages up to and including the first button that
//   changes (a press or a release); the moves, wheel steps and changes after it wait for the
//   next poll. A press and release within one frame thus read as pressed in one poll and
//   released in the next, each at the position the pointer had when it happened; moves between
//   two button changes arrive summed, in their order around the changes.
// - the keyboard's poll applies to each key its first waiting change; the key's later changes
//   wait for the next poll, folded into the one change (if any) that leads to its last state. A
//   tapped key then reads down in one poll and up in the next (a key tapped twice within one
//   frame reads as one tap), while the other keys (a modifier pressed meanwhile) are never held
//   back. A repeated key-down of a held key (the system's auto-repeat) is no change.
// The mouse's position is the one its move messages give, confined or not: each press then lands
// where it was made, and the system cursor as the display reports it may lag behind (an X server
// fed by synthetic input never updates it). Unconfined, the system cursor is read only until
// the first move message has come.
// The queues hold only what is still to be applied: consecutive moves are merged as they come,
// and a queue that still grows past its bound (no poll for a long time) applies its oldest
// messages at once.
#include "engine/core/input/InputDevices.h"

#include <cstddef>
#include <deque>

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

    // Key messages not yet applied by a poll.
    size_t GetPendingCount() const { return m_pending.size(); }

    // The most messages kept waiting; past it the oldest is applied at once.
    static constexpr size_t kMaxPending = 512;

private:
    struct SKeyChange
    {
        uint8_t key;
        uint8_t down;
    };
    void Queue(int key, bool down);

    uint8_t m_keys[256] = {};
    std::deque<SKeyChange> m_pending;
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

    // Pointer messages not yet applied by a poll.
    size_t GetPendingCount() const { return m_pending.size(); }

    static constexpr size_t kMaxPending = 512;

private:
    struct SPointerEvent
    {
        enum Type : uint8_t { Move, Down, Up, Wheel };
        Type type;
        int a; // x, the button or the wheel delta
        int b; // y
    };
    void Queue(const SPointerEvent& event);
    // Applies one message to the device's state; true when a button changed.
    bool Apply(const SPointerEvent& event);

    CMouseState* m_state;
    int m_wheel = 0;
    uint8_t m_buttons[3] = {};
    int m_x = 0;
    int m_y = 0;
    bool m_hasPosition = false; // a move message has come
    std::deque<SPointerEvent> m_pending;
};

} // namespace Engine
