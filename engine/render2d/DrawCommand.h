#pragma once
// One 2D draw (a textured quad described by image, frame, piece, position, source rectangle,
// rotation, scale, pivot, flips, corner colours, clip and blend flags) and the image behind
// it: an instance of an animated sprite, or a texture image that draws a whole texture or,
// without a texture, a solid rectangle. Every image carries a prototype command; each draw
// copies it, changes a few fields and queues the copy or draws it at once.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/graphics/RenderStateCache.h"
#include "engine/graphics/TextureManager.h"

namespace Engine::Graphics {

class CGraphics;
class CDrawQueue;

namespace SprFile {
class CAnimSpriteInstance;
}

// Command flags.
enum EDrawFlags : uint32_t
{
    DRAW_FLIP_X = 0x1,
    DRAW_FLIP_Y = 0x2,
    DRAW_LINEAR = 0x4,
    DRAW_PRIMARY_TILE_ONLY = 0x8,
    DRAW_TILES_UNTEXTURED = 0x10,
    DRAW_BLEND_ALPHA = 0x40,
    DRAW_BLEND_ADD = 0x80,
    DRAW_BLEND_PREMULTIPLIED = 0x100,
    DRAW_BLEND_ALPHA_ADD = 0x200,
    DRAW_BLEND_NONE = 0x400,
    DRAW_TILE_X = 0x800,
    DRAW_TILE_Y = 0x1000,
    DRAW_MATRIX = 0x80000000u,
};
constexpr uint32_t kDrawBlendBits = 0x7C0;      // the blend group
constexpr uint32_t kDrawBatchBits = 0x7C4;      // bits that must be equal within a batch
constexpr uint32_t kDrawExpandBits = 0x1818;    // bits that make a command expand into several
constexpr uint32_t kDrawTiledSourceBits = 0x1810;

// Corner colours of DrawGradient: dark blue on the left, light blue on the right.
constexpr uint32_t kGradientLeftColor = 0xFF6A240Au;
constexpr uint32_t kGradientRightColor = 0xFFEFC9A5u;

// Every field of a command but its texture: plain values, copied as they are.
struct SDrawCommandFields
{
    SprFile::CAnimSpriteInstance* image = nullptr;
    int32_t frame = 0;
    int32_t piece = 0;
    float x = 0.0f;
    float y = 0.0f;
    float sourceX = 0.0f;
    float sourceY = 0.0f;
    float sourceWidth = 0.0f;
    float sourceHeight = 0.0f;
    float angle = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
    float outputX = 0.0f;
    float outputY = 0.0f;
    float matrix[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // m00, m01, m02, m10, m11, m12
    uint8_t clipEnabled = 0;
    uint8_t frameLayout = 0;
    float clipX = 0.0f;
    float clipY = 0.0f;
    float clipWidth = 0.0f;
    float clipHeight = 0.0f;
    uint32_t flags = 0;
    uint8_t centred = 0;
    uint32_t colors[4] = {0, 0, 0, 0}; // top-left, top-right, bottom-left, bottom-right
};

class CDrawCommand : public SDrawCommandFields
{
public:
    // An empty slot: no texture, zero matrix (the other fields are zero too, though nothing
    // reads them before a prototype is copied in).
    CDrawCommand() = default;
    CDrawCommand(const CDrawCommand&) = default;
    CDrawCommand& operator=(const CDrawCommand& source) { return Assign(source); }

    // Copies every field. The texture's reference changes hands only when the texture
    // changes (the new one is referenced before the old one is released): a slot of the queue
    // that already holds the texture, as it does for the next sprite of the same picture,
    // costs no reference counting.
    CDrawCommand& Assign(const CDrawCommand& source)
    {
        static_cast<SDrawCommandFields&>(*this) = source;
        if (texture.Get() != source.texture.Get())
            texture = source.texture;
        return *this;
    }
    void ReleaseTexture() { texture.Reset(); }

    void SetColor(uint32_t color) { colors[0] = colors[1] = colors[2] = colors[3] = color; }
    void SetSource(float x, float y, float width, float height)
    {
        sourceX = x;
        sourceY = y;
        sourceWidth = width;
        sourceHeight = height;
    }

    ref_ptr<CTextureHandle> texture;
};

// The texture handle of a command when its object is alive; null otherwise.
CTextureHandle* GetLiveTexture(const ref_ptr<CTextureHandle>& texture);

struct STextureSize
{
    int32_t width = 0;
    int32_t height = 0;
};
// The size of the bitmap behind the handle's device texture (0 x 0 when there is none).
STextureSize GetTextureSize(const ref_ptr<CTextureHandle>& texture);

namespace SprFile {

// One piece of a sprite frame: a rectangle of an atlas bitmap placed inside the frame.
struct SSpritePiece
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t x = 0; // position inside the frame
    int32_t y = 0;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    float u = 0.0f; // texture coordinates of the piece's top-left corner
    float v = 0.0f;
};

// What drawing needs of an animated sprite of a sprite file: its frames and their pieces,
// the textures of the file's bitmaps, and the release of an instance. The sprite files'
// anim sprites implement it.
class IAnimSprite : public IDrawCommandSprite
{
public:
    virtual int32_t GetFrameCount() const = 0;
    virtual int32_t GetFrameWidth(int32_t frame) const = 0;
    virtual int32_t GetFrameHeight(int32_t frame) const = 0;
    virtual int32_t GetPieceCount(int32_t frame) const = 0;
    virtual SSpritePiece GetPiece(int32_t frame, int32_t piece) const = 0;
    // The instance goes: the sprite forgets it (its own cached instance, or the entry in
    // its file's instance list).
    virtual void DetachInstance(CAnimSpriteInstance* instance) = 0;
};

class CAnimSpriteInstance
{
public:
    // A texture image: no sprite; the prototype has no texture until the owner sets one
    // (without one it draws solid rectangles).
    explicit CAnimSpriteInstance(CGraphics* device);
    // A sprite instance: the file is kept (as a plain pointer) only when its object is
    // alive; the passed reference is consumed.
    CAnimSpriteInstance(ref_ptr<CReferenced> spriteFile, IAnimSprite* animSprite, CGraphics* device);
    CAnimSpriteInstance(const CAnimSpriteInstance&) = delete;
    CAnimSpriteInstance& operator=(const CAnimSpriteInstance&) = delete;

    void InitPrototype();
    // Detaches the anim sprite (when there is one) and drops the prototype's texture.
    void Release();
    // index mod frame count; negative indices count from the end (-1 is the last frame).
    void SetFrame(int32_t index);
    int32_t GetFrameCount() const;
    // Pieces of the current frame (1 for a texture image).
    int32_t GetPieceCount() const;
    // The size of what the image shows: the current frame of a sprite instance, the bitmap
    // behind the texture of a texture image (0 x 0 without one).
    void GetFrameSize(int32_t& width, int32_t& height) const;
    // The stored size of frame `index` of the sprite; a negative index means the current
    // frame, and a negative current frame means frame 0 (an index past the frames gives
    // 0 x 0). Without a sprite, the size of the bitmap behind the texture, whatever the index.
    void GetFrameSize(int32_t index, int32_t& width, int32_t& height) const;
    int32_t GetFrameWidth(int32_t index) const;
    int32_t GetFrameHeight(int32_t index) const;

    CReferenced* GetSpriteFile() const { return m_spriteFile; }
    IAnimSprite* GetAnimSprite() const { return m_animSprite; }
    // Both a sprite and its file: the pieces of its frames are drawn.
    bool HasSprite() const { return m_animSprite && m_spriteFile; }
    CGraphics* GetDevice() const { return m_device; }
    CDrawCommand& GetPrototype() { return m_prototype; }
    const CDrawCommand& GetPrototype() const { return m_prototype; }

    // ---- Immediate draws on the image's device ----
    void DrawCentered(float x, float y);
    void DrawCenteredScaledColored(float x, float y, float scaleX, float scaleY, uint32_t color);
    void DrawCenteredRotated(float x, float y, float angle);
    void DrawPartAt(float x, float y, int32_t width, int32_t height);
    void DrawScaledAtOrigin(float scaleX, float scaleY, uint32_t color);
    void DrawCenteredScaledAt(int32_t x, int32_t y, float scaleX, float scaleY);
    void DrawCenteredScaledColoredAt(int32_t x, int32_t y, float scaleX, float scaleY, uint32_t color);
    void DrawStretchedAtOrigin(int32_t scaleX, int32_t scaleY, uint32_t color);
    void FillFromTexel(int32_t width, int32_t height);
    void DrawScaledAtPoint(int32_t x, int32_t y, float scaleX, float scaleY);
    void DrawRotatedScaledAt(int32_t x, int32_t y, float angle, float scaleX, float scaleY);

private:
    CReferenced* m_spriteFile = nullptr;
    IAnimSprite* m_animSprite = nullptr;
    CGraphics* m_device = nullptr;
    CDrawCommand m_prototype;
};

} // namespace SprFile

using SprFile::CAnimSpriteInstance;

// ---- Queued draws: allocate, copy the prototype, set the named fields, commit ----
void DrawCentered(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y);
void DrawCenteredWhite(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y);
void DrawImage(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX, float scaleY,
               uint32_t color);
void DrawImageFlags(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX, float scaleY,
                    uint32_t color, uint32_t flags);
void DrawImagePartScaled(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX,
                         float scaleY, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight);
void DrawCenteredScaled(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX, float scaleY,
                        uint32_t color);
void DrawCenteredPartScaled(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX,
                            float scaleY, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight);
void DrawAtPointFlags(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, uint32_t flags);
void DrawCenteredAtPoint(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, uint32_t color);
void DrawShadow(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX, float scaleY);
void DrawImageScaledColored(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX,
                            float scaleY, uint32_t color);
void DrawRotated(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float angle);
void DrawRotatedColored(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float angle,
                        uint32_t color);
void DrawTransformed(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float angle, float scaleX,
                     float scaleY, float hotspotX, float hotspotY, float sourceX, float sourceY, float sourceWidth,
                     float sourceHeight, uint32_t color, uint32_t flags);
void DrawImageIntColored(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color);
void DrawImageAt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color,
                 uint32_t flags);
void FillRect(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t width, int32_t height, uint32_t color);
void DrawImagePart(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, int32_t sourceX,
                   int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, uint32_t color, uint32_t flags);
void DrawCenteredAt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color,
                    uint32_t flags);
void DrawImageScaledAt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, float scaleX,
                       float scaleY, uint32_t color);
void DrawScaledAtOrigin(CDrawQueue& queue, CAnimSpriteInstance& image, float scaleX, float scaleY, uint32_t color);
void DrawImageInt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, int32_t scaleX,
                  int32_t scaleY, uint32_t color);
void DrawGradient(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, int32_t scaleX,
                  int32_t scaleY);
void DrawImageAtColored(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color);
void DrawImageAtLinear(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color);
void DrawImagePartAt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, int32_t sourceY,
                     int32_t sourceWidth, int32_t sourceHeight);
void DrawImageCentered(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color,
                       uint32_t flags);
void DrawImageScaledAtPoint(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, float scaleX,
                            float scaleY, uint32_t color);

// ---- In-place fillers: the caller allocates the command and commits it ----
void FillRotatedScaled(CDrawCommand& command, const CDrawCommand& prototype, float x, float y, float angle,
                       float scaleX, float scaleY, uint32_t color);
void FillTransformed(CDrawCommand& command, const CDrawCommand& prototype, float x, float y, float angle,
                     float scaleX, float scaleY, float hotspotX, float hotspotY, float sourceX, float sourceY,
                     float sourceWidth, float sourceHeight, uint32_t color, uint32_t flags);
void FillPartScaled(CDrawCommand& command, const CDrawCommand& prototype, int32_t x, int32_t y, float scaleX,
                    float scaleY, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                    uint32_t color, uint32_t flags);
void FillMatrix(CDrawCommand& command, const CDrawCommand& prototype, const float matrix[6], float sourceX,
                float sourceY, float sourceWidth, float sourceHeight, uint32_t color, uint32_t flags);

} // namespace Engine::Graphics
