#pragma once
// Shortcuts the control code uses to queue an image at a position and scale: each copies the
// image's prototype command into a new command of the queue, sets the position and the scale
// in x and y, sets the forced flag 4 and commits the command. The centred variants draw the
// image centred on the position (its hot spot in the middle).
#include <cstdint>

namespace Engine::Graphics {
class CDrawQueue;
namespace SprFile {
class CAnimSpriteInstance;
}
} // namespace Engine::Graphics

namespace Engine::Controls {

void DrawSpriteScaledF(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, float x, float y,
                       float scaleX, float scaleY);
void DrawSpriteScaledCentredF(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, float x,
                              float y, float scaleX, float scaleY);
void DrawSpriteScaled(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, int32_t x,
                      int32_t y, float scaleX, float scaleY);
void DrawSpriteScaledCentred(Graphics::CDrawQueue& queue, Graphics::SprFile::CAnimSpriteInstance& image, int32_t x,
                             int32_t y, float scaleX, float scaleY);

} // namespace Engine::Controls
