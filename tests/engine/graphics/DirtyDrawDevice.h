/*
 * Replaces a real graphics device with one that records what the redraw and state code sends to
 * it. A draw copies the vertices it covers out of a memory-backed vertex buffer, and draws and
 * state changes add text to one shared list, so tests can check their order as well as their
 * content. The copy is made at draw time because the same buffer may be refilled for a later draw.
 */
#pragma once
// A recording device for the dirty-rectangle and render-state tests: it keeps the state
// calls and, for every draw, the vertices it was given.
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/RenderStateCache.h"
#include "tests/engine/graphics/RecordingGraphics.h"

namespace GraphicsTest {

class CMemoryVertexBuffer : public CVertexBuffer
{
    ORV_CLASS_DESC_BASE(CMemoryVertexBuffer, CVertexBuffer)

public:
    CMemoryVertexBuffer(CGraphics* device, int32_t count)
        : CVertexBuffer(device, count, 24, kVertexFormat2D, true), m_data(size_t(count))
    {
    }
    // The range is ignored: GetData gives the whole array whether or not the buffer is locked.
    void Lock(int32_t, int32_t, bool) override
    {
        m_locked = 1;
        ++locks;
    }
    void Unlock() override { m_locked = 0; }
    void* GetData() override { return m_data.data(); }

    std::vector<SVertex2D> m_data;
    int locks = 0;
};

struct SDrawCall
{
    int32_t type = 0;
    int32_t start = 0;
    int32_t count = 0;
    std::vector<SVertex2D> vertices;
};

class CDirtyDrawDevice : public CRecordingGraphics
{
    ORV_CLASS_DESC_BASE(CDirtyDrawDevice, CRecordingGraphics)

public:
    explicit CDirtyDrawDevice(int32_t width = 640, int32_t height = 480) : CRecordingGraphics(nullptr)
    {
        // The mode gives the cell grid its size: the default 640 x 480 makes 10 x 10 cells of 64 x
        // 48 pixels.
        CVideoMode mode;
        mode.width = width;
        mode.height = height;
        SetCurrentMode(mode);
    }

    std::vector<SDrawCall> draws;

    void DrawPrimitive(int32_t type, const ref_ptr<CVertexBuffer>& vb, int32_t start, int32_t count,
                       const ref_ptr<CIndexBuffer>&) override
    {
        SDrawCall call{type, start, count, {}};
        // start and count are in primitives, so a quad list with start 2 and count 3 covers
        // vertices 8 to 19. Other types are recorded without vertices.
        int32_t vertexCount = type == PRIMITIVE_QUAD_LIST ? count * 4 : type == PRIMITIVE_TRIANGLE_LIST ? count * 3 : 0;
        int32_t first = type == PRIMITIVE_QUAD_LIST ? start * 4 : start * 3;
        // A null buffer or one of another class fails the cast, and the draw is still recorded,
        // with no vertices.
        if (auto* memory = dynamic_cast<CMemoryVertexBuffer*>(vb.Get()))
            for (int32_t i = 0; i < vertexCount && first + i < int32_t(memory->m_data.size()); ++i)
                call.vertices.push_back(memory->m_data[size_t(first + i)]);
        draws.push_back(call);
        calls.push_back("Draw:" + std::to_string(type) + ":" + std::to_string(count));
    }
    void SetBlendFunc(int32_t source, int32_t dest, uint32_t mask) override
    {
        calls.push_back("SetBlendFunc:" + std::to_string(source) + "," + std::to_string(dest) + "," +
                        std::to_string(mask));
    }
    void SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture) override
    {
        // Only the presence of a texture is kept, since an address would differ from run to run.
        calls.push_back("SetTexture:" + std::to_string(stage) + (texture ? ":tex" : ":none"));
    }
    void SetTextureFilter(int32_t stage, int32_t minFilter, int32_t magFilter, int32_t mipFilter,
                          uint32_t mask) override
    {
        calls.push_back("SetTextureFilter:" + std::to_string(stage) + ":" + std::to_string(minFilter) + "," +
                        std::to_string(magFilter) + "," + std::to_string(mipFilter) + "," + std::to_string(mask));
    }
};

// An unrotated quad from (x0, y0) to (x1, y1) in one colour, u and v from 0 to 1.
inline void MakeQuad(SVertex2D out[4], float x0, float y0, float x1, float y1, uint32_t color = 0xFFFFFFFFu)
{
    // Corners run around the quad, so 0 and 2 are opposite; tests take width and height from those
    // two.
    out[0] = SVertex2D{x0, y0, 0.0f, color, 0.0f, 0.0f};
    out[1] = SVertex2D{x1, y0, 0.0f, color, 1.0f, 0.0f};
    out[2] = SVertex2D{x1, y1, 0.0f, color, 1.0f, 1.0f};
    out[3] = SVertex2D{x0, y1, 0.0f, color, 0.0f, 1.0f};
}

} // namespace GraphicsTest
