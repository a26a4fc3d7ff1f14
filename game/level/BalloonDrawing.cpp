/*
 * Places balloon rectangles on the screen and queues the pictures and text that fill them. The
 * placement functions edit the caller's rectangle and keep its size, so they have to run before
 * the panel is drawn into it. Both panel drawers cut sprite frames into pieces and pass them to
 * Part, which drops pieces with nothing to show. CScaleAbout brackets such calls: the transform
 * belongs to the device, not to the queued commands, so the queue is flushed at both ends of its
 * life.
 */
#include "game/level/BalloonDrawing.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"

namespace HotelObjects::BalloonDrawing {

namespace {

constexpr uint32_t kPieceFlags = Engine::Graphics::DRAW_LINEAR;
constexpr uint32_t kBalloonTextLayout = 0x61;
constexpr uint32_t kBalloonGlyphFlags = 0x4;

// Gives 0 for a frame index the sprite does not have, which Part then treats as nothing to draw.
int32_t Width(CAnimSpriteInstance& sprite, int32_t frame)
{
    return frame >= 0 && frame < sprite.GetFrameCount() ? sprite.GetFrameWidth(frame) : 0;
}

int32_t Height(CAnimSpriteInstance& sprite, int32_t frame)
{
    return frame >= 0 && frame < sprite.GetFrameCount() ? sprite.GetFrameHeight(frame) : 0;
}

// One cut of a frame, scaled; an empty cut or a scale that is not a positive number (a band
// stretched over nothing) is left out.
void Part(CDrawQueue& queue, CAnimSpriteInstance& sprite, int32_t frame, int32_t x, int32_t y, float scaleX,
          float scaleY, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, uint32_t color)
{
    // Written as !(scale > 0) so that a NaN is refused too; isfinite stops an infinite scale. The
    // test comes before AllocCommand, so a command once allocated is also filled and committed.
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f) || !std::isfinite(scaleX) || !std::isfinite(scaleY) ||
        sourceWidth <= 0 || sourceHeight <= 0 || Width(sprite, frame) <= 0 || Height(sprite, frame) <= 0)
        return;
    Engine::Graphics::CDrawCommand* command = queue.AllocCommand();
    Engine::Graphics::FillPartScaled(*command, sprite.GetPrototype(), x, y, scaleX, scaleY, sourceX, sourceY,
                                     sourceWidth, sourceHeight, color, kPieceFlags);
    // FillPartScaled receives the prototype but no frame number, so the frame is set on the
    // command before it is committed.
    command->frame = frame;
    queue.CommitCommand();
}

// The free pixels a balloon keeps from the screen's sides and from the interface's panels.
constexpr int32_t kMargin = 4;

} // namespace

// Takes v from -1 to 0. At value 0.5, v is -0.5 and the result 0.25 * 0.35079 + 1, about 1.088:
// halfway through, the balloon is already larger than full size and then settles back. The input
// is not clamped.
float PopInScale(float value)
{
    const float v = value - 1.0f;
    return v * v * (2.70158f * v + 1.70158f) + 1.0f;
}

void DrawFrame3V(CDrawQueue& queue, CAnimSpriteInstance& sprite, const Engine::Geometry::CRect& rect, uint32_t color)
{
    if (sprite.GetFrameCount() < 3)
        return;
    const int32_t top = Height(sprite, 0);
    const int32_t bottom = Height(sprite, 2);
    // In a rectangle 100 high with ends of 20 and 30, 50 pixels are left, so a middle frame 10
    // high is scaled by 5.
    const int32_t middle = rect.bottom - rect.top - top - bottom;
    Part(queue, sprite, 0, rect.left, rect.top, 1.0f, 1.0f, 0, 0, Width(sprite, 0), top, color);
    if (middle > 0 && Height(sprite, 1) > 0)
        Part(queue, sprite, 1, rect.left, rect.top + top, 1.0f, float(middle) / float(Height(sprite, 1)), 0, 0,
             Width(sprite, 1), Height(sprite, 1), color);
    // Placed from the top down: when the rectangle is lower than both ends together, this band
    // follows the top one directly and reaches past rect.bottom.
    Part(queue, sprite, 2, rect.left, rect.top + top + std::max(middle, 0), 1.0f, 1.0f, 0, 0, Width(sprite, 2), bottom,
         color);
}

void DrawTailPanel(CDrawQueue& queue, CAnimSpriteInstance& sprite, const Engine::Geometry::CRect& rect, uint32_t color)
{
    if (sprite.GetFrameCount() < 3)
        return;
    const int32_t width = rect.right - rect.left;
    const int32_t h0 = Height(sprite, 0), h2 = Height(sprite, 2);
    // Draws one band. The middle cut is one pixel wide, so its horizontal scale is its width in
    // pixels: a frame 20 wide in a panel of 100 gets a column from 10 to 90, where the right half
    // starts. A panel no wider than the frame gives scale 0 and Part leaves the column out.
    auto band = [&](int32_t frame, int32_t y, float scaleY) {
        const int32_t w = Width(sprite, frame);
        const int32_t half = w / 2;
        const int32_t h = Height(sprite, frame);
        Part(queue, sprite, frame, rect.left, y, 1.0f, scaleY, 0, 0, half, h, color);
        Part(queue, sprite, frame, rect.left + half, y, float(std::max(width - w, 0)), scaleY, half, 0, 1, h, color);
        Part(queue, sprite, frame, rect.right - half, y, 1.0f, scaleY, half, 0, half, h, color);
    };
    band(0, rect.top, 1.0f);
    const int32_t h1 = Height(sprite, 1);
    const int32_t middle = rect.bottom - rect.top - h0 - h2;
    if (h1 > 0)
        band(1, rect.top + h0, float(std::max(middle, 0)) / float(h1));
    // The bottom band: both ends, the tail in the middle, the column stretched between them.
    const int32_t w2 = Width(sprite, 2);
    // With w2 = 62, p is 20; in a panel 200 wide s is 70. The pieces then run 0-20 left end, 20-90
    // column, 90-110 tail, 110-180 column and 180-200 right end.
    const int32_t p = (w2 - 2) / 3;
    const int32_t s = std::max((width - 3 * p) / 2, 0);
    const int32_t y = rect.bottom - h2;
    Part(queue, sprite, 2, rect.left, y, 1.0f, 1.0f, 0, 0, p, h2, color);
    Part(queue, sprite, 2, rect.left + p, y, float(s), 1.0f, p, 0, 1, h2, color);
    Part(queue, sprite, 2, rect.left + p + s, y, 1.0f, 1.0f, p, 0, p, h2, color);
    // Takes what the first column left over, so an odd pixel lands here: a width of 201 gives
    // columns of 70 and 71.
    Part(queue, sprite, 2, rect.left + 2 * p + s, y, float(std::max(width - 3 * p - s, 0)), 1.0f, p, 0, 1, h2, color);
    Part(queue, sprite, 2, rect.right - p, y, 1.0f, 1.0f, w2 - p, 0, p, h2, color);
}

int32_t ShiftOntoScreen(int32_t screenWidth, Engine::Geometry::CRect& box)
{
    if (screenWidth <= 0)
        return 0;
    int32_t shift = 0;
    // On a screen 800 wide, a box from 700 to 850 shifts by -54 to end at 796. For a box too wide
    // to fit, the max stops the shift once its left side is at the margin, and the overhang stays
    // on the right.
    if (box.left < kMargin)
        shift = kMargin - box.left;
    else if (box.right > screenWidth - kMargin)
        shift = std::max(screenWidth - kMargin - box.right, kMargin - box.left);
    box.left += shift;
    box.right += shift;
    return shift;
}

namespace {

constexpr int32_t kBalloonGap = 6;

bool Overlap(const Engine::Geometry::CRect& a, const Engine::Geometry::CRect& b)
{
    // The comparisons are strict, so boxes exactly kBalloonGap apart do not overlap; KeepApart
    // relies on this when it tests the positions it has just set.
    return a.left < b.right + kBalloonGap && b.left < a.right + kBalloonGap && a.top < b.bottom + kBalloonGap &&
           b.top < a.bottom + kBalloonGap;
}

} // namespace

bool KeepClearOf(int32_t screenWidth, const Engine::Geometry::CRect& panel, Engine::Geometry::CRect& box)
{
    const int32_t startLeft = box.left, startTop = box.top;
    if (box.top < kMargin) {
        box.bottom += kMargin - box.top;
        box.top = kMargin;
    }
    // Tested after the move below the top edge, since that move can bring the box onto the panel.
    const bool meets = box.left < panel.right && panel.left < box.right && box.top < panel.bottom &&
                       panel.top < box.bottom;
    if (meets && panel.right > panel.left && panel.bottom > panel.top) {
        const int32_t width = box.right - box.left;
        // For a panel starting at 600 and a box 150 wide, the new left side is 446. The right side
        // is tried next, and a screen width of 0 or less counts as unlimited room there.
        if (panel.left - kMargin - width >= kMargin) {
            box.left = panel.left - kMargin - width;
            box.right = box.left + width;
        } else if (screenWidth <= 0 || panel.right + kMargin + width <= screenWidth - kMargin) {
            box.left = panel.right + kMargin;
            box.right = box.left + width;
        } else {
            const int32_t down = panel.bottom + kMargin - box.top;
            box.top += down;
            box.bottom += down;
        }
    }
    return box.left != startLeft || box.top != startTop;
}

bool KeepBelow(const Engine::Geometry::CRect& panel, Engine::Geometry::CRect& box)
{
    // Along the top of the screen: a box above it (also one still above the screen) meets it.
    const bool meets = panel.right > panel.left && panel.bottom > panel.top && box.left < panel.right &&
                       panel.left < box.right && box.top < panel.bottom + kMargin;
    if (!meets)
        return false;
    // Lands exactly on the limit of the test above, so a second call with the same panel moves
    // nothing.
    const int32_t down = panel.bottom + kMargin - box.top;
    box.top += down;
    box.bottom += down;
    return true;
}

bool KeepOffControls(int32_t screenHeight, const std::vector<Engine::Geometry::CRect>& controls,
                     Engine::Geometry::CRect& box)
{
    bool moved = false;
    // A move may bring it onto another control: a few rounds, each control tried again.
    for (size_t round = 0; round <= controls.size(); ++round) {
        bool movedNow = false;
        for (const Engine::Geometry::CRect& control : controls) {
            if (control.right <= control.left || control.bottom <= control.top)
                continue;
            const bool meets = box.left < control.right + kMargin && control.left < box.right + kMargin &&
                               box.top < control.bottom + kMargin && control.top < box.bottom + kMargin;
            if (!meets)
                continue;
            // Compares twice the control's centre with the height: on a screen 600 high, a control
            // from 500 to 560 gives 1060 and counts as lower, so the box ends at 496. With no
            // height, the box goes below.
            const bool lower = screenHeight > 0 && control.top + control.bottom > screenHeight;
            const int32_t shift = lower ? control.top - kMargin - box.bottom : control.bottom + kMargin - box.top;
            box.top += shift;
            box.bottom += shift;
            movedNow = true;
        }
        moved = moved || movedNow;
        // A full pass without a move proves the box clear of the controls. Otherwise the round
        // limit ends the search, as when two controls keep pushing the box back and forth.
        if (!movedNow)
            break;
    }
    return moved;
}

void KeepClearOfTheInterface(int32_t screenWidth, int32_t screenHeight, const Engine::Geometry::CRect& cards,
                             const Engine::Geometry::CRect& map, const std::vector<Engine::Geometry::CRect>& controls,
                             Engine::Geometry::CRect& box)
{
    // Done first so that the map and the controls are tested against the place below the cards.
    KeepBelow(cards, box);
    KeepClearOf(screenWidth, map, box);
    KeepOffControls(screenHeight, controls, box);
    // Moved down onto the screen, beside the map or off a control, it may have come under the
    // cards.
    KeepBelow(cards, box);
}

void KeepApart(int32_t screenWidth, Engine::Geometry::CRect& first, Engine::Geometry::CRect& second)
{
    if (!Overlap(first, second))
        return;
    // Sideways: the left one (by centre; the first for two at one place) to the left.
    Engine::Geometry::CRect& left = first.left + first.right <= second.left + second.right ? first : second;
    Engine::Geometry::CRect& right = &left == &first ? second : first;
    // For boxes 100-200 and 160-260 this is 46: each moves 23, giving 77-177 and 183-283. An odd
    // pixel goes to the right box.
    const int32_t across = left.right + kBalloonGap - right.left;
    const Engine::Geometry::CRect leftBefore = left, rightBefore = right;
    left.left -= across / 2;
    left.right -= across / 2;
    right.left += across - across / 2;
    right.right += across - across / 2;
    const int32_t leftInward = ShiftOntoScreen(screenWidth, left);
    const int32_t rightInward = ShiftOntoScreen(screenWidth, right);
    if (!Overlap(left, right))
        return;
    // One of them met the screen's side: the other stands beside it, on the inner side.
    if (rightInward < 0) {
        // The right box was pushed back in, so the left one gives way by the same gap.
        const int32_t move = right.left - kBalloonGap - left.right;
        left.left += move;
        left.right += move;
    } else if (leftInward > 0) {
        const int32_t move = left.right + kBalloonGap - right.left;
        right.left += move;
        right.right += move;
    }
    // ShiftOntoScreen serves as the test here: 0 means the box already fits. Any shift it does
    // make is undone by the restore below.
    if (!Overlap(left, right) && ShiftOntoScreen(screenWidth, left) == 0 && ShiftOntoScreen(screenWidth, right) == 0)
        return;
    // No room across the screen for both: both back where they were, the higher one above the
    // other.
    left = leftBefore;
    // left and right refer to the caller's boxes, so this restores first and second themselves.
    right = rightBefore;
    Engine::Geometry::CRect& upper = first.top < second.top ? first : second;
    const Engine::Geometry::CRect& lower = &upper == &first ? second : first;
    // With the upper box at 100-180 and the lower one starting at 150, the lift is 36, which puts
    // the upper one at 64-144.
    const int32_t lift = upper.bottom + kBalloonGap - lower.top;
    upper.top -= lift;
    upper.bottom -= lift;
}

void PrintBalloonText(Engine::Graphics::CTextTool& tool, const char* text, float left, float top, float right,
                      float bottom)
{
    tool.PrintInRect(text, left, top, right, bottom, kBalloonTextLayout, kBalloonGlyphFlags);
}

CScaleAbout::CScaleAbout(CDrawQueue& queue, float x, float y, float scale) : m_queue(queue)
{
    Engine::Graphics::CGraphics* device = queue.GetDevice();
    if (!device)
        return;
    // What is queued goes out under the transform it was queued with.
    m_queue.FlushIfPending();
    m_saved = device->m_transform2D;
    Engine::Geometry::CMatrix23 about;
    about.m[0][0] = scale;
    // Keeps the point itself fixed: for x = 100 and scale 0.5 the offset is 50, so 100 stays at
    // 100 and 120 goes to 110.
    about.m[0][2] = x - scale * x;
    about.m[1][1] = scale;
    about.m[1][2] = y - scale * y;
    Engine::Geometry::CMatrix23 composed;
    Engine::Geometry::CMatrix23::Multiply(composed, about, m_saved);
    Engine::Graphics::PlaceFile::SetTransform2D(*device, composed);
}

CScaleAbout::~CScaleAbout()
{
    Engine::Graphics::CGraphics* device = m_queue.GetDevice();
    if (!device)
        return;
    // Pieces still queued must go out before the old transform returns, or they would be drawn
    // unscaled.
    m_queue.FlushIfPending();
    Engine::Graphics::PlaceFile::SetTransform2D(*device, m_saved);
}

} // namespace HotelObjects::BalloonDrawing
