/*
 * Turns a button's state into a picture in two steps: Update converts hover, press and highlight
 * into hoverGlow, pressGlow and textPulse, and Draw reads these as layer strengths and text zoom
 * without advancing them. The mouse handlers decide whether an event reaches the engine button at
 * all, judging by the disabled style, visibility and the mixin's fade. The subclasses replace
 * mainly the drawing and reuse the base class's Update, state colour, icon and zoomed text. The
 * skip button also puts its fill level in front of the handlers and of Update, so it stays inert
 * until full.
 */
#include "game/ui/MenuButton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/SpritePieces.h"
#include "game/ui/UiConstants.h"
#include "particles/VulkFileManager.h"
#include "particles/VulkParticles.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::CControlsDrawContext;
using Engine::Controls::CControlsManager;
using Engine::Controls::SControlRect;
using Engine::Controls::STYLE_CHECKED;
using Engine::Controls::STYLE_DISABLED;
using Engine::Controls::STYLE_VISIBLE;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The game button's text alignment words, read into the low bits of the style word that the
// engine button's kind flags use as well.
constexpr uint32_t kTextTop = 0x01;
constexpr uint32_t kTextBottom = 0x02;
constexpr uint32_t kTextLeft = 0x04;
constexpr uint32_t kTextRight = 0x08;
constexpr uint32_t kTextWordWrap = 0x10;
constexpr uint32_t kTextMiddle = 0x20;
// Centred both ways.
constexpr uint32_t kCentredText = Engine::Graphics::TEXT_CENTER | Engine::Graphics::TEXT_VCENTER;
// Below this fade a button counts as not shown: it takes no hover and sets no cursor.
constexpr float kShownFade = 0.001f;
// Seconds for the hover layer to fade in or out; rate of the pressed layer per second.
constexpr float kHoverFadeTime = 0.4f;
// At 4 per second the pressed layer goes from 0 to 1 in a quarter of a second.
constexpr float kPressRate = 4.0f;
// textPulse stays within -0.05 and 0.05, so the text zoom runs from 0.95 to 1.05.
constexpr float kPulseAmplitude = 0.05f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The printing effect, then the glyphs scaled about the zoom's centre. The printing effect has
// already turned every glyph's corner into its centre, which the zoom effect would do once more
// (half a glyph off), so the zoom of a printed text only scales.
class CPrintedZoom : public Engine::Graphics::CTextToolBaseEffect
{
public:
    // Both effects are held by reference, so they must outlive this object, and the zoom's centre
    // and factor are read when Apply runs, not when this is built.
    CPrintedZoom(Engine::Graphics::CTextToolPrintingEffectZoom& printing, const Engine::Graphics::CTextToolZoomFromCenter& zoom)
        : m_printing(printing), m_zoom(zoom)
    {
    }
    void Apply(Engine::Graphics::CTextTool& tool) override
    {
        // Printing has to run first, because the loop scales the glyph positions it leaves behind.
        m_printing.Apply(tool);
        for (Engine::Graphics::SGlyphRecord& glyph : tool.GetGlyphs()) {
            // The distance from the centre is scaled, not the position itself: with the centre at
            // 100 and a zoom of 1.05, a glyph at 120 moves to 121 and one at 100 stays put.
            glyph.x = m_zoom.centerX + (glyph.x - m_zoom.centerX) * m_zoom.zoom;
            glyph.y = m_zoom.centerY + (glyph.y - m_zoom.centerY) * m_zoom.zoom;
            glyph.scaleX *= m_zoom.zoom;
            glyph.scaleY *= m_zoom.zoom;
        }
    }
    void Update(float) override {}

private:
    Engine::Graphics::CTextToolPrintingEffectZoom& m_printing;
    const Engine::Graphics::CTextToolZoomFromCenter& m_zoom;
};

// Null for a missing object or one that is not a sprite. Callers take null to mean there is no
// picture; the icon and text of CMenuButton and CMenuResizebleButton are drawn all the same.
CAnimSpriteInstance* SpriteOf(PlaceSDK::CPlaceObject* object)
{
    return object && object->GetKind() == PlaceSDK::kPlaceSprite ? Engine::Controls::GetPlaceSpriteInstance(*object)
                                                                  : nullptr;
}

} // namespace

// --- CMenuButton --------------------------------------------------------------------------------

CMenuButton::CMenuButton() : CHotelBaseControl(false)
{
    // The three colours are read once, at construction; a later change of the settings does not
    // reach a button that already exists.
    textColor = HotelUi::ReadPackedSetting(HotelUi::kButtonTextColor);
    textColorHovered = HotelUi::ReadPackedSetting(HotelUi::kButtonTextColorHovered);
    textColorPushed = HotelUi::ReadPackedSetting(HotelUi::kButtonTextColorPushed);
}

CMenuButton::~CMenuButton()
{
    emitter.Reset();
    hoverFont.Reset();
}

void CMenuButton::ApplyStyleAttributes()
{
    CButton::ApplyStyleAttributes();
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject()) {
        static const Engine::Controls::SStyleWord kWords[] = {
            {"middle", kTextMiddle}, {"top", kTextTop},       {"left", kTextLeft},
            {"right", kTextRight},   {"bottom", kTextBottom}, {"wordwrap", kTextWordWrap},
        };
        // The alignment words are merged into the style word the engine button has already filled,
        // so this must come after the base call and before bit 3 is cleared below.
        SetStyle(Engine::Controls::ApplyStyleWords(*object, kWords, GetStyle()));
        Engine::Controls::ReadBoolProperty(*object, "position_center", centerHorizontally);
        Engine::Controls::ReadBoolProperty(*object, "preserve_scale", preserveScale);
        Engine::Controls::ReadBoolProperty(*object, "help_hover_highlight", helpHoverHighlight);
        Engine::Controls::ReadIntProperty(*object, "text_shift_y", textShiftY);
    }
    // Bit 3 is the engine's focus on hover as well as "right": a game button never takes the
    // focus by hovering.
    SetStyle(GetStyle() & ~kTextRight);
    Engine::CString emitterName;
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject();
        object && Engine::Controls::ReadStringProperty(*object, "Emitter", emitterName))
        CLog::Get().WriteLine("CMenuButton::ApplyStyleAttributes(...) : button %d: no running level makes its emitter "
                              "'%s'",
                              GetID(), emitterName.c_str());
}

void CMenuButton::SetEmitter(const Engine::ref_ptr<Particles::CVulkEmitterInstance>& newEmitter)
{
    emitter = newEmitter;
    // The clock restarts with each emitter, so a replacement counts its time from 0 and not from
    // the age of the one before.
    emitterClock = 0.0f;
}

bool CMenuButton::TakesHover() const
{
    if (IsDisabled() || !HasStyle(STYLE_VISIBLE))
        return false;
    const CBaseControl* parent = GetParentPtr();
    // A parent whose reference count is 0 is left out of the test, so its style cannot block the
    // hover.
    if (parent && parent->GetRefCount() > 0 && !parent->HasStyle(STYLE_VISIBLE))
        return false;
    return fade >= kShownFade;
}

bool CMenuButton::OnMouseEnter()
{
    // Refusing here skips the engine button's handler as well as the sound.
    if (!TakesHover())
        return false;
    HotelUi::PlayControlSound(HotelUi::kSoundFocus);
    return CButton::OnMouseEnter();
}

bool CMenuButton::OnSetCursor()
{
    // Only the fade withholds the answer. A disabled button still answers, with the arrow, so it
    // does not look clickable.
    if (fade < kShownFade)
        return false;
    if (CControlsManager* manager = GetManager())
        manager->SetCursor(IsDisabled() ? CControlsManager::CURSOR_ARROW : CControlsManager::CURSOR_HAND);
    return true;
}

bool CMenuButton::OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    if (IsDisabled() || IsFading())
        return false;
    HotelUi::PlayControlSound(HotelUi::kSoundClick);
    // Pressing the button ends the hint: from the next Update the blinking stops and the emitter
    // is told to stop emitting.
    highlighted = false;
    return CButton::OnMouseDown(x, y, modifiers, hitCode);
}

void CMenuButton::Update(double time, double dt)
{
    // The engine button's own step (its keyboard activation follows the visibility).
    CButton::Update(time, dt);
    UpdateEffects(time, dt);
    const float step = float(dt);
    // The emitter is stepped before the early returns below, so it keeps running while the button
    // is hidden or disabled, and particles already in flight can finish after the highlight ends.
    // It is simulated around the origin; Draw supplies the place on the screen.
    if (emitter.IsAlive()) {
        emitter->SetPosition(0.0f, 0.0f, 0.0f);
        emitter->SetEmitting(highlighted);
        // Both calls get the time at the start of the step; the clock moves on only afterwards.
        emitter->Update(emitterClock, step);
        emitter->Simulate(emitterClock, step);
        emitterClock += step;
    }
    // The glows drop to 0 at once instead of fading, so a button that is shown or enabled again
    // starts without a leftover hover or pressed layer.
    if (!HasStyle(STYLE_VISIBLE) || IsDisabled()) {
        hoverGlow = 0.0f;
        pressGlow = 0.0f;
        return;
    }
    // While a hint highlights the button, the blink takes over the hover layer and the normal
    // hover, press and pulse steps are skipped. The sine is mapped from -1..1 to 0..1; blinkSpeed
    // is in radians per second, so at 1 a full blink takes about 6.3 seconds.
    if (highlighted && helpHoverHighlight) {
        blinkTime += step;
        hoverGlow = std::sin(blinkTime * blinkSpeed) * 0.5f + 0.5f;
        textPulse = 0.0f;
        return;
    }
    // Uses the phase left by the previous Update, so a change of phase below shows in the text one
    // update later.
    textPulse = std::sin(pulsePhase * kTwoPi) * kPulseAmplitude;
    // Rises while pressed and falls otherwise, clamped to 0..1: a step of 0.1 s changes it by 0.4.
    pressGlow = std::clamp(pressGlow + (IsPressed() ? kPressRate : -kPressRate) * step, 0.0f, 1.0f);
    // The phase wraps at 1, giving one pulse per second for as long as the pointer rests here.
    // From the resting phase of 1.0, a step of 0.1 continues at 0.1, so the text starts to grow
    // from its normal size without a jump.
    if (IsHovered() && !IsPressed() && !IsFading()) {
        hoverGlow = std::min(hoverGlow + step / kHoverFadeTime, 1.0f);
        pulsePhase = std::fmod(pulsePhase + step, 1.0f);
        return;
    }
    const float fallen = hoverGlow - step / kHoverFadeTime;
    hoverGlow = fallen > 0.0f ? fallen : 0.0f;
    // Phase 0.75 is the sine's lowest point, which holds the text at 0.95 of its size while
    // pressed. Otherwise the pulse runs on to its next zero crossing, at 0.5 or 1.0, and rests at
    // 1.0, so the text never snaps back from the middle of a pulse. For example, phase 0.45 with a
    // step of 0.1 crosses 0.5 and goes to rest; a release at 0.75 away from the pointer takes
    // another quarter of a second.
    if (IsPressed())
        pulsePhase = 0.75f;
    else if ((pulsePhase < 0.5f && pulsePhase + step >= 0.5f) || pulsePhase + step >= 1.0f)
        pulsePhase = 1.0f;
    else
        pulsePhase += step;
}

uint32_t CMenuButton::StateTextColor() const
{
    if (IsDisabled() || IsFading())
        return textColor;
    // Pressed is tested before hovered because a pressed button usually has the pointer over it
    // too.
    if (IsPressed())
        return textColorPushed;
    if (IsHovered())
        return textColorHovered;
    return textColor;
}

int32_t CMenuButton::IconExtent() const
{
    if (!icon)
        return 0;
    int32_t w = 0, h = 0;
    icon->GetFrameSize(-1, w, h);
    // Drawing and measuring both use this sum, which keeps the text clear of the icon: a 24 wide
    // icon with a left pad of 4 and a gap of 6 moves the text 34 to the right.
    return w + iconPadLeft + iconGap;
}

void CMenuButton::DrawIcon(CControlsDrawContext& context)
{
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    if (!icon || !queue)
        return;
    int32_t w = 0, h = 0;
    icon->GetFrameSize(-1, w, h);
    const int32_t y = (GetClientRect().Height() - iconPadBottom - iconPadTop - h) / 2;
    Engine::Graphics::DrawImageAt(*queue, *icon, iconPadLeft, y, MultiplyAlpha(kWhite, fade),
                                  Engine::Graphics::DRAW_LINEAR);
    queue->FlushIfPending();
}

void CMenuButton::DrawZoomedText(CControlsDrawContext& context, const STextBox& box, uint32_t color,
                                 bool applyPrinting, bool applyZoom)
{
    // The zoom is centred on the box and not on the button, so text pushed aside by an icon still
    // pulses about its own middle.
    zoomEffect.centerX = (box.left + box.right) * 0.5f;
    zoomEffect.centerY = (box.top + box.bottom) * 0.5f;
    zoomEffect.zoom = 1.0f + textPulse;
    Engine::Graphics::CTextToolBaseEffect* effect = nullptr;
    // Lives on the stack and refers to the two member effects, so it may be used only until this
    // method returns. When neither flag is set, the effect stays null and the text is printed
    // plainly.
    CPrintedZoom both(printingEffect, zoomEffect);
    if (applyPrinting && applyZoom)
        effect = &both;
    else if (applyPrinting)
        effect = &printingEffect;
    else if (applyZoom)
        effect = &zoomEffect;
    const Engine::CWideString text = GetTextW();
    PrintText(context, GetFont(), text.c_str(), box, kCentredText, color, effect);
}

void CMenuButton::Draw(CControlsDrawContext& context)
{
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    // The queue is flushed before the particles are rendered to keep the drawing order; the
    // picture, icon and text follow and so lie over the particles. The offset is the middle of the
    // button's screen rectangle, because the emitter itself is simulated at the origin.
    if (emitter.IsAlive() && emitter->GetEmitter() && emitter->GetEmitter()->HasParticles()) {
        const SControlRect screen = GetScreenRect();
        if (queue)
            queue->FlushIfPending();
        emitter->GetEmitter()->SetOffset(float((screen.left + screen.right) / 2),
                                         float((screen.top + screen.bottom) / 2), 0.0f);
        emitter->Render();
    }
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (CAnimSpriteInstance* sprite = SpriteOf(object)) {
        // The mask 0x06 covers the radio and check bits, which the words "bottom" and "left" set
        // too. The return leaves the whole method, so the icon and text are skipped along with the
        // picture; only the emitter has been drawn by then.
        const uint32_t style = GetStyle();
        // A check-style button shows nothing at all while unchecked.
        if ((style & (kTextBottom | kTextLeft)) && !(style & STYLE_CHECKED))
            return;
        const int32_t count = sprite->GetFrameCount();
        // Draws one frame at the given strength times the fade: a hover glow of 0.5 at a fade of
        // 0.8 gives an alpha of 0.4. A frame the sprite does not have is skipped, so a one-frame
        // sprite simply shows no hover or pressed layer.
        auto layer = [&](int32_t frame, float layerAlpha) {
            if (frame >= count)
                return;
            // All layers share one sprite instance, so the frame must be set right before each
            // draw.
            sprite->GetPrototype().frame = frame;
            const float a = layerAlpha * fade;
            // With preserveScale the place object draws itself as laid out; without it the bare
            // sprite is centred in the client rectangle, and that path needs a queue.
            if (preserveScale) {
                context.DrawPlaceObjectAt(*object, 0, 0, a);
            } else if (queue) {
                const SControlRect& client = GetClientRect();
                Engine::Graphics::DrawCenteredAt(*queue, *sprite, (client.left + client.right) / 2,
                                                 (client.top + client.bottom) / 2, MultiplyAlpha(kWhite, a), 0);
            }
            context.Flush();
        };
        // A sprite with fewer than four frames has no disabled picture and falls back to the
        // normal one. Otherwise the normal frame is the opaque base, and hover and then pressed
        // are blended over it.
        if (IsDisabled()) {
            layer(count > 3 ? 3 : 0, 1.0f);
        } else {
            layer(0, 1.0f);
            if (hoverGlow > 0.0f)
                layer(1, hoverGlow);
            if (pressGlow > 0.0f)
                layer(2, pressGlow);
        }
    }
    DrawIcon(context);
    const SControlRect& client = GetClientRect();
    // Top and bottom move together by textShiftY, so the text shifts without changing the box
    // height, and the zoom centre shifts with it.
    const STextBox box{float(client.left + IconExtent()), float(client.top + textShiftY), float(client.right),
                       float(client.bottom + textShiftY)};
    DrawZoomedText(context, box, MultiplyAlpha(StateTextColor(), fade), false, true);
}

SControlSize CMenuButton::GetPreferredSize(bool withMargins)
{
    SControlSize size;
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    // The text is measured when useTextSize asks for it or when there is no sprite to take a size
    // from; otherwise the window rectangle counts. The icon's extent is added in both cases, the
    // margins only on request.
    if (useTextSize || !object || object->GetKind() != PlaceSDK::kPlaceSprite) {
        GetTextLayout(GetManager() ? GetManager()->GetGraphics() : nullptr, GetFont(), textWidth, GetText(), true,
                      &size, GetStyle());
    } else {
        size.width = GetWindowRect().Width();
        size.height = GetWindowRect().Height();
    }
    size.width += IconExtent();
    if (withMargins) {
        size.width += marginLeft + marginRight;
        size.height += marginTop + marginBottom;
    }
    return size;
}

// Among the buttons here only CMenuTextButton draws with this font; the others keep it without
// using it.
void CMenuButton::SetHoverFont(const Engine::ref_ptr<Engine::Graphics::CFont>& font) { hoverFont = font; }

// --- CMenuCheckButton ---------------------------------------------------------------------------

bool CMenuCheckButton::OnCreate()
{
    // Set before the base creation, so the check bit is already in the style word when that code
    // runs.
    SetStyle(GetStyle() | Engine::Controls::BUTTON_CHECK);
    return CMenuButton::OnCreate();
}

void CMenuCheckButton::Draw(CControlsDrawContext& context)
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    CAnimSpriteInstance* sprite = SpriteOf(object);
    if (!sprite)
        return;
    const int32_t frame = HasStyle(STYLE_CHECKED) ? 1 : 0;
    // With a one-frame sprite nothing is drawn while the button is checked.
    if (frame >= sprite->GetFrameCount())
        return;
    sprite->GetPrototype().frame = frame;
    context.DrawPlaceObjectAt(*object, 0, 0, 1.0f);
    context.Flush();
}

// --- CMenuTextButton ----------------------------------------------------------------------------

void CMenuTextButton::Draw(CControlsDrawContext& context)
{
    Engine::ref_ptr<Engine::Graphics::CFont> font = GetFont();
    // Without a hover font the normal font stays in use, so setting one is optional.
    if (IsHovered() && hoverFont.IsAlive())
        font = hoverFont;
    // Called here only for the alignment flags it derives from the style word: nothing is
    // measured, hence no graphics and no size to fill.
    const uint32_t flags = GetTextLayout(nullptr, font, textWidth, GetText(), false, nullptr, GetStyle());
    const SControlRect& client = GetClientRect();
    const Engine::CWideString text = GetTextW();
    PrintText(context, font, text.c_str(),
              STextBox{float(client.left), float(client.top), float(client.right), float(client.bottom)}, flags,
              MultiplyAlpha(StateTextColor(), fade), printing ? &printingEffect : nullptr);
}

SControlSize CMenuTextButton::GetPreferredSize(bool withMargins)
{
    SControlSize size;
    // Measures with the normal font even while hovered, so the size asked of the layout does not
    // change as the pointer comes and goes.
    GetTextLayout(GetManager() ? GetManager()->GetGraphics() : nullptr, GetFont(), textWidth, GetText(), true, &size,
                  GetStyle());
    if (withMargins) {
        size.width += marginLeft + marginRight;
        size.height += marginTop + marginBottom;
    }
    return size;
}

// --- CMenuResizebleButton -----------------------------------------------------------------------

void CMenuResizebleButton::Draw(CControlsDrawContext& context)
{
    const SControlRect& client = GetClientRect();
    // With the default pads of 18 and 17, a client rectangle of 100 by 40 at the origin gives a
    // frame from -18, -17 to 118, 57.
    const SControlRect frame{client.left - framePadX, client.top - framePadY, client.right + framePadX,
                             client.bottom + framePadY};
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (CAnimSpriteInstance* sprite = SpriteOf(object)) {
        const int32_t count = sprite->GetFrameCount();
        // The row of a state, or of the highest lower state whose row the sprite has.
        auto rowOf = [count](int32_t state) {
            // State s needs the frames 3s to 3s + 2. With 9 frames, state 3 would need frame 11,
            // so it falls back to state 2 and row start 6; with 12 frames it gets 9. State 0 ends
            // the search even for a sprite with fewer than three frames.
            while (state > 0 && 3 * state + 2 >= count)
                --state;
            return 3 * state;
        };
        // A disabled button shows its single row with no glow over it. Otherwise the normal row is
        // always drawn first and the glows blend over it, the pressed one on top.
        if (IsDisabled()) {
            DrawFrame3H(context, frame, *object, kWhite, rowOf(3));
        } else {
            DrawFrame3H(context, frame, *object, kWhite, 0);
            const int32_t hoverRow = count < 4 ? 0 : 3;
            // With 6 frames there is no pressed row, so the press blends in the hover row at 3.
            const int32_t pressRow = count < 4 ? 0 : rowOf(2);
            if (hoverGlow > 0.0f)
                DrawFrame3H(context, frame, *object, MultiplyAlpha(kWhite, hoverGlow), hoverRow);
            if (pressGlow > 0.0f)
                DrawFrame3H(context, frame, *object, MultiplyAlpha(kWhite, pressGlow), pressRow);
        }
    }
    DrawIcon(context);
    // The text sinks by up to a pixel while the button is pressed.
    const STextBox box{float(frame.left + IconExtent()) + pressGlow, float(frame.top) + pressGlow,
                       float(frame.right) + pressGlow, float(frame.bottom) + pressGlow};
    // The drawing sets no colour of its own: the text keeps the colour of the state.
    DrawZoomedText(context, box, MultiplyAlpha(StateTextColor(), fade), printing, zoomText);
}

CMenuResizebleButton2::CMenuResizebleButton2()
{
    // Differs from its base only in these values: the text pulses, and with no pads the frame
    // matches the client rectangle.
    zoomText = true;
    framePadX = 0;
    framePadY = 0;
}

// --- CMenuMiniGameSkipButton --------------------------------------------------------------------

void CMenuMiniGameSkipButton::ApplyStyleAttributes()
{
    CMenuButton::ApplyStyleAttributes();
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        Engine::Controls::ReadIntProperty(*object, "fill_margin", fillMargin);
}

bool CMenuMiniGameSkipButton::OnMouseEnter()
{
    // The fade test is stricter than the base class's: that one refuses only a nearly invisible
    // button, this one refuses during the whole fade.
    if (!IsFull() || IsFading())
        return false;
    return CMenuButton::OnMouseEnter();
}

bool CMenuMiniGameSkipButton::OnSetCursor()
{
    if (!IsFull())
        return false;
    return CMenuButton::OnSetCursor();
}

bool CMenuMiniGameSkipButton::OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    // Not charged yet: the press is swallowed without a sound.
    if (!IsFull())
        return true;
    return CMenuButton::OnMouseDown(x, y, modifiers, hitCode);
}

void CMenuMiniGameSkipButton::Update(double time, double dt)
{
    // Until the bar is full, the base Update does not run at all, so the engine button's step, the
    // mixin's effects and the emitter stand still too.
    if (!IsFull()) {
        hoverGlow = 0.0f;
        return;
    }
    // Counts down and stops at 0, where the sine in Draw is 0 as well, so the pulse ends smoothly
    // and only the hover glow is left. It starts to run only once the bar is full.
    pulseTime = std::max(pulseTime - float(dt), 0.0f);
    CMenuButton::Update(time, dt);
}

void CMenuMiniGameSkipButton::Draw(CControlsDrawContext& context)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject(); object && HotelUi::CSpritePieces(context, *object)) {
        HotelUi::CSpritePieces pieces(context, *object);
        const int32_t w = pieces.Width(0), h = pieces.Height(0);
        // The fill covers the width between the margins, and the left margin is always included:
        // at a width of 200 with a margin of 10, a fill of 0.5 gives 180 * 0.5 + 10 = 100, and a
        // fill of 0 still shows 10. Clamping the fill and capping at w keep the part inside the
        // picture for fills above 1 or a negative margin.
        const int32_t filled =
            std::min(int32_t(float(w - 2 * fillMargin) * std::clamp(fill, 0.0f, 1.0f)) + fillMargin, w);
        const uint32_t color = object->GetColor().ToPacked();
        pieces.Part(0, 0, 0, 1.0f, 1.0f, 0, 0, filled, h, color, pieces.GetFlags());
        pieces.Flush();
        if (IsFull()) {
            // A pulse period of 0 from the data has no pulse: the glow alone shows.
            const float wave =
                pulsePeriod > 0.0f ? std::fabs(std::sin(pulseTime * kTwoPi / pulsePeriod)) : 0.0f;
            // The absolute sine peaks twice per period: with a period of 1, as pulseTime falls
            // from 1 to 0, the glow is full at 0.75 and 0.25 and gone at 0.5 and 0. The sum with
            // the hover glow is capped at 1 to remain a valid alpha.
            const float p = std::min(wave + hoverGlow, 1.0f);
            if (p != 0.0f)
                pieces.Whole(1, 0, 0, 1.0f, 1.0f, MultiplyAlpha(kWhite, p));
            pieces.Flush();
        }
    }
    // The text does not depend on the picture: it is printed even when the place object gives no
    // sprite pieces.
    Engine::Graphics::CTextTool* tool = context.GetTextTool();
    const Engine::ref_ptr<Engine::Graphics::CFont> font = GetFont();
    if (!tool || !font.IsAlive())
        return;
    const uint32_t flags = GetTextLayout(nullptr, font, textWidth, GetText(), false, nullptr, GetStyle());
    const SControlRect& client = GetClientRect();
    context.PrintText(font, GetText().c_str(), float(client.left), float(client.top), float(client.right),
                      float(client.bottom), flags, MultiplyAlpha(StateTextColor(), fade));
    context.Flush();
}
