#pragma once
// CMenuButton: the button of every game screen, an engine button with the game control mixin.
// Its picture is the sprite of its place object drawn in layers that cross-fade between the
// normal (frame 0), hover (1) and pressed (2) frames (3 when disabled); its text pulses by
// +-5 % once a second while the pointer rests on it and shrinks by 5 % while it is pressed; it
// plays "focus" when the pointer enters and "click" when it is pressed; it can show an icon
// left of its text and a particle emitter that emits while a hint highlights it.
//
// The low six bits of the style word carry both the engine button's kind flags (auto-repeat,
// radio, check, focus on hover, default) and the game button's text alignment words ("top",
// "bottom", "left", "right", "wordwrap", "middle"); a game button reads both into the same bits
// and then always clears bit 3, so "right" has no lasting effect and "left" (bit 2) makes a
// check-style button that draws nothing while unchecked.
//
// The subclasses change the drawing: CMenuCheckButton (a two-frame check picture, always a
// check box), CMenuTextButton (text only, aligned by the style word, with a hover font),
// CMenuResizebleButton and CMenuResizebleButton2 (a three-part frame stretched to the button,
// one row of three frames per state) and CMenuMiniGameSkipButton (a bar that fills up before
// the button can be used).
//
// The emitter of the attribute "Emitter" is made by the running level; until the level exists
// the attribute is refused with a log line, and a level or a test may give the button an
// emitter with SetEmitter.
#include <cstdint>

#include "engine/controls/Button.h"
#include "game/ui/HotelBaseControl.h"

namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}
namespace Particles {
class CVulkEmitterInstance;
}

class CMenuButton : public Engine::Controls::CButton, public CHotelBaseControl
{
    ORV_CLASS_DESC_BASES(CMenuButton, Engine::Controls::CButton, CHotelBaseControl)

public:
    // The engine button, the mixin, and the text colours of the named values
    // "BUTTON_TEXT_COLOR", "BUTTON_TEXT_COLOR_HOVERED" and "BUTTON_TEXT_COLOR_PUSHED".
    CMenuButton();
    // Releases the emitter and the hover font.
    ~CMenuButton() override;

    // --- Engine control operations ---
    void ApplyStyleAttributes() override;
    // "focus", then the engine button's handling; nothing for a disabled, hidden or faded
    // button, or one whose parent is hidden.
    bool OnMouseEnter() override;
    // Cursor 1 when disabled, 12 otherwise; not answered while faded out.
    bool OnSetCursor() override;
    // "click", the highlight cleared, then the engine button's press; not handled while
    // disabled or fading.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    // --- Mixin operations ---
    SControlSize GetPreferredSize(bool withMargins) override;
    void SetHoverFont(const Engine::ref_ptr<Engine::Graphics::CFont>& font) override;

    // The emitter that shows while the button is highlighted (null for none).
    void SetEmitter(const Engine::ref_ptr<Particles::CVulkEmitterInstance>& emitter);
    const Engine::ref_ptr<Particles::CVulkEmitterInstance>& GetEmitter() const { return emitter; }

    // --- Fields ---
    uint32_t textColorHovered = 0xFFFFFFFFu;
    uint32_t textColorPushed = 0xFFFFFFFFu;
    bool useTextSize = false;
    Engine::ref_ptr<Engine::Graphics::CFont> hoverFont;
    float hoverGlow = 0.0f;
    float emitterClock = 0.0f;
    float pressGlow = 0.0f;
    float textPulse = 0.0f;
    float pulsePhase = 1.0f;
    Engine::Graphics::SprFile::CAnimSpriteInstance* hintSprite = nullptr;
    Engine::Graphics::SprFile::CAnimSpriteInstance* icon = nullptr;
    int32_t iconPadLeft = 0;
    int32_t iconPadTop = 0;
    int32_t iconGap = 0;
    int32_t iconPadBottom = 0;
    Engine::CString helpText;
    bool highlighted = false;
    bool helpHoverHighlight = true;
    float blinkTime = 0.0f;
    float blinkSpeed = 1.0f;
    int32_t textShiftY = 0;
    bool preserveScale = true;
    Engine::ref_ptr<Particles::CVulkEmitterInstance> emitter;

protected:
    // The text colour of the button's state: the normal colour while disabled or fading, then
    // pushed, hovered, normal.
    uint32_t StateTextColor() const;
    // Icon width + iconPadLeft + iconGap, 0 without an icon.
    int32_t IconExtent() const;
    // The icon's current frame at (iconPadLeft, vertically centred between the pads).
    void DrawIcon(Engine::Controls::CControlsDrawContext& context);
    // The wide text centred in the box; with applyPrinting the printing effect acts on it, with
    // applyZoom the zoom effect about the box's centre by 1 + textPulse.
    void DrawZoomedText(Engine::Controls::CControlsDrawContext& context, const STextBox& box, uint32_t color,
                        bool applyPrinting, bool applyZoom);
    bool IsDisabled() const { return HasStyle(Engine::Controls::STYLE_DISABLED); }
    // A hidden or faded-out button, or one whose parent is hidden, takes no hover.
    bool TakesHover() const;
};

class CMenuCheckButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CMenuCheckButton, CMenuButton)

public:
    // Every check button is a check box: the style word "check" is added at creation.
    bool OnCreate() override;
    // Frame 1 when checked, else 0, as laid out; no text, no glow.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
};

class CMenuTextButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CMenuTextButton, CMenuButton)

public:
    // The text only, aligned by the style word, in the hover font while hovered.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // The text measured, plus the margins when asked.
    SControlSize GetPreferredSize(bool withMargins) override;
};

class CMenuResizebleButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CMenuResizebleButton, CMenuButton)

public:
    // Its frame reaches the pads beyond its rectangle: the button is drawn unclipped.
    CMenuResizebleButton() { SetNoClip(true); }
    // The state's row of three frames stretched over the client rectangle grown by the pads.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    bool zoomText = false;
    int32_t framePadX = 18;
    int32_t framePadY = 17;
};

class CMenuResizebleButton2 : public CMenuResizebleButton
{
    ORV_CLASS_DESC_BASE(CMenuResizebleButton2, CMenuResizebleButton)

public:
    CMenuResizebleButton2();
};

class CMenuMiniGameSkipButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CMenuMiniGameSkipButton, CMenuButton)

public:
    void ApplyStyleAttributes() override;
    bool OnMouseEnter() override;
    bool OnSetCursor() override;
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    bool IsFull() const { return fill >= 1.0f; }

    float fill = 0.0f;
    int32_t fillMargin = 0;
    float pulseTime = 1.0f;
    float pulsePeriod = 1.0f;
};
