/*
 * Draws a progress bar from the frames of its place object's sprite. Draw turns the position into
 * a filled width and passes it to DrawBar, which queues the image parts; both helpers are static
 * and use no state of the control.
 */
#include "engine/controls/ProgressBar.h"

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Controls {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Both frames of a two-frame bar are cut to their part: tiled source with alpha blending.
constexpr uint32_t kTwoFrameFlags = Graphics::DRAW_TILE_X | Graphics::DRAW_TILE_Y | Graphics::DRAW_BLEND_ALPHA;
constexpr uint32_t kOneFrameFlags = Graphics::DRAW_BLEND_ALPHA;

} // namespace

int32_t CProgressBar::GetFilledWidth(int32_t minimum, int32_t maximum, int32_t position, int32_t width)
{
    // An empty range would divide by zero below, so it counts as full.
    if (maximum == minimum || width == 0)
        return width;
    // The 64-bit product avoids overflow, and the division drops the fraction: position 1 of 0 to
    // 3 at width 200 gives 66. A reversed range works too: 75 from 100 down to 0 gives -25 * 200 /
    // -100 = 50.
    return int32_t((int64_t(position) - minimum) * width / (int64_t(maximum) - minimum));
}

void CProgressBar::DrawBar(CControlsDrawContext& context, Graphics::SprFile::CAnimSpriteInstance& sprite,
                           int32_t width, int32_t height, int32_t filled)
{
    Graphics::CDrawQueue* queue = context.GetQueue();
    if (!queue)
        return;
    switch (sprite.GetFrameCount()) {
    case 2:
        sprite.GetPrototype().frame = 0;
        Graphics::DrawImagePart(*queue, sprite, 0, 0, 0, 0, filled, height, kWhite, kTwoFrameFlags);
        // The frame is chosen on the sprite's prototype before each queued part. The empty part
        // uses the filled width as both offsets, so its picture continues at the boundary instead
        // of starting over.
        sprite.GetPrototype().frame = 1;
        Graphics::DrawImagePart(*queue, sprite, filled, 0, filled, 0, width - filled, height, kWhite, kTwoFrameFlags);
        break;
    case 1:
        sprite.GetPrototype().frame = 0;
        Graphics::DrawImagePart(*queue, sprite, 0, 0, 0, 0, filled, height, kWhite, kOneFrameFlags);
        break;
    // Sprites with any other number of frames draw nothing.
    default: break;
    }
}

void CProgressBar::Draw(CControlsDrawContext& context)
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    Graphics::SprFile::CAnimSpriteInstance* sprite = object ? GetPlaceSpriteInstance(*object) : nullptr;
    if (sprite) {
        const int32_t width = GetClientRect().Width(), height = GetClientRect().Height();
        DrawBar(context, *sprite, width, height, GetFilledWidth(m_minimum, m_maximum, m_position, width));
    }
    DrawChildren(context);
}

} // namespace Engine::Controls
