#pragma once
// Pieces of the frames of a place sprite object, queued one by one into a drawing context's
// queue: a whole frame or a source rectangle of it, at a position in the context's
// coordinates, scaled, in a colour. The game controls' stretched frames, their buttons and
// their statics draw through it. A piece with a scale that is not a positive finite number, or
// with an empty source, is left out (a zero-sized frame or a negative stretch draws nothing);
// a frame past the sprite's frames has no size and is left out as well.
#include <cstdint>

namespace PlaceSDK {
class CPlaceObject;
}
namespace Engine::Controls {
class CControlsDrawContext;
}
namespace Engine::Graphics {
class CDrawQueue;
namespace SprFile {
class CAnimSpriteInstance;
}
} // namespace Engine::Graphics

namespace HotelUi {

class CSpritePieces
{
public:
    // Over the sprite of a sprite object (kind 1) bound to its sprite file; any other object
    // gives nothing to draw (false).
    CSpritePieces(Engine::Controls::CControlsDrawContext& context, PlaceSDK::CPlaceObject& object);
    // Over a sprite instance, with the draw flags given (null draws nothing).
    CSpritePieces(Engine::Controls::CControlsDrawContext& context,
                  Engine::Graphics::SprFile::CAnimSpriteInstance* sprite, uint32_t flags);
    explicit operator bool() const { return m_sprite && m_queue; }

    int32_t Width(int32_t frame) const;
    int32_t Height(int32_t frame) const;
    int32_t FrameCount() const;
    // The scale that stretches a frame side of `size` pixels over `pixels` pixels: 0 when
    // either is not above 0.
    static float Stretch(int32_t pixels, int32_t size);
    // The object's draw flags: its blend mode's flag, linear filtering when it is smooth.
    uint32_t GetFlags() const { return m_flags; }

    // The whole frame with its top-left corner at (x, y).
    void Whole(int32_t frame, int32_t x, int32_t y, float scaleX, float scaleY, uint32_t color);
    // The source rectangle (sourceX, sourceY, sourceWidth, sourceHeight) of the frame.
    void Part(int32_t frame, int32_t x, int32_t y, float scaleX, float scaleY, int32_t sourceX, int32_t sourceY,
              int32_t sourceWidth, int32_t sourceHeight, uint32_t color, uint32_t flags);
    // Draws what is queued.
    void Flush();

    Engine::Graphics::SprFile::CAnimSpriteInstance* GetSprite() const { return m_sprite; }

private:
    Engine::Graphics::CDrawQueue* m_queue = nullptr;
    Engine::Graphics::SprFile::CAnimSpriteInstance* m_sprite = nullptr;
    uint32_t m_flags = 0;
};

} // namespace HotelUi
