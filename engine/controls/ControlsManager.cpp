/*
 * Turns polled keyboard and mouse state into control messages, tracks which control holds focus,
 * hover and capture, runs timers and the caret blink, and draws the control tree. ProcessInput
 * takes a snapshot, routes it and then empties the queue. Key, button and move messages wait in
 * that queue, while focus, hover, capture, cursor and timer messages are sent at once, so their
 * handlers can change the tree or the capture in the middle of routing. For this reason controls
 * are held by reference across sends and the capture is read again after them. Init must run
 * before input, updates or drawing have any effect on controls.
 */
#include "engine/controls/ControlsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/text/Utf8.h"
#include "engine/graphics/Graphics.h"

namespace Engine::Controls {

namespace {

// Indexed by ESystemColor and packed 0xAABBGGRR, so the order of the entries matters. Index 2, the
// active caption, is 0xFF6A240A: opaque, with red 0x0A, green 0x24 and blue 0x6A.
constexpr uint32_t kSystemColors[CControlsManager::kSystemColorCount] = {
    0xFFC8D0D4u, 0xFFA56E3Au, 0xFF6A240Au, 0xFF808080u, 0xFFC8D0D4u, 0xFFFFFFFFu, 0xFF000000u,
    0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFC8D0D4u, 0xFFC8D0D4u, 0xFF808080u, 0xFF6A240Au,
    0xFFFFFFFFu, 0xFFC8D0D4u, 0xFF808080u, 0xFF808080u, 0xFF000000u, 0xFFC8D0D4u, 0xFFFFFFFFu,
    0xFF404040u, 0xFFC8D0D4u, 0xFF000000u, 0xFFE1FFFFu, 0xFFB5B5B5u, 0xFF800000u, 0xFFF0CAA6u,
};
constexpr int32_t kMetrics[CControlsManager::kMetricCount] = {16, 16, 16, 20, 20, 10};

// The layouts' design size, the desktop of a manager without a graphics object.
constexpr int32_t kDefaultWidth = 1024;
constexpr int32_t kDefaultHeight = 768;

} // namespace

// The answer is true even for messages the desktop does nothing with. As the root it is the last
// stop of the cursor walk in RouteCursor, so the arrow comes back when no control on the way up
// has answered.
bool CDesktop::ProcessMessage(CControlMessage& message)
{
    if (message.type == MSG_SET_CURSOR && GetManager())
        GetManager()->SetCursor(CControlsManager::CURSOR_ARROW);
    return true;
}

CControlsManager::CControlsManager()
    : m_drawing(std::make_unique<CControlsDrawing>(this)),
      m_drawContext(std::make_unique<CControlsDrawContext>(nullptr))
{
}

CControlsManager::~CControlsManager()
{
    // The desktop goes first, while the timers, the queue and the drawing objects still exist for
    // controls that are being torn down.
    if (m_desktop && m_desktop->GetRefCount() > 0)
        m_desktop->Destroy();
    // Timers hold references to their owners, so they are dropped before the manager lets go of
    // the desktop.
    m_timers.clear();
    m_queue.clear();
    m_desktop = nullptr;
    m_drawContext.reset();
    m_drawing.reset();
}

bool CControlsManager::Init(Graphics::CGraphics* graphics, CInputDevices* input)
{
    m_graphics = graphics;
    m_input = input;
    // Without a graphics object the context made in the constructor stays; it has no device and
    // draws nothing.
    if (graphics)
        m_drawContext = std::make_unique<CControlsDrawContext>(graphics);
    ref_ptr<CBaseControl> desktop(new CDesktop);
    m_desktop = desktop;
    m_focus = desktop.Get();
    m_modal = nullptr;
    int32_t width = kDefaultWidth, height = kDefaultHeight;
    if (graphics) {
        width = graphics->GetCurrentMode().width;
        height = graphics->GetCurrentMode().height;
    }
    desktop->Create(this, nullptr, 0, 0, width, height, CString(), STYLE_VISIBLE, -1);
    // Init overwrites the whole colour and metric tables, so colours given through SetSystemColor
    // must be set after it.
    std::copy(std::begin(kSystemColors), std::end(kSystemColors), m_systemColors);
    std::copy(std::begin(kMetrics), std::end(kMetrics), m_metrics);
    m_repeatDelay = 0.5;
    m_repeatInterval = 0.04;
    m_blinkPeriod = 0.4;
    m_caretColor = 0xFF000000u;
    m_captionHeight = 18;
    return true;
}

void CControlsManager::SetPointerTransform(const float transform[6])
{
    // Exactly six floats are read, two rows of three: the first row gives x, the second y.
    // TakeSnapshot applies them, so a change shows from the next ProcessInput on.
    std::copy(transform, transform + 6, m_pointerTransform);
}

// --- Input --------------------------------------------------------------------------------------

void CControlsManager::ProcessInput()
{
    if (!m_input)
        return;
    TakeSnapshot();
    RouteKeyboard();
    // Held by reference for the whole tick, since the focus and hover messages sent during routing
    // may remove the control from the tree.
    ref_ptr<CBaseControl> under = m_desktop ? m_desktop->ChildFromPoint(m_snapshot.x, m_snapshot.y) : nullptr;
    // With no control under the pointer no mouse message is queued, not even for a control that
    // has the capture.
    if (under)
        RouteMouse(under.Get());
    RouteCursor(under.Get());
    DeliverQueue();
}

void CControlsManager::TakeSnapshot()
{
    const CKeyboardState* keyboard = m_input->GetKeyboard();
    const CMouseState* mouse = m_input->GetMouse();
    std::copy(std::begin(keyboard->current), std::end(keyboard->current), m_snapshot.keys);
    for (int i = 0; i < 3; ++i) {
        // The former state is that of the last snapshot, not of the device, so each change is
        // reported in one tick only. A button that goes down and up again between two snapshots
        // leaves no trace.
        m_snapshot.previousButtons[i] = m_snapshot.buttons[i];
        m_snapshot.buttons[i] = mouse->currentButtons[i];
        m_snapshot.pressed[i] = !m_snapshot.previousButtons[i] && m_snapshot.buttons[i];
        m_snapshot.released[i] = m_snapshot.previousButtons[i] && !m_snapshot.buttons[i];
    }
    const float* t = m_pointerTransform;
    auto map = [t](float px, float py, int32_t& x, int32_t& y) {
        // Adding 0.5 and taking the floor rounds to the nearest pixel, halves upward, on both
        // sides of zero: 1.5 becomes 2 and -1.5 becomes -1. A bare cast would cut toward zero
        // instead.
        x = int32_t(std::floor(t[0] * px + t[1] * py + t[2] + 0.5f));
        y = int32_t(std::floor(t[3] * px + t[4] * py + t[5] + 0.5f));
    };
    map(float(mouse->x), float(mouse->y), m_snapshot.x, m_snapshot.y);
    // The former position is mapped by the same transform, so the movement is in desktop pixels.
    // At a scale of 0.5, a pointer going from 101 to 102 maps to 51 both times; the movement is 0
    // and RouteMouse queues no move.
    map(float(mouse->x - mouse->moveX), float(mouse->y - mouse->moveY), m_snapshot.previousX, m_snapshot.previousY);
    m_snapshot.moveX = m_snapshot.x - m_snapshot.previousX;
    m_snapshot.moveY = m_snapshot.y - m_snapshot.previousY;
}

int32_t CControlsManager::GetModifiers() const
{
    const uint8_t* k = m_snapshot.keys;
    int32_t modifiers = 0;
    // Either of the two keys of a modifier sets its flag.
    if (k[0x2A] || k[0x36])
        modifiers |= MOD_SHIFT;
    if (k[0x38] || k[0xB8])
        modifiers |= MOD_ALT;
    if (k[0x1D] || k[0x9D])
        modifiers |= MOD_CTRL;
    return modifiers;
}

bool CControlsManager::InsideModal(const CBaseControl* control) const
{
    // Without a live modal control everything counts as inside. With one, the control passed in
    // must not be null.
    CBaseControl* modal = GetModalControl();
    return !modal || control->IsChildOf(modal);
}

CBaseControl* CControlsManager::FindKeyboardTarget() const
{
    CBaseControl* focus = GetFocusControl();
    CBaseControl* capture = GetCaptureControl();
    if (!focus)
        return capture;
    // The capture wins over the focus and is not checked against the modal control; only the focus
    // is.
    if (capture)
        return capture;
    return InsideModal(focus) ? focus : nullptr;
}

void CControlsManager::RouteKeyboard()
{
    CBaseControl* target = FindKeyboardTarget();
    if (!target)
        return;
    CKeyboardState* keyboard = m_input->GetKeyboard();
    // Read once from the snapshot, so all key events of one tick carry the same modifiers,
    // whatever was held when each was typed.
    const int32_t modifiers = GetModifiers();
    // The queue delivers the record queued last first: the events are queued from the last
    // one, so that they arrive in the order they were typed (several characters of one tick,
    // or the two halves of a character outside the basic plane, would otherwise arrive
    // reversed). They still arrive after the pointer's messages, which are queued later.
    for (auto it = keyboard->events.rbegin(); it != keyboard->events.rend(); ++it) {
        const SKeyEvent& event = *it;
        CControlMessage message;
        switch (event.type) {
        case SKeyEvent::KeyDown:
            message.type = MSG_KEY_DOWN;
            message.keyCode = event.key;
            break;
        case SKeyEvent::KeyUp:
            message.type = MSG_KEY_UP;
            message.keyCode = event.key;
            break;
        case SKeyEvent::Char:
            message.type = MSG_CHAR;
            message.character = event.character;
            break;
        default: continue;
        }
        message.modifiers = modifiers;
        PostControlMessage(message, target);
    }
    // Emptied here so that the next tick does not post the same events again.
    keyboard->events.clear();
}

void CControlsManager::QueueMouse(int32_t type, CBaseControl* target, int32_t x, int32_t y, int32_t hitCode)
{
    CControlMessage message;
    message.type = type;
    message.x = x;
    message.y = y;
    message.hitCode = hitCode;
    message.modifiers = GetModifiers();
    PostControlMessage(message, target);
}

void CControlsManager::RouteMouse(CBaseControl* under)
{
    ref_ptr<CBaseControl> capture(GetCaptureControl());
    // Outside the modal control the pointer has no effect at all: the hover stays as it was and no
    // press can move the focus.
    if (!capture && !InsideModal(under))
        return;
    // During a capture only the capturing control can be hovered; over any other control the hover
    // is cleared.
    SetHoverControl(capture ? (under == capture.Get() ? under : nullptr) : under);
    // The hover messages just sent may have changed the capture.
    capture = GetCaptureControl();
    const int32_t px = m_snapshot.x, py = m_snapshot.y;

    // Releases.
    const bool anyReleased = m_snapshot.released[0] || m_snapshot.released[1] || m_snapshot.released[2];
    // Without a capture, a release reaches only the focused control. If the button went down on
    // one control, which took the focus, and comes up over another, nothing is queued.
    if (anyReleased && (capture || GetFocusControl() == under)) {
        CBaseControl* target = capture ? capture.Get() : under;
        const SControlRect screen = target->GetScreenRect();
        const bool client = capture || target->GetScreenClientRect().Contains(px, py);
        const int32_t hit = target->HitTestFrame(px - screen.left, py - screen.top);
        static const int32_t kClient[3] = {MSG_LBUTTON_UP, MSG_RBUTTON_UP, MSG_MBUTTON_UP};
        static const int32_t kFrame[3] = {MSG_NC_LBUTTON_UP, MSG_NC_RBUTTON_UP, MSG_NC_MBUTTON_UP};
        for (int i = 0; i < 3; ++i)
            if (m_snapshot.released[i])
                QueueMouse(client ? kClient[i] : kFrame[i], target, px - screen.left, py - screen.top, hit);
    }

    // Presses: the pressed control takes the focus first.
    const bool anyPressed = m_snapshot.pressed[0] || m_snapshot.pressed[1] || m_snapshot.pressed[2];
    if (anyPressed) {
        ref_ptr<CBaseControl> target(under);
        if (GetFocusControl() != under)
            SetFocus(under);
        // The focus messages may have set or released the capture, which decides below between
        // client and frame messages.
        capture = GetCaptureControl();
        const SControlRect screen = target->GetScreenRect();
        const SControlRect clientRect = target->GetScreenClientRect();
        const bool client = target.Get() == capture.Get() || clientRect.Contains(px, py);
        const int32_t hit = target->HitTestFrame(px - screen.left, py - screen.top);
        static const int32_t kClient[3] = {MSG_LBUTTON_DOWN, MSG_RBUTTON_DOWN, MSG_MBUTTON_DOWN};
        static const int32_t kFrame[3] = {MSG_NC_LBUTTON_DOWN, MSG_NC_RBUTTON_DOWN, MSG_NC_MBUTTON_DOWN};
        for (int i = 0; i < 3; ++i) {
            if (!m_snapshot.pressed[i])
                continue;
            // Client messages count from the client area, frame messages from the whole control.
            // With the control at x 100, its client area at 104 and the pointer at 110, a client
            // press carries 6 and a frame press 10.
            if (client)
                QueueMouse(kClient[i], target.Get(), px - clientRect.left, py - clientRect.top, hit);
            else
                QueueMouse(kFrame[i], target.Get(), px - screen.left, py - screen.top, hit);
        }
    }

    // The move.
    if (m_snapshot.moveX != 0 || m_snapshot.moveY != 0) {
        // Unlike a press, which goes to the control under the pointer, a move goes to the
        // capturing control when there is one.
        CBaseControl* target = capture ? capture.Get() : under;
        const SControlRect screen = target->GetScreenRect();
        const SControlRect clientRect = target->GetScreenClientRect();
        const bool client = capture || clientRect.Contains(px, py);
        const int32_t hit = target->HitTestFrame(px - screen.left, py - screen.top);
        if (client)
            QueueMouse(MSG_MOUSE_MOVE, target, px - clientRect.left, py - clientRect.top, hit);
        else
            QueueMouse(MSG_NC_MOUSE_MOVE, target, px - screen.left, py - screen.top, hit);
    }
}

void CControlsManager::RouteCursor(CBaseControl* under)
{
    CBaseControl* modal = GetModalControl();
    // Asks the control under the pointer, then its parents, until one answers. Invisible controls
    // are passed over. The walk stops on leaving the modal control, and the cursor then stays as
    // it is.
    for (ref_ptr<CBaseControl> c(under); c; c = c->GetParent()) {
        if (modal && !c->IsChildOf(modal))
            break;
        if (!c->IsVisible(true))
            continue;
        CControlMessage message;
        message.type = MSG_SET_CURSOR;
        if (SendControlMessage(message, c.Get()))
            break;
    }
}

void CControlsManager::PostControlMessage(const CControlMessage& message, CBaseControl* target)
{
    m_queue.push_back(message);
    m_queue.back().target = target;
}

void CControlsManager::DeliverQueue()
{
    // Runs until the queue is empty, including what handlers post meanwhile. With A and B queued,
    // B goes first; if it posts C, C is delivered before A.
    while (!m_queue.empty()) {
        // Copied out first: delivering may queue new records into the same storage.
        CControlMessage message = std::move(m_queue.back());
        m_queue.pop_back();
        ref_ptr<CBaseControl> target = message.target;
        // The target may have been destroyed since the record was queued; such records are
        // dropped.
        if (target && target->GetRefCount() > 0)
            SendControlMessage(message, target.Get());
    }
}

// --- Focus, hover, capture ------------------------------------------------------------------------

bool CControlsManager::SetFocus(CBaseControl* control)
{
    ref_ptr<CBaseControl> former(GetFocusControl());
    ref_ptr<CBaseControl> wanted(control && control->GetRefCount() > 0 ? control : nullptr);
    if (former.Get() == wanted.Get())
        return false;
    if (former) {
        CControlMessage kill;
        kill.type = MSG_KILL_FOCUS;
        kill.control = wanted.Get();
        // The focused control can refuse to give up the focus; nothing has changed yet at that
        // point.
        if (!SendControlMessage(kill, former.Get()))
            return false;
    }
    if (!wanted) {
        m_focus = nullptr;
        return true;
    }
    CControlMessage set;
    set.type = MSG_SET_FOCUS;
    set.control = wanted.Get();
    if (SendControlMessage(set, wanted.Get())) {
        // The focus goes to the control the message holds after delivery, or to none if that one
        // is no longer alive. Until here m_focus still names the former control, so handlers of
        // both messages see it as focused.
        m_focus = set.control.IsAlive() ? set.control.Get() : nullptr;
        return true;
    }
    // The new control refused. The former one has already been told it lost the focus, so it is
    // told that it has it again; m_focus was never changed.
    if (former && former->GetRefCount() > 0) {
        CControlMessage back;
        back.type = MSG_SET_FOCUS;
        back.control = former.Get();
        SendControlMessage(back, former.Get());
    }
    return false;
}

// The common change of the hover and the capture control: the old one (when alive) hears
// `leaveType` with the new one, the new one (when alive) takes the slot and hears `enterType`
// with itself.
void CControlsManager::ChangeControl(weak_ptr<CBaseControl>& slot, CBaseControl* control, int32_t leaveType,
                                     int32_t enterType)
{
    ref_ptr<CBaseControl> old(Live(slot));
    if (old.Get() == control)
        return;
    ref_ptr<CBaseControl> next(control && control->GetRefCount() > 0 ? control : nullptr);
    if (old) {
        CControlMessage leave;
        leave.type = leaveType;
        leave.control = next.Get();
        SendControlMessage(leave, old.Get());
    }
    if (next) {
        // Set before the enter message, so that its handler already finds the new control in the
        // slot.
        slot = next.Get();
        CControlMessage enter;
        enter.type = enterType;
        enter.control = next.Get();
        SendControlMessage(enter, next.Get());
    }
    // Clears the slot when there is no new control, and otherwise puts the new one back if the
    // enter handler changed the slot.
    slot = next.Get();
}

void CControlsManager::SetHoverControl(CBaseControl* control)
{
    ChangeControl(m_hover, control, MSG_MOUSE_LEAVE, MSG_MOUSE_ENTER);
}

void CControlsManager::SetCaptureControl(CBaseControl* control)
{
    ChangeControl(m_capture, control, MSG_CAPTURE_RELEASED, MSG_CAPTURE_GAINED);
}

ref_ptr<CBaseControl> CControlsManager::ControlFromPoint(int32_t x, int32_t y)
{
    return m_desktop ? m_desktop->ChildFromPoint(x, y) : nullptr;
}

// --- Steps, timers ------------------------------------------------------------------------------

void CControlsManager::Update(double time, double step)
{
    // RestartBlink knows no time, so it only leaves a request, and the period starts at the next
    // update.
    if (m_restartBlink) {
        m_restartBlink = false;
        m_blinkStart = time;
    }
    // The caret shows for the first 67% of each period. With 0.4 seconds that is 0.268: at 0.5
    // seconds after the start the remainder is 0.1 and it shows, at 0.7 it is 0.3 and it is
    // hidden.
    if (GetCaretControl())
        m_blinkPhase = std::fmod(time - m_blinkStart, m_blinkPeriod) <= m_blinkPeriod * 0.67;
    // Timers run before the queue is delivered, so whatever their ticks post arrives in this same
    // update, ahead of UpdateTree.
    UpdateTimers(time);
    DeliverQueue();
    if (ref_ptr<CBaseControl> desktop = m_desktop)
        desktop->UpdateTree(time, step);
}

void CControlsManager::UpdateTimers(double time)
{
    // By index, each timer held: a tick may create or kill timers.
    for (size_t i = 0; i < m_timers.size(); ++i) {
        ref_ptr<CControlTimer> timer = m_timers[i];
        // A last time of 0 marks a timer that has not started. Its first pass only notes the time,
        // so the first tick comes a full interval later.
        if (timer->GetLastTime() == 0.0) {
            timer->SetLastTime(time);
            continue;
        }
        // Missed ticks are not made up. With an interval of 0.1 and a last time of 1.0, an update
        // at 1.35 sends one tick, and the next is due at 1.45.
        if (time >= timer->GetLastTime() + timer->GetInterval()) {
            timer->SetLastTime(time);
            CControlMessage tick;
            tick.type = MSG_TIMER;
            tick.timer = timer.Get();
            SendControlMessage(tick, timer->GetOwner());
        }
    }
}

ref_ptr<CControlTimer> CControlsManager::CreateTimer(CBaseControl* owner, double interval)
{
    ref_ptr<CControlTimer> timer(new CControlTimer(this, owner, interval));
    // The list keeps the timer running even if the caller drops the returned reference. As the
    // timer holds its owner, the owner too is held until KillTimer.
    m_timers.push_back(timer);
    return timer;
}

void CControlsManager::KillTimer(CControlTimer* timer)
{
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [timer](const ref_ptr<CControlTimer>& t) { return t.Get() == timer; });
    // A timer that is not in the list, or null, is ignored, so killing one twice does no harm.
    if (it != m_timers.end())
        m_timers.erase(it);
}

// --- Allowed characters ---------------------------------------------------------------------------

void CControlsManager::SetEditAllowedCharacters(const CString& text)
{
    const CWideString wide = UTF8ToWide(text);
    // The new text replaces the former set. An empty text leaves the set empty, which
    // IsEditCharAllowed takes as no restriction.
    m_allowedCharacters.clear();
    for (int i = 0; i < wide.GetLength(); ++i)
        m_allowedCharacters.insert(wide.c_str()[i]);
}

bool CControlsManager::IsEditCharAllowed(char16_t character) const
{
    return m_allowedCharacters.empty() || m_allowedCharacters.count(character) != 0;
}

// --- Drawing ------------------------------------------------------------------------------------

void CControlsManager::EndLookingWalk()
{
    // The decrement has to stay first in the condition: behind the test for an empty list it would
    // be skipped whenever nothing was kept, and the walk count would never return to 0.
    if (--m_lookingWalks > 0 || m_keptForWalk.empty())
        return;
    // Freed outside the list: a control's destruction may take another walk.
    std::vector<ref_ptr<CBaseControl>> kept;
    // After the swap, a walk started by a destructor finds an empty list to add to and to free
    // from.
    kept.swap(m_keptForWalk);
    kept.clear();
}

void CControlsManager::DrawControls(CBaseControl* control, CBaseControl* excluded)
{
    ref_ptr<CBaseControl> desktop = m_desktop;
    if (!desktop || desktop->GetRefCount() <= 0)
        return;
    ref_ptr<CBaseControl> held(control);
    if (control && !control->HasStyle(STYLE_VISIBLE))
        return;
    if (control) {
        // Drawing starts at the desktop even for a single control. The draw pass is taken from the
        // desktop and given to the control, and its siblings are marked to be skipped.
        desktop->SetDrawPass(false);
        control->SetDrawPass(true);
        // Marking the siblings calls nothing that could change the tree: no reference is
        // taken per sibling (this runs for every control drawn on its own, every frame).
        if (CBaseControl* parent = control->GetParentPtr())
            for (size_t i = 0; i < parent->GetChildCount(); ++i)
                if (CBaseControl* sibling = parent->GetChildPtr(i); sibling != control)
                    sibling->SetSkip(true);
    } else {
        desktop->SetDrawPass(true);
    }
    // Works with or without a chosen control, so the whole tree can be drawn with one control left
    // out.
    if (excluded && excluded->GetRefCount() > 0)
        excluded->SetSkip(true);
    CControlsDrawContext& context = *m_drawContext;
    context.Reset(desktop->GetWindowRect());
    desktop->Draw(context);
    // The context only queues its primitives; without the flush some could still be waiting when
    // the caller draws over them.
    context.Flush();
}

} // namespace Engine::Controls
