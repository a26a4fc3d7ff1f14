#pragma once
// CControlMessage: the record every control receives in its ProcessMessage, with the message
// types, and the two ways of delivering one: SendControlMessage (at once) and the senders of
// commands and notifications for the widgets.
#include <cstdint>

#include "engine/controls/BaseControl.h"

namespace Engine::Controls {

class CControlTimer;

enum EControlMessageType : int32_t
{
    MSG_TRACKING = 1,
    MSG_COMMAND = 7,
    MSG_NOTIFY = 8,
    MSG_TIMER = 9,
    MSG_CREATE = 10,
    MSG_DESTROY = 11,
    MSG_CHILD_CREATED = 12,
    MSG_MOUSE_MOVE = 14,
    MSG_NC_MOUSE_MOVE = 15,
    MSG_MOUSE_ENTER = 16,
    MSG_MOUSE_LEAVE = 17,
    MSG_LBUTTON_DOWN = 18,
    MSG_LBUTTON_UP = 19,
    MSG_RBUTTON_DOWN = 20,
    MSG_RBUTTON_UP = 21,
    MSG_MBUTTON_DOWN = 22,
    MSG_MBUTTON_UP = 23,
    MSG_NC_LBUTTON_DOWN = 24,
    MSG_NC_LBUTTON_UP = 25,
    MSG_NC_RBUTTON_DOWN = 26,
    MSG_NC_RBUTTON_UP = 27,
    MSG_NC_MBUTTON_DOWN = 28,
    MSG_NC_MBUTTON_UP = 29,
    MSG_KEY_DOWN = 31,
    MSG_KEY_UP = 32,
    MSG_CHAR = 33,
    MSG_CAPTURE_RELEASED = 34,
    MSG_CAPTURE_GAINED = 35,
    MSG_CANCEL_MODE = 36,
    MSG_KILL_FOCUS = 37,
    MSG_SET_FOCUS = 38,
    MSG_MENU_CLOSED = 39,
    MSG_SET_CURSOR = 40,
};

// Modifier bits of mouse and keyboard messages.
enum EModifier : int32_t
{
    MOD_SHIFT = 1,
    MOD_ALT = 2,
    MOD_CTRL = 4,
};

struct CControlMessage
{
    int32_t type = 0;
    // The type replaced by the tracking type while SendControlMessage substitutes it.
    int32_t savedType = 0;
    int32_t x = 0;
    int32_t y = 0;
    char16_t character = 0;
    int32_t keyCode = 0;
    int32_t modifiers = 0;
    int32_t hitCode = 0;
    int32_t notifyCode = 0;
    int32_t senderId = 0;
    int32_t commandId = 0;
    int32_t commandCode = 0;
    CControlTimer* timer = nullptr;
    weak_ptr<CBaseControl> control;
    weak_ptr<CBaseControl> extraControl;
    // The control a queued message is for.
    ref_ptr<CBaseControl> target;
};

// Delivers the record to the target at once and returns its answer. The target is held for
// the whole delivery, so a control that destroys itself (or its dialog) while it handles the
// message stays valid until its handling has returned.
bool SendControlMessage(CControlMessage& message, CBaseControl* target);
// Message 7 to the target: command id = the sender's id, code, control = the sender.
bool SendCommand(CBaseControl* target, CBaseControl* sender, int32_t code);
// Message 8 to the target: sender id, notification code, control = sender, extra control.
bool SendNotification(CBaseControl* target, CBaseControl* sender, int32_t code, CBaseControl* extra);

} // namespace Engine::Controls
