#pragma once
// Turning a draw command into the four vertices of a quad, and splitting commands whose
// frame has several pieces, or that ask for tiling, into one command per piece and tile.
#include "engine/graphics/DirtyRects.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"

namespace Engine::Graphics {

class CGraphics;
class CDrawQueue;

// What building a quad reads of the device (the same for every quad of a flush) and the
// size of the texture of a texture image (the same for every quad of a batch), read once
// instead of for every quad. Valid while the device's 2D state and the textures stay as they
// were when it was made.
class CQuadContext
{
public:
    explicit CQuadContext(CGraphics& device);

    CGraphics& GetDevice() const { return m_device; }
    // The visible part of the logical screen (GetVisibleArea).
    const SFloatRect& GetVisibleArea() const { return m_visibleArea; }
    float GetPixelOffsetX() const { return m_pixelX; }
    float GetPixelOffsetY() const { return m_pixelY; }
    bool IsColorRGBA() const { return m_colorRGBA; }
    // The size of a texture image: its texture's bitmap, 1 x 1 without one. Looked up again
    // only when the texture differs from the one asked for last.
    void GetTextureImageSize(const ref_ptr<CTextureHandle>& texture, float& width, float& height);

private:
    CGraphics& m_device;
    SFloatRect m_visibleArea;
    float m_pixelX = 0.0f;
    float m_pixelY = 0.0f;
    bool m_colorRGBA = true;
    bool m_textureKnown = false;
    const CTextureHandle* m_texture = nullptr;
    float m_textureWidth = 1.0f;
    float m_textureHeight = 1.0f;
};

// Writes the quad of a command (vertices top-left, top-right, bottom-right, bottom-left
// before rotation); false when nothing of it is visible (the vertices may then hold partial
// values).
bool BuildQuad(CQuadContext& context, const CDrawCommand& command, SVertex2D out[4]);
// The same for a single quad, with a context of its own.
bool BuildQuad(CGraphics& device, const CDrawCommand& command, SVertex2D out[4]);

// Moves a built quad's texture coordinates onto the shared page that holds a copy of the
// command's texture (see TextureAtlas.h) and returns the page's handle, when the quad may be
// drawn from there: point sampled (linear filtering would read the page's texels across the
// picture's edge) and every coordinate inside the picture (beyond it the picture's own texture
// repeats, the page does not). Otherwise null, the quad unchanged.
CTextureHandle* MoveQuadOntoPage(const CDrawCommand& command, SVertex2D quad[4]);

// Emits one command per visible piece and tile: into the queue (allocated, not committed
// again) or, without one, drawn at once.
void ExpandImageCommand(CAnimSpriteInstance& image, const CDrawCommand& command, CDrawQueue* queue);

// The unqueued counterpart of CDrawQueue::CommitCommand.
void SubmitImageCommand(CAnimSpriteInstance& image, CDrawCommand& command);

} // namespace Engine::Graphics
