#pragma once
// Engine::Controls::CButton: the clickable control. One class covers the push button, the
// check box, the radio button (with its group among the parent's children), the auto-repeat
// button that clicks while held, and the arrow buttons the slider builds. Every activation
// (mouse release, key-up of Space or Enter, each repeat) goes through Click, which sends the
// command message to the parent and fires the click event.
//
// A button draws itself with the sprite of its place object (frames by state), with a
// frame-control glyph of the frame drawing, or in the classic look (button face or check and
// radio glyphs, and its text).
#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlEvent.h"

namespace Engine::Controls {

class CControlTimer;

// The button's own style bits and their attribute words.
constexpr uint32_t BUTTON_AUTO_REPEAT = 0x01;
constexpr uint32_t BUTTON_RADIO = 0x02;
constexpr uint32_t BUTTON_CHECK = 0x04;
constexpr uint32_t BUTTON_FOCUS_ON_HOVER = 0x08;
constexpr uint32_t BUTTON_DEFAULT = 0x10;

// Dialog codes of GetDlgCode: a button, and which kind.
constexpr int32_t DLGC_DEFPUSHBUTTON = 0x0010;
constexpr int32_t DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr int32_t DLGC_RADIOBUTTON = 0x0040;
constexpr int32_t DLGC_BUTTON = 0x2000;

class CButton : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CButton, CBaseControl)

public:
    using CClickEvent = CControlEvent<CButton, CEventControlParams>;

    ~CButton() override;

    void ApplyStyleAttributes() override;
    bool OnCreate() override { return true; }
    bool OnDestroy() override { return true; }
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    bool OnSetCursor() override;
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    bool OnMouseUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    bool OnMouseMove(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    bool OnKeyDown(int32_t key, int32_t modifiers) override;
    bool OnKeyUp(int32_t key, int32_t modifiers) override;
    bool OnChar(char16_t character, int32_t modifiers) override;
    int32_t GetDlgCode() override;
    void Update(double time, double step) override;
    void Draw(CControlsDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;

    // Checks a radio button (unchecking its group) or toggles a check box; then, with a live
    // parent, the command message (notification 0) to the parent and the click event.
    void Click();

    CClickEvent& GetClickEvent() { return m_clickEvent; }
    bool IsPressed() const { return m_pressed != 0; }
    bool IsKeyDown() const { return m_keyDown != 0; }
    bool IsKeyboardActivationOn() const { return m_keyboardActivation != 0; }
    CControlTimer* GetRepeatTimer() const { return m_repeatTimer.Get(); }
    // A kind other than 0 draws the button as that frame control of the frame drawing.
    void SetFrameControl(uint32_t kind, uint32_t flags)
    {
        m_frameKind = kind;
        m_frameFlags = flags;
    }
    uint32_t GetFrameControlKind() const { return m_frameKind; }
    uint32_t GetFrameControlFlags() const { return m_frameFlags; }

    // The frame of the sprite look: 3 disabled, 2 pressed, 1 focused, else 0 (0 too for a
    // frame the sprite lacks); a check box or radio button shows frame 0 only while checked,
    // else nothing (-1).
    static int32_t ChooseSpriteFrame(uint32_t style, bool pressed, bool focused, int32_t frameCount);

private:
    // Disabled or fading: the input handlers do nothing.
    bool IsInputBlocked() const;
    bool IsAutoRepeat() const { return (GetStyle() & BUTTON_AUTO_REPEAT) != 0; }
    bool IsRadioOrCheck() const { return (GetStyle() & (BUTTON_RADIO | BUTTON_CHECK)) != 0; }
    void StopRepeat();
    // Space, Enter or their characters: pressed and held by the key, an auto-repeat click.
    void PressByKey();
    void DrawSpriteLook(CControlsDrawContext& context, PlaceSDK::CPlaceObject& object);
    void DrawClassicLook(CControlsDrawContext& context);

    ref_ptr<CControlTimer> m_repeatTimer;
    uint8_t m_keyDown = 0;
    uint8_t m_keyboardActivation = 1;
    uint8_t m_pressed = 0;
    uint32_t m_frameKind = 0;
    uint32_t m_frameFlags = 0;
    CClickEvent m_clickEvent;
};

// Radio groups among a parent's children: a group starts at a child with the group style and
// runs to the child before the next one that has it.
CBaseControl* GetGroupFirst(CBaseControl* parent, CBaseControl* control);
CBaseControl* GetGroupLast(CBaseControl* parent, CBaseControl* control);
// Checks the button and unchecks every other control of its group, whatever its class.
void CheckRadioButton(CBaseControl* parent, CBaseControl* button);

} // namespace Engine::Controls
