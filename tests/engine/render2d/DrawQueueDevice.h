/*
 * Stands in for the graphics driver so that a test can look at what the draw queue wrote and asked
 * for. SQueueFixture builds a CQueueDevice and sets up its queue, which gets a vertex buffer held
 * in plain memory. At a flush the queue locks that buffer, writes its quads, binds a texture and
 * draws; the device then applies the cached render states and copies the drawn vertices into an
 * SDraw. CTestSprite supplies fixed frames and pieces to code that expects an animated sprite.
 */
#pragma once
// A recording driver for the draw-queue tests: a vertex buffer in memory that records its
// locks, and a device that sends the render-state cache's requests before each draw (as the
// hardware drivers do) and records every draw with the state it was drawn in.
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/RenderStateCache.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/QuadBuilder.h"
#include "tests/engine/graphics/RecordingGraphics.h"

namespace QueueTest {

using namespace Engine;
using namespace Engine::Graphics;

struct SLock
{
    // Offset and size are in bytes, as passed to Lock: quad 10 starts at 10 * 4 * 24 = 960.
    int32_t offset = 0;
    int32_t size = 0;
    bool discard = false;
};

class CMemoryVertexBuffer : public CVertexBuffer
{
    ORV_CLASS_DESC_BASE(CMemoryVertexBuffer, CVertexBuffer)

public:
    // The memory is count elements of SVertex2D whatever the stride, so byte offsets fit only
    // while stride equals sizeof(SVertex2D).
    CMemoryVertexBuffer(CGraphics* device, int32_t count, int32_t stride, uint32_t format)
        : CVertexBuffer(device, count, stride, format, true), m_data(size_t(count))
    {
    }
    void Lock(int32_t offset, int32_t size, bool discard) override
    {
        locks.push_back(SLock{offset, size, discard});
        // Kept for GetData, which returns the start of the locked range and not of the buffer;
        // Unlock leaves it as it was.
        m_offset = offset;
        m_locked = 1;
    }
    void Unlock() override { m_locked = 0; }
    // The char cast makes m_offset count bytes; added to an SVertex2D pointer it would step whole
    // vertices.
    void* GetData() override { return reinterpret_cast<char*>(m_data.data()) + m_offset; }

    std::vector<SVertex2D> m_data;
    std::vector<SLock> locks;

private:
    int32_t m_offset = 0;
};

struct SDraw
{
    int32_t type = 0;
    // Counted in quads, not vertices: first 10 with count 2 covers vertices 40 to 47.
    int32_t first = 0;
    int32_t count = 0;
    // A bare pointer for comparing, so a record adds nothing to the texture's reference count.
    const CTextureHandle* texture = nullptr;
    int32_t blending = -1; // applied switch 3
    int32_t source = -1;
    int32_t dest = -1;
    int32_t minFilter = -1;
    std::vector<SVertex2D> vertices;
};

class CQueueDevice : public GraphicsTest::CRecordingGraphics
{
    ORV_CLASS_DESC_BASE(CQueueDevice, GraphicsTest::CRecordingGraphics)

public:
    explicit CQueueDevice(int32_t width = 640, int32_t height = 480) : CRecordingGraphics(nullptr), cache(GetRenderStates())
    {
        // The visible area follows this mode, so the size given here decides which quads fall out
        // of view.
        CVideoMode mode;
        mode.width = width;
        mode.height = height;
        mode.displayWidth = width;
        mode.displayHeight = height;
        SetCurrentMode(mode);
    }

    void SetMode(const CVideoMode& mode) { SetCurrentMode(mode); }
    CMemoryVertexBuffer& Buffer() { return *memory; }

    void CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t count, int32_t stride, uint32_t format,
                            bool) override
    {
        // The device keeps a typed reference beside the caller's, so Buffer() can reach the
        // recorded locks; a later call replaces it.
        memory = new CMemoryVertexBuffer(this, count, stride, format);
        out = memory;
    }
    void DrawPrimitive(int32_t type, const ref_ptr<CVertexBuffer>& vb, int32_t first, int32_t count,
                       const ref_ptr<CIndexBuffer>&) override
    {
        // States must be applied before the record is built, since it copies the applied values
        // and not the requested ones.
        cache.ApplyStates(true);
        SDraw draw{type, first, count, boundTexture, cache.m_appliedSwitches[SWITCH_ALPHA_BLEND],
                   cache.m_appliedBlend[0], cache.m_appliedBlend[1], cache.m_appliedFilters[0], {}};
        auto* buffer = dynamic_cast<CMemoryVertexBuffer*>(vb.Get());
        // A buffer of another type leaves the record without vertices, and a range past the end is
        // cut at the last stored vertex.
        for (int32_t i = first * 4; buffer && i < (first + count) * 4 && i < int32_t(buffer->m_data.size()); ++i)
            draw.vertices.push_back(buffer->m_data[size_t(i)]);
        draws.push_back(draw);
    }
    void SetTexture(int32_t, const ref_ptr<CTextureHandle>& texture) override { boundTexture = texture.Get(); }
    void SetTextureFilter(int32_t stage, int32_t minFilter, int32_t magFilter, int32_t mipFilter,
                          uint32_t mask) override
    {
        // Written as stage:min,mag,mip,mask, for example SetTextureFilter:0:1,1,1,0, so a test can
        // match the whole string.
        calls.push_back("SetTextureFilter:" + std::to_string(stage) + ":" + std::to_string(minFilter) + "," +
                        std::to_string(magFilter) + "," + std::to_string(mipFilter) + "," + std::to_string(mask));
    }
    bool IsSoftware() override { return software; }
    bool IsColorRGBA() override { return rgba; }
    void GetPixelOffset(float& x, float& y) override
    {
        x = pixelOffset;
        y = pixelOffset;
    }
    // A texture handle over a bitmap of that size.
    ref_ptr<CTextureHandle> MakeTexture(int32_t width, int32_t height)
    {
        CTextureDescription description;
        description.bitmap = new CBitmap;
        description.bitmap->Create(width, height);
        ref_ptr<CHardwareTexture> texture;
        CreateHardwareTexture(texture, description);
        return ref_ptr<CTextureHandle>(new CTextureHandle(nullptr, texture.Get()));
    }

    CRenderStateCache& cache;
    ref_ptr<CMemoryVertexBuffer> memory;
    std::vector<SDraw> draws;
    const CTextureHandle* boundTexture = nullptr;
    bool software = false;
    bool rgba = true;
    float pixelOffset = 0.0f;
};

// A device with its draw queue set up, torn down at the end.
struct SQueueFixture
{
    explicit SQueueFixture(int32_t width = 640, int32_t height = 480) : device(width, height)
    {
        SetUpDrawQueue(&device);
    }
    // The body runs before the device member is destroyed, so the tear-down still has a live
    // device.
    ~SQueueFixture() { TearDownDrawQueue(&device); }
    // Dereferenced unchecked, so it may be called only while the storage exists.
    CDrawQueueStorage& Storage() { return *CDrawQueueStorage::Find(&device); }

    CQueueDevice device;
};

// An animated sprite of frames made of pieces, in memory.
class CTestSprite : public SprFile::IAnimSprite
{
public:
    struct SFrame
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<SprFile::SSpritePiece> pieces;
    };

    std::vector<SFrame> frames;
    ref_ptr<CTextureHandle> texture;
    std::vector<SprFile::CAnimSpriteInstance*> detached;

    // A piece of size w x h at (x, y) in the frame, from the top-left of a 64 x 64 bitmap.
    static SprFile::SSpritePiece Piece(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return SprFile::SSpritePiece{0, 0, w, h, x, y, 64, 64, 0.0f, 0.0f};
    }

    int32_t GetFrameCount() const override { return int32_t(frames.size()); }
    // Frame and piece numbers index the vectors unchecked, so callers must stay below the two
    // counts.
    int32_t GetFrameWidth(int32_t frame) const override { return frames[size_t(frame)].width; }
    int32_t GetFrameHeight(int32_t frame) const override { return frames[size_t(frame)].height; }
    int32_t GetPieceCount(int32_t frame) const override { return int32_t(frames[size_t(frame)].pieces.size()); }
    SprFile::SSpritePiece GetPiece(int32_t frame, int32_t piece) const override
    {
        return frames[size_t(frame)].pieces[size_t(piece)];
    }
    void DetachInstance(SprFile::CAnimSpriteInstance* instance) override { detached.push_back(instance); }
    bool IsPiecePlaced(int32_t, int32_t) const override { return true; }
    // Pieces all share bitmap 0; -1 is the answer while no texture is set.
    int32_t GetPieceBitmapIndex(int32_t, int32_t) const override { return texture ? 0 : -1; }
    ref_ptr<CTextureHandle> GetBitmapTexture(int32_t) const override { return texture; }
};

// A sprite file stand-in: any live counted object.
class CTestSpriteFile : public CReferenced
{
    ORV_CLASS_DESC_BASE(CTestSpriteFile, CReferenced)
};

} // namespace QueueTest
