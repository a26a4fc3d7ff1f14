/*
 * Turns sprite frames, or rectangles cut from them, into draw commands on a context's queue. The
 * constructors settle the queue, sprite and flags; Whole hands its work to Part, which makes the
 * checks and queues the command. The size queries answer 0 for a bad frame, and Part relies on
 * that to refuse it.
 */
#include "game/ui/SpritePieces.h"

#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"

namespace HotelUi {

namespace {

// Rejects NaN and infinity as well as zero and negatives, so a 0 returned by Stretch ends up
// drawing nothing.
bool IsUsableScale(float scale) { return std::isfinite(scale) && scale > 0.0f; }

} // namespace

CSpritePieces::CSpritePieces(Engine::Controls::CControlsDrawContext& context, PlaceSDK::CPlaceObject& object)
    : m_queue(context.GetQueue()), m_sprite(Engine::Controls::GetPlaceSpriteInstance(object))
{
    // The kind test is what makes the downcast valid; for another kind the flags stay 0.
    if (object.GetKind() == PlaceSDK::kPlaceSprite) {
        const auto& sprite = static_cast<const PlaceSDK::CPlaceSpriteObject&>(object);
        m_flags = Engine::Graphics::PlaceFile::BlendFlagOfMode(sprite.blendMode);
        if (sprite.smooth)
            m_flags |= Engine::Graphics::DRAW_LINEAR;
    }
}

CSpritePieces::CSpritePieces(Engine::Controls::CControlsDrawContext& context,
                             Engine::Graphics::SprFile::CAnimSpriteInstance* sprite, uint32_t flags)
    : m_queue(context.GetQueue()), m_sprite(sprite), m_flags(flags)
{
}

int32_t CSpritePieces::Width(int32_t frame) const
{
    // With 3 frames, 0 to 2 pass; -1 and 3 give 0 without reaching the sprite.
    return m_sprite && frame >= 0 && frame < m_sprite->GetFrameCount() ? m_sprite->GetFrameWidth(frame) : 0;
}

int32_t CSpritePieces::Height(int32_t frame) const
{
    return m_sprite && frame >= 0 && frame < m_sprite->GetFrameCount() ? m_sprite->GetFrameHeight(frame) : 0;
}

int32_t CSpritePieces::FrameCount() const { return m_sprite ? m_sprite->GetFrameCount() : 0; }

float CSpritePieces::Stretch(int32_t pixels, int32_t size)
{
    // The casts come before the division: 150 over 100 gives 1.5, where integers would give 1.
    return pixels > 0 && size > 0 ? float(pixels) / float(size) : 0.0f;
}

void CSpritePieces::Whole(int32_t frame, int32_t x, int32_t y, float scaleX, float scaleY, uint32_t color)
{
    Part(frame, x, y, scaleX, scaleY, 0, 0, Width(frame), Height(frame), color, m_flags);
}

void CSpritePieces::Part(int32_t frame, int32_t x, int32_t y, float scaleX, float scaleY, int32_t sourceX,
                         int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, uint32_t color, uint32_t flags)
{
    // The object's own test comes first, so the queue and sprite are not null below.
    if (!*this || !IsUsableScale(scaleX) || !IsUsableScale(scaleY) || sourceWidth <= 0 || sourceHeight <= 0 ||
        Width(frame) <= 0 || Height(frame) <= 0)
        return;
    // All early returns lie above this line, so an allocated command is always filled and
    // committed.
    Engine::Graphics::CDrawCommand* command = m_queue->AllocCommand();
    Engine::Graphics::FillPartScaled(*command, m_sprite->GetPrototype(), x, y, scaleX, scaleY, sourceX, sourceY,
                                     sourceWidth, sourceHeight, color, flags);
    // FillPartScaled is given no frame number, so it is set separately before the commit.
    command->frame = frame;
    m_queue->CommitCommand();
}

void CSpritePieces::Flush()
{
    if (m_queue)
        m_queue->FlushIfPending();
}

} // namespace HotelUi
