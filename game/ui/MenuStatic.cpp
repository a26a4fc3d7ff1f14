/*
 * Draws the menus' labels: a sprite, a place object's picture, or text with an optional icon, and
 * variants whose letters are animated. Update advances the clocks of floating, delay and letter
 * effects; Draw reads them and hands the effect to PrintText. The animated variants advance their
 * effects only while visible, so an animation does not run out unseen. Several variants replace
 * Draw completely and so leave out the base label's sprite, icon or floating. Positions are in the
 * label's own coordinates, and code that compares with the screen converts them first.
 */
#include "game/ui/MenuStatic.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/text/Utf8.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/UiConstants.h"

using Engine::Controls::CControlsDrawContext;
using Engine::Controls::SControlRect;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Centred both ways; and with word wrap.
constexpr uint32_t kCentred = Engine::Graphics::TEXT_CENTER | Engine::Graphics::TEXT_VCENTER;
constexpr uint32_t kCentredWrapped = kCentred | Engine::Graphics::TEXT_WORD_WRAP;

// The height of the screen the controls are laid out on: the desktop's.
int32_t ScreenHeight(const Engine::Controls::CBaseControl& control)
{
    // Without a manager or a desktop the result is 0, so callers must cope with a screen of no
    // height.
    const Engine::Controls::CControlsManager* manager = control.GetManager();
    const Engine::Controls::CBaseControl* desktop = manager ? manager->GetDesktopPtr() : nullptr;
    return desktop ? desktop->GetWindowRect().Height() : 0;
}

int32_t ScreenWidth(const Engine::Controls::CBaseControl& control)
{
    const Engine::Controls::CControlsManager* manager = control.GetManager();
    const Engine::Controls::CBaseControl* desktop = manager ? manager->GetDesktopPtr() : nullptr;
    return desktop ? desktop->GetWindowRect().Width() : 0;
}

} // namespace

// --- CMenuStatic --------------------------------------------------------------------------------

CMenuStatic::CMenuStatic() : CHotelBaseControl(false)
{
    textColor = HotelUi::ReadPackedSetting(HotelUi::kStaticTextColor);
}

CMenuStatic::~CMenuStatic()
{
    m_spriteFile.Reset();
    m_iconFile.Reset();
}

void CMenuStatic::ApplyStyleAttributes()
{
    CStatic::ApplyStyleAttributes();
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    // GetPreferredSize takes this as the width the text is laid out in. The two floating distances
    // are the largest swing to either side, used by GetFloatingOffsets.
    Engine::Controls::ReadIntProperty(*object, "text_width", textWidth);
    Engine::Controls::ReadIntProperty(*object, "floating_x", floatingX);
    Engine::Controls::ReadIntProperty(*object, "floating_y", floatingY);
    Engine::Controls::ReadFloatProperty(*object, "floating_speed", floatingSpeed);
    Engine::Controls::ReadBoolProperty(*object, "position_center", centerHorizontally);
}

// The held file follows the sprite, and null drops both. Writing the `sprite` field directly would
// leave the old file held and the new one not.
void CMenuStatic::SetSprite(CAnimSpriteInstance* newSprite)
{
    sprite = newSprite;
    m_spriteFile = newSprite ? newSprite->GetSpriteFile() : nullptr;
}

// Same pairing as SetSprite: the icon and the reference to its file change together.
void CMenuStatic::SetIcon(CAnimSpriteInstance* newIcon)
{
    icon = newIcon;
    m_iconFile = newIcon ? newIcon->GetSpriteFile() : nullptr;
}

bool CMenuStatic::OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    // Only a label faded out completely refuses the press; at any other fade it goes on to the
    // plain static.
    if (fade == 0.0f)
        return false;
    return CStatic::OnMouseDown(x, y, modifiers, hitCode);
}

void CMenuStatic::Update(double time, double dt)
{
    UpdateEffects(time, dt);
    floatPhase += float(dt);
}

void CMenuStatic::GetFloatingOffsets(float& dx, float& dy) const
{
    const float swing = std::sin(kTwoPi * floatPhase);
    dx = floatingX != 0 ? float(floatingX) * swing : 0.0f;
    dy = floatingY != 0 ? float(floatingY) * swing : 0.0f;
}

void CMenuStatic::Draw(CControlsDrawContext& context)
{
    float dx = 0.0f, dy = 0.0f;
    GetFloatingOffsets(dx, dy);
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    // A sprite set on the label takes the place of everything else: neither the place object's
    // picture nor the text is drawn.
    if (sprite) {
        if (!queue)
            return;
        // At least 1, so that the clamp's upper bound is never below its lower one, for which
        // std::clamp is undefined. With 4 frames, frame 9 shows frame 3.
        const int32_t count = std::max(sprite->GetFrameCount(), 1);
        sprite->GetPrototype().frame = std::clamp(frame, 0, count - 1);
        const uint32_t flags = Engine::Graphics::DRAW_LINEAR | (mirror ? Engine::Graphics::DRAW_FLIP_X : 0u);
        Engine::Graphics::DrawImageAt(*queue, *sprite, int32_t(dx), 0, MultiplyAlpha(kWhite, fade), flags);
        context.Flush();
        return;
    }
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject(); object && object->GetKind() == PlaceSDK::kPlaceSprite) {
        if (CAnimSpriteInstance* picture = Engine::Controls::GetPlaceSpriteInstance(*object)) {
            // A negative frame leaves the picture on the frame it already has; one past the end
            // shows the last.
            if (GetSpriteFrame() >= 0) {
                const int32_t count = picture->GetFrameCount();
                picture->GetPrototype().frame = GetSpriteFrame() < count ? GetSpriteFrame() : std::max(count - 1, 0);
            }
            // Cleared for the drawing and not put back afterwards.
            object->Flags().hidden = false;
            context.DrawPlaceObjectAt(*object, int32_t(dx), int32_t(dy), fade);
            // The picture goes out before the text is printed, so the text lies over it.
            context.Flush();
        }
    }
    // The text box takes no floating offset, so the text stands still while the picture behind it
    // swings.
    const SControlRect& client = GetClientRect();
    DrawText(context, float(client.left + textIndent), float(client.top), float(client.right), float(client.bottom));
}

void CMenuStatic::DrawText(CControlsDrawContext& context, float left, float top, float right, float bottom)
{
    const Engine::ref_ptr<Engine::Graphics::CFont> font = GetFont();
    // Without a text tool or a font the icon is left out as well as the text.
    if (!context.GetTextTool() || !font.IsAlive())
        return;
    // One colour serves both the text and the icon, so the icon is tinted with it.
    const uint32_t color = TextColor();
    if (icon) {
        // The icon's frame is the static's frame; a frame it does not have shows no icon.
        const int32_t iconFrame = frame;
        if (iconFrame >= 0 && iconFrame < icon->GetFrameCount()) {
            icon->GetPrototype().frame = iconFrame;
            int32_t w = 0, h = 0;
            icon->GetFrameSize(iconFrame, w, h);
            // The icon is centred on the height of one text line, not on the whole box: with a
            // line of 30 and an icon 20 high it sits 5 pixels below the client's top.
            const int32_t line = font->GetLineHeight() + font->GetLetterPadding(1) + font->GetLetterPadding(3);
            const SControlRect& client = GetClientRect();
            if (Engine::Graphics::CDrawQueue* queue = context.GetQueue())
                Engine::Graphics::DrawImageAt(*queue, *icon, client.left, client.top + (line - h) / 2, color,
                                              Engine::Graphics::DRAW_LINEAR);
            // The text starts after the icon: a left edge of 10 with an icon 24 wide becomes 34.
            // An icon that is not shown takes no room.
            left += float(w);
        }
    }
    // Held in a local because PrintText receives only a pointer to its characters.
    const Engine::CWideString text = GetTextW();
    PrintText(context, font, text.c_str(), STextBox{left, top, right, bottom}, GetLayoutFlags(GetStyle()), color,
              printing ? &printingEffect : nullptr, float(letterSpacing), m_printedGlyphs);
}

SControlSize CMenuStatic::GetPreferredSize(bool withMargins)
{
    SControlSize size;
    // Width taken up before the text starts. It is subtracted from the layout width and added back
    // to the measured one: with textWidth 200, an indent of 10 and an icon 24 wide, the text is
    // laid out in 166 and 34 is added to its width.
    int32_t offset = textIndent;
    if (icon) {
        int32_t w = 0, h = 0;
        // The frame is clamped here, while DrawText shows no icon for a frame out of range, so the
        // size then still includes an icon's width.
        icon->GetFrameSize(std::clamp(frame, 0, std::max(icon->GetFrameCount() - 1, 0)), w, h);
        offset += w;
    }
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    // A label with a picture is as large as its window; its text and icon do not count.
    if (object && object->GetKind() == PlaceSDK::kPlaceSprite) {
        size.width = GetWindowRect().Width();
        size.height = GetWindowRect().Height();
    } else {
        GetTextLayout(GetManager() ? GetManager()->GetGraphics() : nullptr, GetFont(), textWidth - offset, GetText(),
                      true, &size, GetStyle());
        size.width += offset;
    }
    if (withMargins) {
        size.width += marginLeft + marginRight;
        size.height += marginTop + marginBottom;
    }
    return size;
}

// --- CMenuHintStatic ----------------------------------------------------------------------------

void CMenuHintStatic::ApplyStyleAttributes()
{
    CMenuStatic::ApplyStyleAttributes();
    // Moves only the text within the bar; the bar itself stays where it is.
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        Engine::Controls::ReadIntProperty(*object, "shift_y", shiftY);
    // A tip only tells: the pointer and its presses reach what lies under it (a tip raised over
    // a dashboard button must not take the button's click).
    SetStyle(GetStyle() | Engine::Controls::STYLE_NO_HIT_SELF);
}

void CMenuHintStatic::Draw(CControlsDrawContext& context)
{
    // The text is drawn only together with the bar, so a hint without a bar sprite shows nothing.
    if (sprite || !barSprite)
        return;
    // A copy in client coordinates, which the shift below moves. The overhang is measured on the
    // screen rectangle, and the same number of pixels applies to both.
    SControlRect rect = GetClientRect();
    const SControlRect screen = GetScreenRect();
    // The bar moves back onto the screen by at most half its width less the pointer's room, so
    // that its pointer can stay over the anchor.
    const int32_t limit = std::max(rect.Width() / 2 - 17, 0);
    // For a bar 200 wide the limit is 83. Overhanging the left side by 30 shifts it right by 30;
    // overhanging the right side by 120 shifts it left by only 83. If both sides overhang, the two
    // corrections are added and work against each other.
    int32_t shift = 0;
    if (screen.left < 0)
        shift += std::min(-screen.left, limit);
    const int32_t screenWidth = ScreenWidth(*this);
    if (screen.right > screenWidth)
        shift -= std::min(screen.right - screenWidth, limit);
    rect.left += shift;
    rect.right += shift;
    // The pointer gets the opposite shift, so it stays in place while the bar moves under it.
    DrawNotchBar(context, rect, *barSprite, MultiplyAlpha(kWhite, fade), -shift);
    DrawText(context, float(rect.left), float(rect.top + shiftY), float(rect.right), float(rect.bottom + shiftY));
}

// --- CMenuStaticWithZoom ------------------------------------------------------------------------

void CMenuStaticWithZoom::Draw(CControlsDrawContext& context)
{
    Engine::Graphics::CGraphics* device = context.GetDevice();
    // With no device there is no transform to change, and the label is drawn without zoom.
    if (!device) {
        CMenuStatic::Draw(context);
        return;
    }
    // What is queued goes out under the transform it was queued with.
    context.Flush();
    // Kept as a copy because the device's own matrix is replaced below and must be restored for
    // whatever is drawn next.
    const Engine::Geometry::CMatrix23 saved = device->m_transform2D;
    Engine::Geometry::CMatrix23 scale;
    // Scaling about a point: the translation is centre minus zoom times centre. With zoom 2 and
    // centre 100 it is -100, so x = 100 stays put and x = 110 lands on 120.
    scale.m[0][0] = zoom;
    scale.m[0][2] = zoomCenterX - zoom * zoomCenterX;
    scale.m[1][1] = zoom;
    scale.m[1][2] = zoomCenterY - zoom * zoomCenterY;
    Engine::Geometry::CMatrix23 composed;
    Engine::Geometry::CMatrix23::Multiply(composed, scale, saved);
    Engine::Graphics::PlaceFile::SetTransform2D(*device, composed);
    CMenuStatic::Draw(context);
    // Sends out the label while the zoom is still set; after the next line it would be drawn
    // without it.
    context.Flush();
    Engine::Graphics::PlaceFile::SetTransform2D(*device, saved);
}

// --- CMenuStaticResizable -----------------------------------------------------------------------

void CMenuStaticResizable::Draw(CControlsDrawContext& context)
{
    // Draws the frame alone: this variant shows no text, icon or sprite of its own.
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        DrawFrame9(context, GetClientRect(), *object);
}

// --- CMenuStaticCompleteText --------------------------------------------------------------------

CMenuStaticCompleteText::CMenuStaticCompleteText()
{
    effect.delay = 0.06f;
    effect.duration = 2.0f;
}

void CMenuStaticCompleteText::Update(double time, double dt)
{
    CMenuStatic::Update(time, dt);
    // The effect's time stands still while the label is hidden, so a label shown later plays its
    // animation from where it stopped.
    if (IsVisible(true))
        effect.Update(float(dt));
}

void CMenuStaticCompleteText::Draw(CControlsDrawContext& context)
{
    const SControlRect& client = GetClientRect();
    const float cx = float((client.left + client.right) / 2);
    const float cy = float((client.top + client.bottom) / 2);
    // Set again in each drawing, so it follows a change of the desktop's size: a desktop 768 high
    // gives 384.
    effect.height = float(ScreenHeight(*this) / 2);
    effect.lift = 30.0f;
    const Engine::CWideString text = GetTextW();
    // The box is a single point at the client's centre; with both centring flags the text spreads
    // evenly around it and is not bound to the client's width.
    PrintText(context, GetFont(), text.c_str(), STextBox{cx, cy, cx, cy}, kCentred, TextColor(), &effect);
}

// --- CMenuStaticCompleteDescText ----------------------------------------------------------------

CMenuStaticCompleteDescText::CMenuStaticCompleteDescText()
{
    // The two effects are the two layers that Draw prints over each other, so they share their
    // settings. Restart replaces the delay and duration given here.
    for (Engine::Graphics::CTextToolRandomDistanceZoomEffect* e : {&effectA, &effectB}) {
        e->delay = 0.05f;
        e->duration = 0.4f;
        e->randomOrder = 1;
        e->startZoom = 4.0f;
        e->alphaExponent = 0.2f;
    }
}

void CMenuStaticCompleteDescText::ApplyStyleAttributes()
{
    CMenuStatic::ApplyStyleAttributes();
    // Read through a local and stored only when the property exists, so a missing one leaves
    // effectDelay as it was.
    float delay = 0.0f;
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject();
        object && Engine::Controls::ReadFloatProperty(*object, "effect_delay", delay))
        effectDelay = delay;
}

// Call this after the text is set, since the pace comes from its length. It rewinds both layers
// and the waiting time, so nothing is drawn again until effectDelay has passed.
void CMenuStaticCompleteDescText::Restart()
{
    const int32_t letters = GetTextW().GetLength();
    // The letters arrive within 1.3 s; a single letter (or none) needs no delay between letters.
    const float delay = letters >= 2 ? 1.3f / float(letters - 1) : 0.0f;
    // Taken once for both layers: with different seeds their letters would arrive in different
    // random orders and the layers would not match.
    const int32_t seed = int32_t(std::clock());
    for (Engine::Graphics::CTextToolRandomDistanceZoomEffect* e : {&effectA, &effectB}) {
        e->delay = delay;
        e->duration = 0.7f;
        e->seed = seed;
        e->time = 0.0;
        e->finished = 0;
    }
    // Puts the first layer 0.03 s ahead of the second. Update gives both the same steps, so the
    // lead remains. It must follow the rewinding above, which would wipe it out.
    effectA.Update(0.03f);
    delayTimer = 0.0;
}

void CMenuStaticCompleteDescText::SetEffectOrigin(int32_t x, int32_t y)
{
    const SControlRect screen = GetScreenRect();
    for (Engine::Graphics::CTextToolRandomDistanceZoomEffect* e : {&effectA, &effectB}) {
        // From screen to label coordinates: x = 500 with the label's left side at 420 gives 80.
        // The result is not updated when the label moves, so the origin must then be set again.
        e->pivotX = float(x - screen.left);
        e->pivotY = float(y - screen.top);
    }
}

void CMenuStaticCompleteDescText::Update(double time, double dt)
{
    CMenuStatic::Update(time, dt);
    if (!IsVisible(true))
        return;
    // Only visible time counts towards the delay. The step that completes it already moves both
    // effects by its full dt.
    delayTimer += dt;
    if (IsDelayOver()) {
        effectA.Update(float(dt));
        effectB.Update(float(dt));
    }
}

void CMenuStaticCompleteDescText::Draw(CControlsDrawContext& context)
{
    if (!IsDelayOver())
        return;
    const SControlRect& client = GetClientRect();
    const Engine::CWideString text = GetTextW();
    const Engine::ref_ptr<Engine::Graphics::CFont> font = GetFont();
    const float l = float(client.left), t = float(client.top), r = float(client.right), b = float(client.bottom);
    const STextBox box{l, t, r, b};
    // The two translucent layers add up where they overlap: with ordinary alpha blending, 0.5 and
    // 0.7 cover 1 - 0.5 * 0.3 = 0.85. While the letters move, the first layer runs slightly ahead
    // of the second.
    PrintText(context, font, text.c_str(), box, kCentredWrapped, MultiplyAlpha(kWhite, 0.5f), &effectA);
    PrintText(context, font, text.c_str(), box, kCentredWrapped, MultiplyAlpha(kWhite, 0.7f), &effectB);
}

// --- CMenuStaticCaptionDescText -----------------------------------------------------------------

CMenuStaticCaptionDescText::CMenuStaticCaptionDescText()
{
    effect.delay = 0.03f;
    effect.duration = 1.5f;
    effect.distance = 30.0f;
    effect.pivotRadius = 30.0f;
}

void CMenuStaticCaptionDescText::ApplyStyleAttributes()
{
    CMenuStatic::ApplyStyleAttributes();
    float delay = 0.0f;
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject();
        object && Engine::Controls::ReadFloatProperty(*object, "effect_delay", delay))
        effectDelay = delay;
}

// Works like the update of CMenuStaticCompleteDescText, with a single effect: hidden time counts
// neither for the delay nor for the animation.
void CMenuStaticCaptionDescText::Update(double time, double dt)
{
    CMenuStatic::Update(time, dt);
    if (!IsVisible(true))
        return;
    delayTimer += dt;
    if (IsDelayOver())
        effect.Update(float(dt));
}

void CMenuStaticCaptionDescText::Draw(CControlsDrawContext& context)
{
    // Until the delay is over the label is blank, rather than showing the letters at their
    // starting positions.
    if (!IsDelayOver())
        return;
    const SControlRect& client = GetClientRect();
    const Engine::CWideString text = GetTextW();
    PrintText(context, GetFont(), text.c_str(),
              STextBox{float(client.left), float(client.top), float(client.right), float(client.bottom)}, kCentredWrapped,
              TextColor(), &effect);
}

// --- CMenuStaticPuzzleCompleteText --------------------------------------------------------------

void CHeldElasticEffect::GetScale(float t, int32_t index, float& scaleX, float& scaleY)
{
    // The elastic scale is computed first and then capped. A widestScale of 0 means no cap.
    CTextToolElasticEffect::GetScale(t, index, scaleX, scaleY);
    if (widestScale > 0.0f && scaleX > widestScale) {
        // The height shrinks in the same ratio, and must do so before scaleX is overwritten. With
        // a cap of 1.5, scales of 3 and 2 become 1.5 and 1. Only the width is tested, so a tall
        // stamp is not limited by its height.
        scaleY *= widestScale / scaleX;
        scaleX = widestScale;
    }
}

namespace {

// A stamped line keeps this many pixels clear of the screen's sides.
constexpr float kStampEdge = 8.0f;

// The largest scale at which the text, centred on the screen column `pivot`, stays on the
// screen `left` .. `right` (all in screen pixels); 0 when there is no text to bound.
float WidestScaleOnScreen(Engine::Graphics::CTextTool* tool, const Engine::ref_ptr<Engine::Graphics::CFont>& font,
                          const Engine::CWideString& text, float pivot, float left, float right)
{
    if (!tool || !font.IsAlive() || text.IsEmpty())
        return 0.0f;
    // The text tool is shared with other drawing, so its font is put back right after measuring,
    // before any return.
    const Engine::ref_ptr<Engine::Graphics::CFont> kept = tool->GetFont();
    tool->SetFont(font);
    float width = 0.0f, height = 0.0f;
    tool->MeasureText(Engine::WideToUTF8(text).c_str(), 100000.0f, 0, false, width, height);
    tool->SetFont(kept);
    // Guards the division below; the 0 returned means no cap to CHeldElasticEffect::GetScale.
    if (width <= 0.0f)
        return 0.0f;
    // The text grows equally to both sides of the pivot, so the nearer side decides. With a screen
    // of 0 to 1024 and the pivot at 300, the room is 600 - 16 = 584, and a text 400 wide may grow
    // to 1.46.
    const float room = 2.0f * std::min(pivot - left, right - pivot) - 2.0f * kStampEdge;
    // A pivot off the screen leaves no room: the line shrinks to nothing rather than run off.
    return std::max(room, 1.0f) / width;
}

} // namespace

CMenuStaticPuzzleCompleteText::CMenuStaticPuzzleCompleteText()
{
    // Both lines get the same settings; the second one's later start comes from effectTimer in
    // Update.
    for (Engine::Graphics::CTextToolElasticEffect* e : {&effectA, &effectB}) {
        e->delay = 0.0f;
        e->duration = 2.5f;
        // The stamp takes the same absolute time as with a duration of one second.
        e->squashEnd /= 2.5f;
        e->squashLength /= 2.5f;
    }
}

CMenuStaticPuzzleCompleteText::~CMenuStaticPuzzleCompleteText() = default;

void CMenuStaticPuzzleCompleteText::SetSecondLine(const Engine::CString& text) { secondLine = Engine::UTF8ToWide(text); }

void CMenuStaticPuzzleCompleteText::Update(double time, double dt)
{
    CMenuStatic::Update(time, dt);
    if (!IsVisible(true))
        return;
    effectA.Update(float(dt));
    // The second line starts after the first has had a head start of more than 0.2 s. The timer is
    // tested before this step is added: with dt 0.1 it reads 0, 0.1, 0.2 and 0.3, so the second
    // line first moves in the fourth step.
    if (effectTimer > 0.2)
        effectB.Update(float(dt));
    effectTimer += dt;
}

void CMenuStaticPuzzleCompleteText::Draw(CControlsDrawContext& context)
{
    const SControlRect& client = GetClientRect();
    const float cx = float((client.left + client.right) / 2);
    const float cy = float((client.top + client.bottom) / 2);
    // Each line moves away from the centre by half the gap: a gap of 40 puts the first 20 up and
    // the second 20 down. An odd gap loses a pixel, so 41 gives the same.
    const int32_t h = lineGap / 2;
    const Engine::ref_ptr<Engine::Graphics::CFont> font = GetFont();
    const float l = float(client.left), r = float(client.right);
    // Each line stamps about its centre; however wide the stamp makes it, it stays on the screen
    // (the box does not clip it).
    const Engine::CWideString first = GetTextW();
    const Engine::Controls::CControlsManager* manager = GetManager();
    const Engine::Controls::CBaseControl* desktop = manager ? manager->GetDesktopPtr() : nullptr;
    if (desktop) {
        const SControlRect& screen = desktop->GetWindowRect();
        // The caps are computed in screen pixels, so the label's centre is moved by the drawing
        // origin first. They are renewed in each drawing and so follow a changed text or position;
        // without a desktop the previous caps stay.
        const float pivot = float(context.GetState().originX) + cx;
        effectA.widestScale = WidestScaleOnScreen(context.GetTextTool(), font, first, pivot, float(screen.left),
                                                  float(screen.right));
        effectB.widestScale = WidestScaleOnScreen(context.GetTextTool(), font, secondLine, pivot, float(screen.left),
                                                  float(screen.right));
    }
    // The pivot must be the centre of the box printed below, shifted by the same h; otherwise the
    // line would drift sideways or up and down as it scales.
    effectA.pivotX = cx;
    effectA.pivotY = cy - float(h);
    PrintText(context, font, first.c_str(), STextBox{l, float(client.top - h), r, float(client.bottom - h)}, kCentred,
              TextColor(), &effectA);
    effectB.pivotX = cx;
    effectB.pivotY = cy + float(h);
    PrintText(context, font, secondLine.c_str(), STextBox{l, float(client.top + h), r, float(client.bottom + h)},
              kCentred, TextColor(), &effectB);
}

// Both lines must be done. As Update moves the effects only while the label is visible, this does
// not turn true for a label hidden in mid-animation.
bool CMenuStaticPuzzleCompleteText::IsPrintingFinished() { return effectA.finished && effectB.finished; }
