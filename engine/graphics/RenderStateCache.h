#pragma once
// The render-state cache: drawing code requests switches, the blend pair and the stage-0
// filters; the driver sends only the changes, just before it draws. While a dirty-rectangle
// tracker exists the cache is bypassed: switches reach the driver at once and the blend
// state is recorded with every quad. The cache also holds the drawing operations that every
// driver shares: quads of the 2D vertex format and the letterbox bars.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/TextureManager.h"

namespace Engine::Graphics {

class CGraphics;
class CDirtyTracker;

class CRenderStateCache
{
public:
    static constexpr int kSwitchCount = 12;

    explicit CRenderStateCache(CGraphics* device) : m_device(device) { Reset(); }

    // Every applied and requested value back to "never sent" (-1); tracker-mode values to
    // their start.
    void Reset();
    // Marks every applied value as never sent, so that the next ApplyStates sends all that
    // is requested (after a device reset).
    void ForgetApplied();
    // Marks only the stage-0 filters as never sent (the OpenGL driver's filters belong to the
    // texture object, so a newly bound texture must get them again).
    void ForgetAppliedFilters();

    // The tracker whose presence bypasses the cache; null for none.
    void SetTracker(CDirtyTracker* tracker) { m_tracker = tracker; }
    CDirtyTracker* GetTracker() const { return m_tracker; }

    void EnableState(int32_t index) { SetState(index, true); }
    void DisableState(int32_t index) { SetState(index, false); }
    void SetBlendMode(int32_t source, int32_t dest);
    void RequestFilters(int32_t minFilter, int32_t magFilter, int32_t mipFilter);
    // Sends the changes: switches and blend pair only when full is set; filters always.
    void ApplyStates(bool full);

    // Draws quads of the 2D vertex format, or records them while the tracker exists.
    void DrawQuads(int32_t first, const ref_ptr<CVertexBuffer>& vertices, int32_t count,
                   const ref_ptr<CTextureHandle>& texture);

    // Fills the display outside the letterbox content rectangle with opaque black, over the
    // whole display and without blending (fullscreen, letterboxed modes only; otherwise
    // nothing). The drivers call it at the end of their scene. The device's projection, 2D
    // transform, culling switch and content rectangle are put back afterwards.
    void DrawLetterboxBars();
    // Gives back the small vertex buffer of the bars (made on their first draw); the device
    // calls it before it ends its object list.
    void ReleaseDeviceObjects() { m_barVertices.Reset(); }

    int32_t m_appliedSwitches[kSwitchCount];
    int32_t m_appliedBlend[2];
    int32_t m_appliedFilters[3];
    int32_t m_requestedSwitches[kSwitchCount];
    int32_t m_requestedBlend[2];
    int32_t m_requestedFilters[3];
    int32_t m_trackerBlend[2];
    uint8_t m_trackerBlending = 0;

private:
    void SetState(int32_t index, bool on);

    CGraphics* m_device = nullptr;
    CDirtyTracker* m_tracker = nullptr;
    ref_ptr<CVertexBuffer> m_barVertices;
};

// What preparing a draw command needs of a sprite and its file: the pieces of its frames
// and the textures of the file's bitmaps.
class IDrawCommandSprite
{
public:
    virtual ~IDrawCommandSprite() = default;
    virtual bool IsPiecePlaced(int32_t frame, int32_t piece) const = 0;
    // Bitmap index of a piece in a frame; negative when it has none.
    virtual int32_t GetPieceBitmapIndex(int32_t frame, int32_t piece) const = 0;
    virtual ref_ptr<CTextureHandle> GetBitmapTexture(int32_t index) const = 0;
};

// The part of a 2D draw command that its preparation reads and changes.
struct SDrawCommandPrep
{
    uint32_t flags = 0;
    uint32_t colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int32_t frame = 0;
    int32_t piece = 0;
    const IDrawCommandSprite* sprite = nullptr; // null for a texture image
    ref_ptr<CTextureHandle> texture;
};

constexpr uint32_t kDrawBlendMask = 0x7C0;
constexpr uint32_t kDrawBlendAlpha = 0x40;
constexpr uint32_t kDrawBlendBitsCleared = 0x3C0;
constexpr uint32_t kDrawOpaque = 0x400;

// Resolves the command's texture and turns blending off for opaque draws.
void PrepareDrawCommand(const CGraphics& device, SDrawCommandPrep& command);

} // namespace Engine::Graphics
