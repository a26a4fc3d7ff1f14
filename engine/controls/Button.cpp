/*
 * Turns mouse, key and timer input into clicks, draws the button and keeps radio groups exclusive.
 * The input handlers share the pressed flag, the key-down flag and the mouse capture: a press sets
 * them up and a release takes them down. An ordinary button clicks on the release, while an
 * auto-repeat button clicks on the press and, when held by the mouse, again on timer ticks. Click
 * settles the checked state before it notifies, using the group functions at the end for a radio
 * button. Drawing reads the same flags and style bits.
 */
#include "engine/controls/Button.h"

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/KeyCodes.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Controls {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kFace = 0xFFC8D0D4u;

bool IsActivationKey(int32_t key) { return key == KEY_SPACE || key == KEY_ENTER; }

// Gives the child count when the control is not among the children; the group functions test for
// that value.
size_t IndexIn(const CBaseControl& parent, const CBaseControl* control)
{
    for (size_t i = 0; i < parent.GetChildCount(); ++i)
        if (parent.GetChild(i).Get() == control)
            return i;
    return parent.GetChildCount();
}

} // namespace

CButton::~CButton() { m_clickEvent.Clear(); }

void CButton::ApplyStyleAttributes()
{
    // The base class runs first, so the button's words are applied on top of the style it leaves.
    CBaseControl::ApplyStyleAttributes();
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    static const SStyleWord kWords[] = {
        {"auto_repeat", BUTTON_AUTO_REPEAT}, {"radio", BUTTON_RADIO}, {"check", BUTTON_CHECK},
        {"focus_on_hover", BUTTON_FOCUS_ON_HOVER}, {"default", BUTTON_DEFAULT},
    };
    SetStyle(ApplyStyleWords(*object, kWords, GetStyle()));
}

bool CButton::IsInputBlocked() const { return HasStyle(STYLE_DISABLED) || IsFading(); }

// --- Activation -----------------------------------------------------------------------------------

void CButton::Click()
{
    // Held to the end: a handler of the command may drop the last other reference, and
    // m_clickEvent is still needed after it.
    ref_ptr<CButton> self(this);
    ref_ptr<CBaseControl> parent = GetParent();
    const bool liveParent = parent && parent->GetRefCount() > 0;
    // The masked value must equal one bit alone. A style with both bits, 0x02 | 0x04 = 0x06,
    // matches neither case, so it notifies without changing the checked state.
    switch (GetStyle() & (BUTTON_RADIO | BUTTON_CHECK)) {
    case BUTTON_RADIO:
        // A radio button needs its parent to find the group; a check box below toggles even
        // without one.
        if (liveParent)
            CheckRadioButton(parent.Get(), this);
        break;
    case BUTTON_CHECK: SetStyle(GetStyle() ^ STYLE_CHECKED); break;
    default: break;
    }
    if (!liveParent)
        return;
    // Sent after the checked state has changed, so the parent and the event handlers read the new
    // state. The parent hears of the click before the event does.
    SendCommand(parent.Get(), this, 0);
    m_clickEvent.Fire(this, CEventControlParams());
}

void CButton::StopRepeat()
{
    if (m_repeatTimer && GetManager())
        GetManager()->KillTimer(m_repeatTimer.Get());
    // The reference goes even without a manager, and a null timer is what tells ProcessMessage and
    // OnMouseEnter that no repeat is running.
    m_repeatTimer = nullptr;
}

// --- Mouse ----------------------------------------------------------------------------------------

bool CButton::OnMouseDown(int32_t, int32_t, int32_t, int32_t)
{
    if (IsInputBlocked())
        return false;
    SetCapture();
    m_pressed = 1;
    if (IsAutoRepeat() && GetManager()) {
        // A second press with no release between them would otherwise replace the pointer and
        // leave the old timer registered with the manager.
        StopRepeat();
        // The first wait is the repeat delay; ProcessMessage switches the timer to the repeat
        // interval after the first tick that clicks.
        m_repeatTimer = GetManager()->CreateTimer(this, GetManager()->GetRepeatDelay());
        Click();
    }
    return true;
}

bool CButton::OnMouseUp(int32_t, int32_t, int32_t, int32_t)
{
    if (IsInputBlocked())
        return false;
    // Click may run handlers that release the button, and its members are used afterwards.
    ref_ptr<CButton> self(this);
    // m_pressed is 0 if the mouse was dragged off the button, so a release outside does not click.
    // An auto-repeat button has already clicked on the press.
    if (m_pressed && !IsAutoRepeat())
        Click();
    m_pressed = 0;
    StopRepeat();
    ReleaseCapture();
    return true;
}

bool CButton::OnMouseLeave()
{
    if (IsInputBlocked())
        return false;
    // Only the pressed look is dropped. The capture and the repeat timer stay, so that coming back
    // over the button can resume the press.
    if (GetManager() && GetManager()->GetCaptureControl() == this)
        m_pressed = 0;
    return false;
}

bool CButton::OnMouseEnter()
{
    if (IsInputBlocked())
        return false;
    CControlsManager* manager = GetManager();
    // Without the capture the mouse was not pressed on this button, so entering it must not make
    // it look pressed.
    if (!manager || manager->GetCaptureControl() != this)
        return false;
    if (m_repeatTimer) {
        // Back over the held button: a click at once, then the fast repeat.
        m_repeatTimer->SetInterval(manager->GetRepeatInterval());
        m_repeatTimer->SetLastTime(0.0);
        Click();
    }
    m_pressed = 1;
    return false;
}

bool CButton::OnMouseMove(int32_t, int32_t, int32_t, int32_t)
{
    if (IsInputBlocked())
        return false;
    CControlsManager* manager = GetManager();
    // While a control holds the capture, moving over this button leaves the focus alone, so a drag
    // does not shift it.
    if ((GetStyle() & BUTTON_FOCUS_ON_HOVER) && manager && !manager->GetCaptureControl())
        if (CBaseControl* hover = manager->GetHoverControl())
            hover->SetFocus();
    return true;
}

bool CButton::OnSetCursor()
{
    if (CControlsManager* manager = GetManager())
        manager->SetCursor(HasStyle(STYLE_DISABLED) ? CControlsManager::CURSOR_ARROW : CControlsManager::CURSOR_HAND);
    return true;
}

// --- Keyboard -------------------------------------------------------------------------------------

void CButton::PressByKey()
{
    m_pressed = 1;
    m_keyDown = 1;
    // Keeps the capture until OnKeyUp releases it.
    SetCapture();
    // No timer is started for keys: each further key-down message comes through here and clicks
    // again.
    if (IsAutoRepeat())
        Click();
}

bool CButton::OnKeyDown(int32_t key, int32_t)
{
    if (IsInputBlocked() || !IsActivationKey(key))
        return false;
    PressByKey();
    return true;
}

bool CButton::OnKeyUp(int32_t key, int32_t)
{
    // m_keyDown ties the release to a press this button received. A key-up whose key-down went to
    // another control is refused.
    if (IsInputBlocked() || !m_keyboardActivation || !IsActivationKey(key) || !m_keyDown)
        return false;
    ref_ptr<CButton> self(this);
    // Flags and capture are cleared before the click, so its handlers find the button at rest;
    // OnMouseUp does this in the opposite order.
    m_keyDown = 0;
    m_pressed = 0;
    ReleaseCapture();
    if (!IsAutoRepeat())
        Click();
    return true;
}

bool CButton::OnChar(char16_t character, int32_t)
{
    if (IsInputBlocked() || !m_keyboardActivation || (character != CHAR_ENTER && character != CHAR_SPACE))
        return false;
    PressByKey();
    return true;
}

int32_t CButton::GetDlgCode()
{
    // Tested before the default style, so a radio button or check box that also has BUTTON_DEFAULT
    // still reports itself as a radio button.
    if (IsRadioOrCheck())
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (GetStyle() & BUTTON_DEFAULT)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
}

void CButton::Update(double, double)
{
    // A press under way is forgotten when the button is hidden: with both flags at 0, a later
    // mouse or key release does not click.
    if (!IsVisible(true)) {
        m_keyDown = 0;
        m_keyboardActivation = 0;
        m_pressed = 0;
        return;
    }
    // Shown again: the keyboard activation comes back, or the key-down of Space or Enter
    // would keep the capture with no key-up to release it.
    m_keyboardActivation = 1;
}

bool CButton::ProcessMessage(CControlMessage& message)
{
    // Comparing with the current timer leaves ticks of any other timer, or of one already stopped,
    // to the base class.
    if (message.type == MSG_TIMER && !IsInputBlocked() && m_repeatTimer && message.timer == m_repeatTimer.Get()) {
        CControlsManager* manager = GetManager();
        // A tick while the mouse is elsewhere is consumed without a click, and the timer runs on.
        if (manager && manager->GetHoverControl() == this) {
            ref_ptr<CButton> self(this);
            Click();
            // Tested again because a click handler may have stopped the repeat and cleared the
            // pointer.
            if (m_repeatTimer)
                m_repeatTimer->SetInterval(manager->GetRepeatInterval());
        }
        return true;
    }
    return CBaseControl::ProcessMessage(message);
}

// --- Drawing --------------------------------------------------------------------------------------

void CButton::Draw(CControlsDrawContext& context)
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (object && GetPlaceSpriteInstance(*object))
        DrawSpriteLook(context, *object);
    else if (m_frameKind != 0 && GetManager()) {
        SControlRect rect = GetClientRect();
        GetManager()->GetDrawing().DrawFrameControl(
            context, rect, m_frameKind, m_frameFlags | (m_pressed ? uint32_t(CControlsDrawing::DFCS_PUSHED) : 0u));
    } else
        DrawClassicLook(context);
}

int32_t CButton::ChooseSpriteFrame(uint32_t style, bool pressed, bool focused, int32_t frameCount)
{
    int32_t frame = 0;
    // The mark depends on the checked bit alone; disabled, pressed and focused make no difference
    // here.
    if (style & (BUTTON_RADIO | BUTTON_CHECK)) {
        // A check box or radio button shows its mark only: frame 0 while checked.
        if (!(style & STYLE_CHECKED))
            return -1;
    } else if (style & STYLE_DISABLED)
        frame = 3;
    else if (pressed)
        frame = 2;
    else if (focused)
        frame = 1;
    // With a two-frame sprite a focused button gets frame 1, but a pressed one asks for 2, fails 2
    // < 2 and falls back to 0.
    return frame < frameCount ? frame : 0;
}

void CButton::DrawSpriteLook(CControlsDrawContext& context, PlaceSDK::CPlaceObject& object)
{
    Graphics::SprFile::CAnimSpriteInstance* sprite = GetPlaceSpriteInstance(object);
    const int32_t frame = ChooseSpriteFrame(GetStyle(), m_pressed != 0, IsFocused(), sprite->GetFrameCount());
    if (frame < 0)
        return;
    sprite->GetPrototype().frame = frame;
    context.DrawPlaceObjectAt(object, 0, 0, 1.0f);
}

void CButton::DrawClassicLook(CControlsDrawContext& context)
{
    CControlsManager* manager = GetManager();
    if (!manager)
        return;
    CControlsDrawing& drawing = manager->GetDrawing();
    const SControlRect& client = GetClientRect();
    const int32_t width = client.Width(), height = client.Height();
    const bool radioOrCheck = IsRadioOrCheck();
    const bool checked = HasStyle(STYLE_CHECKED);
    if (radioOrCheck)
        context.FillRect(client.left, client.top, width, height, kFace);
    else
        drawing.DrawButtonFace(context, client.left, client.top, client.right, client.bottom, m_pressed != 0);

    const ref_ptr<Graphics::CFont> font = GetFont();
    const int32_t lineHeight = font ? font->GetLineHeight() : 0;
    // A push button's text moves one pixel right and down while pressed or checked; check boxes
    // and radio buttons stay put.
    const int32_t offset = (!radioOrCheck && (m_pressed || checked)) ? 1 : 0;
    const CString text = GetText();
    if (radioOrCheck) {
        uint32_t flags = checked ? uint32_t(CControlsDrawing::DFCS_CHECKED) : 0u;
        if (m_pressed)
            flags |= CControlsDrawing::DFCS_INACTIVE;
        // The same exact match as in Click: with both bits set the glyph is not the radio one.
        if ((GetStyle() & (BUTTON_RADIO | BUTTON_CHECK)) == BUTTON_RADIO)
            flags |= CControlsDrawing::DFCS_BUTTONRADIO;
        SControlRect glyph;
        // This call with the adjust flag is for the glyph's size, which is read back from the
        // rectangle; the call further down uses the final position.
        drawing.DrawFrameControl(context, glyph, CControlsDrawing::DFC_BUTTON, flags | CControlsDrawing::DFCS_ADJUSTRECT);
        const int32_t glyphWidth = glyph.Width(), glyphHeight = glyph.Height();
        // Centred vertically: a height of 20 and a glyph of 13 give (20 - 13) / 2 = 3.
        const int32_t glyphTop = (height - glyphHeight) / 2 + offset;
        if (font && !text.IsEmpty()) {
            // The text starts half a glyph past the glyph: for a width of 13 that is 13 + 0 + 6 =
            // 19.
            const float x = float(glyphWidth + offset + glyphWidth / 2);
            const float y = float((height - lineHeight) / 2 + offset);
            context.PrintText(font, text.c_str(), x, y, x, y, 0, kBlack);
        }
        SControlRect box{offset, glyphTop, offset + glyphWidth, glyphTop + glyphHeight};
        drawing.DrawFrameControl(context, box, CControlsDrawing::DFC_BUTTON, flags);
    } else if (font && !text.IsEmpty())
        context.PrintGlyph(font, text.c_str(), offset, (height - lineHeight) / 2 + offset, width, kBlack);
}

// --- Radio groups ---------------------------------------------------------------------------------

CBaseControl* GetGroupFirst(CBaseControl* parent, CBaseControl* control)
{
    if (!parent || parent->GetChildCount() == 0)
        return nullptr;
    // A control that is not a child has no group of its own, so the first child is returned, and
    // GetGroupLast returns the last one.
    size_t index = IndexIn(*parent, control);
    if (index == parent->GetChildCount())
        return parent->GetChild(0).Get();
    // Walks back to the nearest group start, the control itself included. Index 0 ends the walk in
    // any case, before the unsigned index could wrap.
    for (;; --index) {
        CBaseControl* child = parent->GetChild(index).Get();
        if (child->HasStyle(STYLE_GROUP) || index == 0)
            return child;
    }
}

CBaseControl* GetGroupLast(CBaseControl* parent, CBaseControl* control)
{
    if (!parent || parent->GetChildCount() == 0)
        return nullptr;
    const size_t count = parent->GetChildCount();
    size_t index = IndexIn(*parent, control);
    if (index == count)
        return parent->GetChild(count - 1).Get();
    // Looks at the next child, so the control's own group style does not end its group. With group
    // starts at 0 and 3, child 1 gives first 0 and last 2.
    for (; index + 1 < count; ++index)
        if (parent->GetChild(index + 1)->HasStyle(STYLE_GROUP))
            return parent->GetChild(index).Get();
    return parent->GetChild(count - 1).Get();
}

void CheckRadioButton(CBaseControl* parent, CBaseControl* button)
{
    CBaseControl* first = GetGroupFirst(parent, button);
    CBaseControl* last = GetGroupLast(parent, button);
    // Also covers a null or childless parent, which the loop below could not handle.
    if (!first || !last)
        return;
    for (size_t i = IndexIn(*parent, first); i < parent->GetChildCount(); ++i) {
        CBaseControl* child = parent->GetChild(i).Get();
        // Only the checked bit changes; the other style bits are written back as they were.
        child->SetStyle(child == button ? (child->GetStyle() | STYLE_CHECKED) : (child->GetStyle() & ~STYLE_CHECKED));
        if (child == last)
            break;
    }
}

} // namespace Engine::Controls
