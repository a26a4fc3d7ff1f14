/*
 * Moves the keyboard focus among the direct children of a dialog and draws the dialog behind them.
 * ProcessMessage turns Tab, the arrows and child creation into focus changes, and hands Enter to
 * the default button. Tab order is child order: StepChild moves by one child, WalkTabStops repeats
 * that until it meets a tab stop, and the default button search is built on the same walk. The
 * arrow keys compare window rectangles instead. No position is stored here; a key starts from the
 * focus the manager reports.
 */
#include "engine/controls/Dialog.h"

#include <limits>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/KeyCodes.h"
#include "engine/place/PlaceObject.h"

namespace Engine::Controls {

namespace {

bool IsTabStop(const CBaseControl* control) { return control && control->HasStyle(STYLE_TABSTOP); }

} // namespace

// A focused grandchild counts as no focus here, so Tab then starts again from the first tab stop
// and the arrow keys move nothing.
CBaseControl* CDialog::FocusInDialog() const
{
    CBaseControl* focus = GetManager() ? GetManager()->GetFocusControl() : nullptr;
    return focus && focus->GetParentPtr() == this ? focus : nullptr;
}

bool CDialog::ProcessMessage(CControlMessage& message)
{
    switch (message.type) {
    case MSG_CHILD_CREATED: {
        CBaseControl* child = message.control.IsAlive() ? message.control.Get() : nullptr;
        // The first tab stop to appear takes the focus; while a direct child holds it, children
        // created later leave it alone.
        if (!FocusInDialog() && IsTabStop(child))
            child->SetFocus();
        return true;
    }
    case MSG_KEY_DOWN:
        switch (message.keyCode) {
        case KEY_TAB:
            if (message.modifiers & MOD_SHIFT)
                FocusPrevTabStop();
            else
                FocusNextTabStop();
            return true;
        case KEY_ENTER: {
            // A default button that leaves Enter unhandled passes it back up here; sending it
            // again would recurse without end, so the nested Enter is only consumed.
            static bool s_sendingEnter = false;
            // The reference is held across the send, so the button is not released while its
            // handler runs. A disabled or fading default button is not replaced by another one,
            // and Enter is consumed all the same.
            ref_ptr<CBaseControl> button(FindDefaultButton());
            if (!s_sendingEnter && button && !button->HasStyle(STYLE_DISABLED) && !button->IsFading()) {
                // The destructor clears the flag however the block is left, an exception included.
                // The flag is a function static, so all dialogs share it.
                struct SReentry
                {
                    SReentry() { s_sendingEnter = true; }
                    ~SReentry() { s_sendingEnter = false; }
                } reentry;
                CControlMessage copy = message;
                SendControlMessage(copy, button.Get());
            }
            return true;
        }
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_UP:
        case KEY_DOWN: {
            if (CBaseControl* focus = FocusInDialog()) {
                const EDirection direction = message.keyCode == KEY_LEFT    ? DIRECTION_LEFT
                                             : message.keyCode == KEY_RIGHT ? DIRECTION_RIGHT
                                             : message.keyCode == KEY_UP    ? DIRECTION_UP
                                                                            : DIRECTION_DOWN;
                if (CBaseControl* nearest = FindNearestTabStop(focus, direction))
                    nearest->SetFocus();
            }
            // Consumed even when no tab stop lies in that direction or no child has the focus.
            return true;
        }
        default: return CBaseControl::ProcessMessage(message);
        }
    case MSG_KILL_FOCUS:
    case MSG_SET_FOCUS: return true;
    default: return CBaseControl::ProcessMessage(message);
    }
}

CBaseControl* CDialog::StepChild(CBaseControl* from, bool wrap, bool forward) const
{
    const size_t count = GetChildCount();
    if (count == 0)
        return nullptr;
    const size_t first = forward ? 0 : count - 1;
    if (!from || from->GetRefCount() <= 0)
        return GetChild(first).Get();
    for (size_t i = 0; i < count; ++i) {
        if (GetChild(i).Get() != from)
            continue;
        // With three children, a step forward from index 2 gives index 0 when wrapping and null
        // otherwise; a step back from index 0 gives index 2 or null.
        const bool atEnd = forward ? i + 1 == count : i == 0;
        if (!atEnd)
            return GetChild(forward ? i + 1 : i - 1).Get();
        return wrap ? GetChild(first).Get() : nullptr;
    }
    // Reached when `from` is not a direct child, so it has no position to step from.
    return nullptr;
}

CBaseControl* CDialog::GetNextChild(CBaseControl* from, bool wrap) const { return StepChild(from, wrap, true); }

CBaseControl* CDialog::GetPrevChild(CBaseControl* from, bool wrap) const { return StepChild(from, wrap, false); }

// Steps off `from` before testing anything, so the start is not its own first answer. With
// children A, B and C where only B is a tab stop, a wrapping walk from B passes C and A, meets B
// again and returns it. A start reached again this way is returned without a test of its style.
CBaseControl* CDialog::WalkTabStops(CBaseControl* from, bool wrap, bool forward) const
{
    auto step = [&](CBaseControl* c) { return forward ? GetNextChild(c, wrap) : GetPrevChild(c, wrap); };
    CBaseControl* start = from;
    CBaseControl* current = step(from);
    if (!start)
        start = current;
    // Bounded by the child count: a walk that never meets its start (a start that is not a
    // child) ends with none.
    for (size_t visited = 0; current && visited <= GetChildCount(); ++visited) {
        if (IsTabStop(current))
            return current;
        if (current == start && visited > 0)
            return wrap ? start : nullptr;
        current = step(current);
        if (wrap && current == start)
            return start;
    }
    return nullptr;
}

CBaseControl* CDialog::GetNextTabStop(CBaseControl* from, bool wrap) const { return WalkTabStops(from, wrap, true); }

CBaseControl* CDialog::GetPrevTabStop(CBaseControl* from, bool wrap) const { return WalkTabStops(from, wrap, false); }

void CDialog::FocusNextTabStop()
{
    if (CBaseControl* focus = FocusInDialog()) {
        CBaseControl* next = GetNextTabStop(focus, true);
        if (next && next->GetRefCount() > 0)
            next->SetFocus();
        return;
    }
    // With no focus inside the dialog the walk begins at the first child. The result is null for a
    // dialog without children, and the manager is given that null.
    CBaseControl* first = GetNextTabStop(nullptr, true);
    if (GetManager())
        GetManager()->SetFocus(first);
}

void CDialog::FocusPrevTabStop()
{
    if (CBaseControl* focus = FocusInDialog()) {
        CBaseControl* prev = GetPrevTabStop(focus, true);
        if (prev && prev->GetRefCount() > 0)
            prev->SetFocus();
        return;
    }
    CBaseControl* last = GetPrevTabStop(nullptr, true);
    if (GetManager())
        GetManager()->SetFocus(last);
}

CBaseControl* CDialog::FindDefaultButton()
{
    // Without wrap the walk ends in null after the last tab stop, which ends the loop. The first
    // stop in child order that has the code bit wins.
    for (CBaseControl* stop = GetNextTabStop(nullptr, false); stop; stop = GetNextTabStop(stop, false))
        if (stop->GetDlgCode() & kDefaultButtonCode)
            return stop;
    return nullptr;
}

CBaseControl* CDialog::FindNearestTabStop(CBaseControl* focus, EDirection direction) const
{
    const SControlRect& f = focus->GetWindowRect();
    const int32_t fx = (f.left + f.right) / 2, fy = (f.top + f.bottom) / 2;
    CBaseControl* best = nullptr;
    uint32_t bestScore = std::numeric_limits<uint32_t>::max();
    for (size_t i = 0; i < GetChildCount(); ++i) {
        CBaseControl* candidate = GetChild(i).Get();
        if (candidate == focus || !IsTabStop(candidate))
            continue;
        const SControlRect& r = candidate->GetWindowRect();
        const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        int32_t across = 0, along = 0;
        switch (direction) {
        case DIRECTION_LEFT:
            // Only centres strictly on the wanted side qualify, so the distance along the
            // direction is at least 1.
            if (cx >= fx)
                continue;
            // Doubling leaves the low bit free to break ties: a centre 10 above gives 20 and one
            // 10 below gives 21, so the upper one is preferred. Vertical moves prefer the left one
            // in the same way.
            across = cy < fy ? 2 * (fy - cy) : 2 * (cy - fy) + 1;
            along = fx - cx;
            break;
        case DIRECTION_RIGHT:
            if (cx <= fx)
                continue;
            across = cy < fy ? 2 * (fy - cy) : 2 * (cy - fy) + 1;
            along = cx - fx;
            break;
        case DIRECTION_UP:
            if (cy >= fy)
                continue;
            across = cx < fx ? 2 * (fx - cx) : 2 * (cx - fx) + 1;
            along = fy - cy;
            break;
        case DIRECTION_DOWN:
            if (cy <= fy)
                continue;
            across = cx < fx ? 2 * (fx - cx) : 2 * (cx - fx) + 1;
            along = cy - fy;
            break;
        }
        // The cross distance counts first (truncated to 16 bits), the distance along second.
        const uint32_t score = (uint32_t(uint16_t(across)) << 16) + uint32_t(along);
        // The lowest score wins, and a tie stays with the earlier child. Moving right from (100,
        // 50), a centre at (300, 50) scores 65536 + 200 = 65736 and one at (120, 45) scores 655360
        // + 20 = 655380, so the control in the same row wins although it is farther away.
        if (score != 0 && score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

void CDialog::Draw(CControlsDrawContext& context)
{
    // Drawn before the children so that they appear over it. Without a place object only the
    // children are drawn.
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        context.DrawPlaceObjectAt(*object, 0 - GetClientOriginX(), 0 - GetClientOriginY(), 1.0f);
    DrawChildren(context);
}

} // namespace Engine::Controls
