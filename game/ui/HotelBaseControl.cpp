/*
 * Gives a user interface control timed moves, pivot geometry, fade and alpha arithmetic, text
 * measuring and printing, and panels assembled from sprite frames. The object reaches its control
 * through a dynamic cast, and the methods that use the result test it for null. A move is recorded
 * by AnimateMoveBy and then carried out step by step by UpdateEffects, the two sharing the start
 * rectangle, the offset and the curve. The panel methods cut and stretch frames through
 * CSpritePieces, draw nothing when the pieces test false, and end with a flush.
 */
#include "game/ui/HotelBaseControl.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/controls/Static.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "game/ui/SpritePieces.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::SControlRect;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

CHotelBaseControl::CHotelBaseControl(bool isDialog) : isDialog(isDialog) {}

CHotelBaseControl::~CHotelBaseControl() { moveCurve.Reset(); }

SControlSize CHotelBaseControl::GetPreferredSize(bool /*withMargins*/) { return SControlSize{}; }

void CHotelBaseControl::AddItem(CControl* control) { items.push_back(control); }

void CHotelBaseControl::SetHoverFont(const Engine::ref_ptr<Engine::Graphics::CFont>& /*font*/) {}

// Yields null when the object is not a CBaseControl, so callers check the result before use.
CBaseControl* CHotelBaseControl::GetControl() { return Engine::DynamicCast<CBaseControl>(this); }

const CBaseControl* CHotelBaseControl::GetControl() const { return Engine::DynamicCast<CBaseControl>(this); }

// Advances the running move and the printing clock by one step. The rectangle is computed from the
// stored start each time, not from the previous step, so rounding errors do not add up.
void CHotelBaseControl::UpdateEffects(double time, double dt)
{
    if (moveCurve.IsAlive()) {
        moveCurve->Update(time, dt);
        float v = moveCurve->GetValue();
        // The finished curve is dropped and the value forced to 1, so the control lands exactly on
        // start plus offset whatever the curve's last value was.
        if (moveCurve->IsOver()) {
            moveCurve.Reset();
            v = 1.0f;
        }
        if (CBaseControl* control = GetControl()) {
            // Rounds to the nearest pixel: start 100, offset -5 and v 0.5 give 97.5, which becomes
            // 98. floor keeps the rounding direction the same for negative coordinates, where a
            // bare cast would round towards zero.
            auto at = [v](int32_t start, int32_t delta) {
                return int32_t(std::floor(float(start) + float(delta) * v + 0.5f));
            };
            // Opposite edges get the same offset, so they round alike and the control keeps the
            // size it had when the move began. A size set during the move is overwritten here.
            control->SetRect(at(moveStartRect.left, moveDeltaX), at(moveStartRect.top, moveDeltaY),
                             at(moveStartRect.right, moveDeltaX), at(moveStartRect.bottom, moveDeltaY));
        }
    }
    // The effect's clock stands still while nothing is printing.
    if (printing)
        printingEffect.time += dt;
}

// Starts a move relative to where the control is now. Calling it during a move replaces the curve
// and takes the current rectangle as the new start, so the rest of the earlier move is dropped,
// not added.
void CHotelBaseControl::AnimateMoveBy(int32_t dx, int32_t dy, float start, float length)
{
    moveDeltaX = dx;
    moveDeltaY = dy;
    if (CBaseControl* control = GetControl())
        moveStartRect = control->GetWindowRect();
    // The curve runs from 0 to 1 and serves as the fraction of the offset covered so far; the
    // distance itself stays in moveDeltaX and moveDeltaY.
    moveCurve = Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>(
        new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, start, length, 1.0, 1.0));
}

// Finds where the place object's origin lies in its sprite rectangle, as a fraction of width and
// height: a rectangle from 10 to 110 with the origin at 60 gives 0.5. An origin outside the
// rectangle gives a value below 0 or above 1.
void CHotelBaseControl::GetPivot(float& x, float& y)
{
    x = y = 0.0f;
    CBaseControl* control = GetControl();
    PlaceSDK::CPlaceObject* object = control ? control->GetPlaceObject() : nullptr;
    if (!object)
        return;
    const Engine::Geometry::CRectF rect = PlaceSDK::CPlaceSpriteObject::GetRect(object->Transform());
    const float originX = object->Transform().position.x;
    const float originY = object->Transform().position.y;
    // An axis of zero extent would divide by zero, so it keeps the fraction 0.
    if (rect.right != rect.left)
        x = (originX - rect.left) / (rect.right - rect.left);
    if (rect.bottom != rect.top)
        y = (originY - rect.top) / (rect.bottom - rect.top);
}

// Carries the pivot fraction over to the control's window rectangle, so the point follows the
// control when it is moved or resized. A rectangle from 200 to 300 with pivot 0.5 gives 250;
// without a place object the pivot is 0 and the result is the left top corner.
void CHotelBaseControl::GetAnchorPoint(float& x, float& y)
{
    float px = 0.0f, py = 0.0f;
    GetPivot(px, py);
    const CBaseControl* control = GetControl();
    const SControlRect rect = control ? control->GetWindowRect() : SControlRect{};
    x = float(rect.left) + float(rect.right - rect.left) * px;
    y = float(rect.top) + float(rect.bottom - rect.top) * py;
}

// Stores the time as a rate per second: 0.25 seconds becomes 4.
void CHotelBaseControl::SetFadeTime(float seconds)
{
    // A fade time from the data of 0, below 0 or not a number would make a speed of infinity
    // or NaN, and the fade position NaN; the dialog's update treats such a speed as "at once".
    fadeSpeed = (std::isfinite(seconds) && seconds > 0.0f) ? 1.0f / seconds : INFINITY;
}

// Scales the top byte of the colour and leaves the other 24 bits alone. The result is truncated: a
// byte of 255 with alpha 0.5 gives 127.5 and is stored as 127.
uint32_t CHotelBaseControl::MultiplyAlpha(uint32_t color, float alpha)
{
    const float a = float(color >> 24) / 255.0f * alpha * 255.0f;
    // NaN is caught first because clamp would let it through, and converting it to an integer is
    // undefined. The clamp keeps a factor above 1 or below 0 from spilling out of the byte.
    const uint32_t byte = std::isnan(a) ? 0u : uint32_t(std::clamp(a, 0.0f, 255.0f));
    return (color & 0x00FFFFFFu) | (byte << 24);
}

// Uses a text tool of its own, so the state of a drawing context's tool is not disturbed. Sizes
// are rounded to the nearest pixel, and a missing device or font gives a default size.
SControlSize CHotelBaseControl::MeasureText(Engine::Graphics::CGraphics* device,
                                            const Engine::ref_ptr<Engine::Graphics::CFont>& font,
                                            const Engine::CString& text, int32_t wrapWidth, uint32_t flags)
{
    if (!device || !font.IsAlive())
        return SControlSize{};
    Engine::Graphics::CTextTool tool(device);
    tool.SetFont(font);
    float width = 0.0f, height = 0.0f;
    tool.MeasureText(text.c_str(), float(wrapWidth), flags, false, width, height);
    return SControlSize{int32_t(std::floor(width + 0.5f)), int32_t(std::floor(height + 0.5f))};
}

// Turns a style into layout flags and, on request, measures the text with them. Without measuring,
// device, font and text are not used and outSize is not written, so the caller must not rely on it
// then.
uint32_t CHotelBaseControl::GetTextLayout(Engine::Graphics::CGraphics* device,
                                          const Engine::ref_ptr<Engine::Graphics::CFont>& font, int32_t wrapWidth,
                                          const Engine::CString& text, bool measure, SControlSize* outSize,
                                          uint32_t style)
{
    uint32_t flags = Engine::Controls::CStatic::GetLayoutFlags(style);
    if (!measure)
        return flags;
    // Clears bits 0x01 and 0x20 and everything above the low byte: 0x33 becomes 0x12. The reduced
    // flags are also returned, so text printed with them is laid out as it was measured.
    flags &= 0xDEu;
    const SControlSize size = MeasureText(device, font, text, wrapWidth, flags);
    if (outSize)
        *outSize = size;
    return flags;
}

// Prints through the context's shared text tool. The previous font is put back and the extra
// spacing set to 0 afterwards, while the colour stays as set here. Without a tool or a live font
// it returns early and leaves printed untouched.
void CHotelBaseControl::PrintText(CContext& context, const Engine::ref_ptr<Engine::Graphics::CFont>& font,
                                  const char16_t* text, const STextBox& box, uint32_t flags, uint32_t color,
                                  Engine::Graphics::CTextToolBaseEffect* effect, float spacing,
                                  std::vector<Engine::Graphics::SGlyphRecord>* printed)
{
    Engine::Graphics::CTextTool* tool = context.GetTextTool();
    if (!tool || !font.IsAlive())
        return;
    const Engine::ref_ptr<Engine::Graphics::CFont> kept = tool->GetFont();
    tool->SetFont(font);
    tool->SetColor(color);
    // Glyphs are collected when an effect has to work on them or the caller wants a copy; they are
    // then drawn by DrawGlyphs below.
    tool->SetCollectGlyphs(effect != nullptr || printed != nullptr);
    tool->SetExtraCharSpacing(spacing);
    tool->PrintWideInRect(text, box.left, box.top, box.right, box.bottom, flags, Engine::Graphics::DRAW_LINEAR);
    tool->SetExtraCharSpacing(0.0f);
    if (effect || printed) {
        // The effect runs before the copy, so the caller receives the glyphs as they are drawn.
        // Both must come before the list is cleared.
        if (effect)
            effect->Apply(*tool);
        if (printed)
            *printed = tool->GetGlyphs();
        tool->DrawGlyphs();
        tool->GetGlyphs().clear();
        tool->SetCollectGlyphs(false);
    }
    tool->SetFont(kept);
    context.Flush();
}

// --- Stretched frames ---------------------------------------------------------------------------

using HotelUi::CSpritePieces;

// Frames 0 to 8 form a grid of three rows by three. Corners keep their size, edges stretch along
// one axis and the centre along both. With width 100 and side columns of 20 and 30, the centre is
// 50 and the last column starts at x0 + 70.
void CHotelBaseControl::DrawFrame9(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object)
{
    CSpritePieces pieces(context, object);
    if (!pieces)
        return;
    const uint32_t color = object.GetColor().ToPacked();
    const int32_t width = rect.Width(), height = rect.Height();
    const int32_t left = pieces.Width(0), right = pieces.Width(2);
    // May be negative in a narrow rectangle. It is added unclamped below, so the right column
    // stays on the right edge and overlaps the left one.
    const int32_t centre = width - left - right;
    const int32_t top = pieces.Height(0), bottom = pieces.Height(6);
    const int32_t middle = height - top - bottom;
    // For a rectangle in non-negative coordinates this equals rect.left: 10 to 21 gives 15 - 5 =
    // 10.
    const int32_t x0 = (rect.left + rect.right) / 2 - width / 2;
    int32_t y = (rect.top + rect.bottom) / 2 - height / 2;
    const float columnScale = CSpritePieces::Stretch(centre, pieces.Width(1));
    for (int32_t row = 0; row < 3; ++row) {
        const float rowScale = row == 1 ? CSpritePieces::Stretch(middle, pieces.Height(3)) : 1.0f;
        pieces.Whole(3 * row, x0, y, 1.0f, rowScale, color);
        pieces.Whole(3 * row + 1, x0 + left, y, columnScale, rowScale, color);
        pieces.Whole(3 * row + 2, x0 + left + centre, y, 1.0f, rowScale, color);
        y += row == 0 ? top : middle;
    }
    pieces.Flush();
}

// Stacks frames 0, 1 and 2, stretching the middle one vertically. Widths are not scaled, so the
// frames should be as wide as the rectangle.
void CHotelBaseControl::DrawFrame3V(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object,
                                    uint32_t color)
{
    CSpritePieces pieces(context, object);
    if (!pieces)
        return;
    const int32_t x0 = (rect.left + rect.right) / 2 - rect.Width() / 2;
    const int32_t y0 = (rect.top + rect.bottom) / 2 - rect.Height() / 2;
    const int32_t top = pieces.Height(0), bottom = pieces.Height(2);
    const int32_t middle = rect.Height() - top - bottom;
    pieces.Whole(0, x0, y0, 1.0f, 1.0f, color);
    pieces.Whole(1, x0, y0 + top, 1.0f, CSpritePieces::Stretch(middle, pieces.Height(1)), color);
    // The clamp keeps the last piece directly below the first when there is no room between them.
    // With both ends 10 high in a height of 15, it starts at 10 and reaches 5 pixels past the
    // rectangle.
    pieces.Whole(2, x0, y0 + top + std::max(middle, 0), 1.0f, 1.0f, color);
    pieces.Flush();
}

// The horizontal counterpart of DrawFrame3V. firstFrame picks a run of three frames from a sprite
// holding several: 3 uses frames 3, 4 and 5.
void CHotelBaseControl::DrawFrame3H(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object,
                                    uint32_t color, int32_t firstFrame)
{
    CSpritePieces pieces(context, object);
    if (!pieces)
        return;
    const int32_t x0 = (rect.left + rect.right) / 2 - rect.Width() / 2;
    const int32_t y0 = (rect.top + rect.bottom) / 2 - rect.Height() / 2;
    const int32_t f = firstFrame;
    const int32_t left = pieces.Width(f), right = pieces.Width(f + 2);
    const int32_t centre = rect.Width() - left - right;
    pieces.Whole(f, x0, y0, 1.0f, 1.0f, color);
    pieces.Whole(f + 1, x0 + left, y0, CSpritePieces::Stretch(centre, pieces.Width(f + 1)), 1.0f, color);
    pieces.Whole(f + 2, x0 + left + std::max(centre, 0), y0, 1.0f, 1.0f, color);
    pieces.Flush();
}

// Builds the balloon from two side frames and a centre column. Mirroring swaps frames 0 and 2 and
// also flips each cut, so both the order and the pictures are reversed.
void CHotelBaseControl::DrawBalloonFrame(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object,
                                         uint32_t color, bool mirrored)
{
    CSpritePieces pieces(context, object);
    if (!pieces)
        return;
    const uint32_t flags = Engine::Graphics::DRAW_LINEAR | (mirrored ? Engine::Graphics::DRAW_FLIP_X : 0u);
    const int32_t leftFrame = mirrored ? 2 : 0;
    const int32_t rightFrame = mirrored ? 0 : 2;
    const int32_t hh = pieces.Height(leftFrame) / 2;
    const int32_t height = rect.Height();
    // A side piece in three cuts: its top half, its middle row stretched, its bottom half.
    auto side = [&](int32_t frame, int32_t x) {
        const int32_t w = pieces.Width(frame), h = pieces.Height(frame);
        pieces.Part(frame, x, rect.top, 1.0f, 1.0f, 0, 0, w, hh, color, flags);
        // The source is one row high, so the scale is the number of pixels to cover: a 40 pixel
        // frame in a height of 100 gives 20 + 60 + 20.
        pieces.Part(frame, x, rect.top + hh, 1.0f, float(std::max(height - h, 0)), 0, hh, w, 1, color, flags);
        pieces.Part(frame, x, rect.bottom - hh, 1.0f, 1.0f, 0, hh, w, hh, color, flags);
    };
    side(leftFrame, rect.left);
    const int32_t rightWidth = pieces.Width(rightFrame);
    side(rightFrame, rect.right - rightWidth);
    // The one-pixel centre column across the gap between the side pieces.
    const int32_t gap = rect.Width() - pieces.Width(leftFrame) - rightWidth;
    // When the side pieces meet or overlap there is nothing to fill, and the centre is left out.
    if (gap > 0) {
        const int32_t x = rect.left + pieces.Width(leftFrame);
        const int32_t h = pieces.Height(rightFrame);
        const float across = float(gap);
        pieces.Part(1, x, rect.top, across, 1.0f, 0, 0, 1, hh, color, flags);
        pieces.Part(1, x, rect.top + hh, across, float(std::max(height - h, 0)), 0, hh, 1, 1, color, flags);
        pieces.Part(1, x, rect.bottom - hh, across, 1.0f, 0, h - hh, 1, hh, color, flags);
    }
    pieces.Flush();
}

// Frames 0, 1 and 2 are the top, middle and bottom bands. The bottom one is cut differently,
// because its tail must stay unstretched in the middle.
void CHotelBaseControl::DrawTailPanel(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object,
                                      uint32_t color)
{
    CSpritePieces pieces(context, object);
    if (!pieces)
        return;
    const uint32_t flags = pieces.GetFlags();
    const int32_t width = rect.Width();
    const int32_t h0 = pieces.Height(0), h2 = pieces.Height(2);
    // A band of three cuts: the left half, a one-pixel column stretched, the right half; every
    // cut scaled vertically by `scaleY`.
    auto band = [&](int32_t frame, int32_t y, float scaleY) {
        const int32_t w = pieces.Width(frame);
        const int32_t half = w / 2;
        const int32_t h = pieces.Height(frame);
        pieces.Part(frame, rect.left, y, 1.0f, scaleY, 0, 0, half, h, color, flags);
        // A frame 40 wide in a width of 100 is drawn as 20 + 60 + 20.
        pieces.Part(frame, rect.left + half, y, float(std::max(width - w, 0)), scaleY, half, 0, 1, h, color, flags);
        pieces.Part(frame, rect.right - half, y, 1.0f, scaleY, half, 0, half, h, color, flags);
    };
    band(0, rect.top, 1.0f);
    // The free height is passed directly as the scale, so this band fills the space exactly when
    // frame 1 is one pixel high.
    band(1, rect.top + h0, float(std::max(rect.Height() - h0 - h2, 0)));
    // The bottom band: both ends, the tail in the middle, the column stretched between them.
    const int32_t w2 = pieces.Width(2);
    const int32_t p = (w2 - 2) / 3;
    // Half the width left over by three unstretched cuts. With w2 = 32 and width 101, p is 10 and
    // s is 71 / 2 = 35.
    const int32_t s = (width - 3 * p) / 2;
    const int32_t y = rect.bottom - h2;
    pieces.Part(2, rect.left, y, 1.0f, 1.0f, 0, 0, p, h2, color, flags);
    pieces.Part(2, rect.left + p, y, float(std::max(s, 0)), 1.0f, p, 0, 1, h2, color, flags);
    pieces.Part(2, rect.left + p + std::max(s, 0), y, 1.0f, 1.0f, p, 0, p, h2, color, flags);
    // One pixel wider than the first column, to cover the pixel lost by halving an odd width: with
    // the numbers above it spans 55 to 91, where the right end begins. For an even width it runs
    // one pixel under the right end, which is drawn later.
    pieces.Part(2, rect.left + 2 * p + std::max(s, 0), y, float(std::max(s + 1, 0)), 1.0f, p, 0, 1, h2, color, flags);
    pieces.Part(2, rect.right - p, y, 1.0f, 1.0f, w2 - p, 0, p, h2, color, flags);
    pieces.Flush();
}

void CHotelBaseControl::DrawNotchBar(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object,
                                     int32_t shift)
{
    CSpritePieces pieces(context, object);
    DrawNotchBarPieces(pieces, rect, object.GetColor().ToPacked(), shift);
}

// For a sprite without a place object: the caller supplies the colour, and linear filtering is set
// here.
void CHotelBaseControl::DrawNotchBar(CContext& context, const CRect& rect, CAnimSpriteInstance& sprite, uint32_t color,
                                     int32_t shift)
{
    CSpritePieces pieces(context, &sprite, Engine::Graphics::DRAW_LINEAR);
    DrawNotchBarPieces(pieces, rect, color, shift);
}

// Lays out left end, fill, notch, fill and right end. The shift moves the notch by taking pixels
// from one fill and giving them to the other. Pieces keep their own height; the rectangle's height
// is not used.
void CHotelBaseControl::DrawNotchBarPieces(CSpritePieces& pieces, const CRect& rect, uint32_t color, int32_t shift)
{
    if (!pieces)
        return;
    const int32_t free = rect.Width() - pieces.Width(0) - pieces.Width(2) - pieces.Width(3);
    // A bar narrower than its fixed pieces has no free width: the notch stays in the middle.
    const int32_t half = std::max(free / 2, 0);
    // Limits the notch to the free width, so neither fill becomes negative. half must not be below
    // 0, since clamp requires its lower bound not to exceed the upper.
    shift = std::clamp(shift, -half, half);
    const int32_t leftFill = half - shift;
    // The right fill takes the odd pixel. With width 101, fixed pieces of 10, 20 and 10 and shift
    // 5, free is 61 and the fills are 25 and 36, which adds up to 101.
    const int32_t rightFill = half + (free > 0 ? free % 2 : 0) + shift;
    const int32_t y = rect.top;
    int32_t x = rect.left;
    pieces.Whole(0, x, y, 1.0f, 1.0f, color);
    x += pieces.Width(0);
    pieces.Whole(1, x, y, CSpritePieces::Stretch(leftFill, pieces.Width(1)), 1.0f, color);
    x += leftFill;
    pieces.Whole(2, x, y, 1.0f, 1.0f, color);
    x += pieces.Width(2);
    pieces.Whole(1, x, y, CSpritePieces::Stretch(rightFill, pieces.Width(1)), 1.0f, color);
    x += rightFill;
    pieces.Whole(3, x, y, 1.0f, 1.0f, color);
    pieces.Flush();
}

// --- Free functions -----------------------------------------------------------------------------

CHotelBaseControl* GetMixin(CBaseControl* control) { return Engine::DynamicCast<CHotelBaseControl>(control); }

// Does nothing unless the child is alive and belongs directly to this parent. The reference taken
// by value keeps the child alive during the call.
void BringControlToTop(CBaseControl* parent, Engine::ref_ptr<CBaseControl> child)
{
    if (!parent || parent->GetRefCount() <= 0 || !child.IsAlive() || child->GetParentPtr() != parent)
        return;
    parent->BringChildToTop(child.Get());
}
