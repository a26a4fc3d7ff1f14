/*
 * Queues scaled sprites through one shared helper that holds the whole allocate, fill and commit
 * sequence. The four public functions differ only in taking float or integer coordinates and in
 * asking for centring or not.
 */
#include "engine/controls/SpriteShortcuts.h"

#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"

namespace Engine::Controls {

namespace {

void QueueScaled(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, float x, float y,
                 float scaleX, float scaleY, bool centred)
{
    Graphics::CDrawCommand* command = queue.AllocCommand();
    // The prototype is copied first so that the position and scale set below replace the values it
    // carries.
    command->Assign(image.GetPrototype());
    command->x = x;
    command->y = y;
    command->scaleX = scaleX;
    command->scaleY = scaleY;
    // The mark is only set, never cleared, so the uncentred variants leave whatever the prototype
    // copy brought.
    if (centred)
        command->centred = 1;
    // Added to the flags copied from the prototype, which stay in force.
    command->flags |= Graphics::DRAW_LINEAR;
    queue.CommitCommand();
}

} // namespace

void DrawSpriteScaledF(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, float x, float y,
                       float scaleX, float scaleY)
{
    QueueScaled(queue, image, x, y, scaleX, scaleY, false);
}

void DrawSpriteScaledCentredF(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, float x,
                              float y, float scaleX, float scaleY)
{
    QueueScaled(queue, image, x, y, scaleX, scaleY, true);
}

void DrawSpriteScaled(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, int32_t x,
                      int32_t y, float scaleX, float scaleY)
{
    QueueScaled(queue, image, float(x), float(y), scaleX, scaleY, false);
}

void DrawSpriteScaledCentred(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, int32_t x,
                             int32_t y, float scaleX, float scaleY)
{
    QueueScaled(queue, image, float(x), float(y), scaleX, scaleY, true);
}

} // namespace Engine::Controls
