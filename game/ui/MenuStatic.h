#pragma once
// CMenuStatic: the game's static, a label, a picture or a picture with a label, made from a
// place object of a controls layer or in code. It joins the engine static with the game control
// mixin, whose fade is its alpha, whose text colour ("STATIC_TEXT_COLOR" at construction) and
// wrap width it prints with, and whose printing effect can reveal its text letter by letter.
//
// What it shows, in this order of choice:
//   - `sprite`, when set by its owner: that sprite and nothing else (frame `frame`, clamped;
//     mirrored with `mirror`; swinging sideways with "floating_x");
//   - otherwise the sprite of its place object (at the engine static's picture frame when that
//     is 0 or more), swinging with "floating_x" and "floating_y", then its text: aligned by the
//     style word, starting `textIndent` pixels in and after `icon` when there is one.
// One full swing of the floating motion takes one second; "floating_speed" is read and kept,
// and nothing reads it.
//
// The subclasses: CMenuHintStatic (a four-frame pointer bar behind the text that stays on the
// screen while its pointer stays over the anchor), CMenuStaticWithZoom (drawn scaled about a
// point), CMenuStaticResizable (a nine-patch of its place object's sprite, no text), and four
// captions animated by the engine's letter effects: CMenuStaticCompleteText (letters bounce in),
// CMenuStaticCompleteDescText (two copies zoom in out of step after a delay),
// CMenuStaticCaptionDescText (letters fly in after a delay) and CMenuStaticPuzzleCompleteText
// (two lines stamped in, the second 0.2 s after the first).
#include <cstdint>

#include "engine/controls/Static.h"
#include "engine/render2d/text/TextEffects.h"
#include "game/ui/HotelBaseControl.h"

namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}

class CMenuStatic : public Engine::Controls::CStatic, public CHotelBaseControl
{
    ORV_CLASS_DESC_BASES(CMenuStatic, Engine::Controls::CStatic, CHotelBaseControl)

public:
    CMenuStatic();
    ~CMenuStatic() override;

    // --- Engine control operations ---
    // The static's words, then "text_width", "floating_x", "floating_y", "floating_speed" and
    // "position_center" when present.
    void ApplyStyleAttributes() override;
    // Not taken while the alpha is exactly 0.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    // --- Mixin operations ---
    // The content's size: the control's rectangle for a sprite object, else the text measured
    // at the wrap width less the text offset, plus that offset; the margins when asked.
    SControlSize GetPreferredSize(bool withMargins) override;

    // The sprites shown; each keeps its sprite file alive while it is held (null for none).
    void SetSprite(Engine::Graphics::SprFile::CAnimSpriteInstance* sprite);
    void SetIcon(Engine::Graphics::SprFile::CAnimSpriteInstance* icon);
    Engine::Graphics::SprFile::CAnimSpriteInstance* GetSprite() const { return sprite; }
    Engine::Graphics::SprFile::CAnimSpriteInstance* GetIcon() const { return icon; }

    // --- Fields ---
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = nullptr;
    Engine::Graphics::SprFile::CAnimSpriteInstance* icon = nullptr;
    int32_t textIndent = 0;
    int32_t frame = 0;
    int32_t floatingX = 0;
    int32_t floatingY = 0;
    float floatPhase = 0.0f;
    float floatingSpeed = 1.0f;
    bool mirror = false;
    int32_t letterSpacing = 0;

protected:
    // The floating offsets of the moment.
    void GetFloatingOffsets(float& dx, float& dy) const;
    // The text colour with the alpha.
    uint32_t TextColor() const { return MultiplyAlpha(textColor, fade); }
    // Prints the wide text into the box with the style's flags, through the printing effect
    // while printing; draws the icon first when there is one.
    void DrawText(Engine::Controls::CControlsDrawContext& context, float left, float top, float right, float bottom);

    // Where DrawText leaves the letters it printed (null: nowhere).
    std::vector<Engine::Graphics::SGlyphRecord>* m_printedGlyphs = nullptr;

private:
    Engine::ref_ptr<Engine::CReferenced> m_spriteFile;
    Engine::ref_ptr<Engine::CReferenced> m_iconFile;
};

class CMenuHintStatic : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuHintStatic, CMenuStatic)

public:
    // Its bar moves beyond its rectangle to stay on the screen: the static is drawn unclipped.
    // It never takes the pointer: presses over it reach the control below.
    CMenuHintStatic()
    {
        SetNoClip(true);
        SetStyle(GetStyle() | Engine::Controls::STYLE_NO_HIT_SELF);
    }
    void ApplyStyleAttributes() override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    // The four-frame bar (left end, filler, pointer, right end), set by the dialog manager.
    Engine::Graphics::SprFile::CAnimSpriteInstance* barSprite = nullptr;
    int32_t shiftY = 0;
};

class CMenuStaticWithZoom : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuStaticWithZoom, CMenuStatic)

public:
    // Drawn as a static under the device's 2D transform composed with a scaling by `zoom`
    // about `zoomCenter` (screen coordinates); the transform is restored afterwards.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    float zoom = 1.0f;
    float zoomCenterX = 0.0f;
    float zoomCenterY = 0.0f;
};

class CMenuStaticResizable : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuStaticResizable, CMenuStatic)

public:
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
};

class CMenuStaticCompleteText : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuStaticCompleteText, CMenuStatic)

public:
    CMenuStaticCompleteText();
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    Engine::Graphics::CTextToolBounceEffect effect;
};

class CMenuStaticCompleteDescText : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuStaticCompleteDescText, CMenuStatic)

public:
    CMenuStaticCompleteDescText();
    void ApplyStyleAttributes() override;
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    // Both effects from the start, the first 0.03 s ahead; the delay timer back to 0.
    void Restart();
    // The origin of both effects: a screen point, kept relative to the control.
    void SetEffectOrigin(int32_t x, int32_t y);
    bool IsDelayOver() const { return delayTimer >= effectDelay + extraDelay; }

    Engine::Graphics::CTextToolRandomDistanceZoomEffect effectA;
    Engine::Graphics::CTextToolRandomDistanceZoomEffect effectB;
    double effectDelay = 0.0;
    double delayTimer = 0.0;
    double extraDelay = 0.0;
};

class CMenuStaticCaptionDescText : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuStaticCaptionDescText, CMenuStatic)

public:
    CMenuStaticCaptionDescText();
    void ApplyStyleAttributes() override;
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    bool IsDelayOver() const { return delayTimer >= effectDelay + extraDelay; }

    Engine::Graphics::CTextToolFlyInEffect effect;
    double effectDelay = 0.0;
    double delayTimer = 0.0;
    double extraDelay = 0.0;
};

// The stamp of a result line, bound in width: wherever the stamp would draw the line wider than
// `widestScale` times its width at rest (flat and wide at the start, swollen as it fades out),
// both its scales shrink alike to that bound, so the line keeps the stamp's shape and stays on
// the screen. 0 sets no bound.
class CHeldElasticEffect : public Engine::Graphics::CTextToolElasticEffect
{
public:
    void GetScale(float t, int32_t index, float& scaleX, float& scaleY) override;
    float widestScale = 0.0f;
};

class CMenuStaticPuzzleCompleteText : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuStaticPuzzleCompleteText, CMenuStatic)

public:
    CMenuStaticPuzzleCompleteText();
    ~CMenuStaticPuzzleCompleteText() override;
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // True only when both lines have finished.
    bool IsPrintingFinished() override;
    // The second line from UTF-8 text.
    void SetSecondLine(const Engine::CString& text);

    // Each line's stamp is held to the screen's width about the line's centre.
    CHeldElasticEffect effectA;
    CHeldElasticEffect effectB;
    int32_t lineGap = 75;
    Engine::CWideString secondLine;
    double effectTimer = 0.0;
};
