// The line batcher on a recording driver: the device's line store, the point modes, the
// flush on a full store and on destruction, colours under the global alpha, and clipping.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render2d/LineBatcher.h"
#include "tests/engine/graphics/RecordingGraphics.h"

namespace {

using namespace Engine;
using namespace Engine::Graphics;
using Geometry::CVector3;

// A vertex buffer in main memory that counts its locks.
class CLineMemoryBuffer : public CVertexBuffer
{
    ORV_CLASS_DESC_BASE(CLineMemoryBuffer, CVertexBuffer)

public:
    // The storage starts as zero bytes, so a vertex nobody has written reads as 0. Both factors
    // are widened to size_t before they are multiplied.
    CLineMemoryBuffer(CGraphics* device, int32_t count, int32_t stride, uint32_t format, bool dynamic)
        : CVertexBuffer(device, count, stride, format, dynamic), m_bytes(size_t(count) * size_t(stride))
    {
    }
    // Locking just notes the arguments and moves the pointer GetData() returns. A discarding lock
    // keeps the old bytes here, and nothing checks that the offset and size fit the buffer.
    void Lock(int32_t offset, int32_t size, bool discard) override
    {
        ++locks;
        lastLockSize = size;
        lastLockDiscard = discard;
        m_offset = offset;
        m_locked = 1;
    }
    void Unlock() override { m_locked = 0; }
    void* GetData() override { return m_bytes.data() + m_offset; }

    // Counts from the start of the store whatever offset was locked last, in units of SLineVertex.
    // That matches the buffer only while its stride is the size of SLineVertex.
    const SLineVertex& Vertex(int32_t i) const { return reinterpret_cast<const SLineVertex*>(m_bytes.data())[i]; }

    int locks = 0;
    int32_t lastLockSize = 0;
    bool lastLockDiscard = false;

private:
    std::vector<unsigned char> m_bytes;
    int32_t m_offset = 0;
};

struct SSegment
{
    SLineVertex a;
    SLineVertex b;
};

// One recorded draw call. The vertices are copied when the draw happens because the batcher reuses
// the same buffer for its next batch; start and count are in segments, not in vertices.
struct SLineDraw
{
    int32_t type = 0;
    int32_t start = 0;
    int32_t count = 0;
    bool textureUnbound = false;
    std::vector<SSegment> segments;
};

// Records every line draw with the segments it drew.
class CLineDevice : public GraphicsTest::CRecordingGraphics
{
    ORV_CLASS_DESC_BASE(CLineDevice, GraphicsTest::CRecordingGraphics)

public:
    CLineDevice() : CRecordingGraphics(nullptr) {}

    void CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t count, int32_t stride, uint32_t format,
                            bool dynamic) override
    {
        // The device keeps a reference of its own beside the one it hands out, so tests can still
        // read the buffer after the store is torn down.
        buffer = new CLineMemoryBuffer(this, count, stride, format, dynamic);
        out = buffer;
    }
    void SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture) override
    {
        // Holds the outcome of the latest call: true when that call put a null texture on stage 0.
        // DrawPrimitive() copies it into each record.
        textureUnbound = stage == 0 && !texture;
    }
    void DrawPrimitive(int32_t type, const ref_ptr<CVertexBuffer>& vb, int32_t start, int32_t count,
                       const ref_ptr<CIndexBuffer>&) override
    {
        SLineDraw draw{type, start, count, textureUnbound, {}};
        // For a buffer of another type the cast gives null: the loop below then does nothing, and
        // the draw is still recorded, without segments.
        auto* memory = dynamic_cast<CLineMemoryBuffer*>(vb.Get());
        // Segment i uses vertices 2i and 2i + 1, so start 0 with count 3 reads vertices 0 to 5.
        for (int32_t i = start; memory && i < start + count; ++i)
            draw.segments.push_back(SSegment{memory->Vertex(2 * i), memory->Vertex(2 * i + 1)});
        draws.push_back(draw);
    }
    bool IsColorRGBA() override { return rgba; }

    ref_ptr<CLineMemoryBuffer> buffer;
    std::vector<SLineDraw> draws;
    bool textureUnbound = false;
    bool rgba = true;
};

// A device with its line store, torn down at the end.
struct SLineFixture
{
    SLineFixture() { SetUpLineBatcher(&device); }
    // The body runs before the device member is destroyed, so the store goes while its device
    // still exists. The line mode is static, shared by all batchers, and is reset so that one test
    // cannot change the next.
    ~SLineFixture()
    {
        TearDownLineBatcher(&device);
        CLineBatcher::SetLineMode(LINE_MODE_NONE);
    }
    // Valid only while the store is set up, since the result of Find() is dereferenced without a
    // check.
    CLineBatcherStorage& Storage() { return *CLineBatcherStorage::Find(&device); }

    CLineDevice device;
};

// "(x0,y0)-(x1,y1)" of each segment drawn.
std::string Segments(const SLineDraw& draw)
{
    std::string out;
    for (const SSegment& s : draw.segments)
    {
        char text[96];
        // %g prints whole floats without decimals, so 10.0f becomes "10" as in the expected
        // strings. Depth and colour are left out and need checks of their own.
        std::snprintf(text, sizeof text, "%s(%g,%g)-(%g,%g)", out.empty() ? "" : " ", s.a.x, s.a.y, s.b.x, s.b.y);
        out += text;
    }
    return out;
}

} // namespace

TEST(LineBatcher, StoreSetUpAndTearDown)
{
    CLineDevice device;
    EXPECT_EQ(CLineBatcherStorage::Find(&device), nullptr);
    SetUpLineBatcher(&device);
    CLineBatcherStorage* storage = CLineBatcherStorage::Find(&device);
    ASSERT_NE(storage, nullptr);
    // 1024 vertices hold 512 segments, the number at which the batcher has to draw.
    EXPECT_EQ(storage->GetVertexCapacity(), 1024);
    ASSERT_TRUE(storage->GetVertexBuffer());
    EXPECT_EQ(storage->GetVertexBuffer()->GetVertexCount(), 1024);
    EXPECT_EQ(storage->GetVertexBuffer()->GetStride(), 16);
    EXPECT_EQ(storage->GetVertexBuffer()->GetVertexFormat(), 9u);
    EXPECT_TRUE(storage->GetVertexBuffer()->IsDynamic());
    EXPECT_TRUE(storage->GetVertexBuffer()->IsRestoreFirst());
    EXPECT_EQ(storage->GetVertex(1023).x, 0.0f);
    // The refused second store must leave the first one registered, as the tear-down below still
    // relies on it.
    EXPECT_THROW(CLineBatcherStorage{&device}, CException) << "one store per device";

    TearDownLineBatcher(&device);
    EXPECT_EQ(CLineBatcherStorage::Find(&device), nullptr);
    // The one reference left is the device's own; a higher count would mean that the store had
    // leaked its buffer.
    EXPECT_EQ(device.buffer->GetRefCount(), 1) << "the store let its vertex buffer go";

    // Constructing a batcher without a store is allowed; the error comes with the first line
    // added. The try block is there to check the message as well as the exception type.
    CLineBatcher orphan(&device);
    try
    {
        orphan.AddLine(CVector3{}, CVector3{1, 1, 0}, 0, 0);
        ADD_FAILURE() << "a line without a store";
    }
    catch (const CException& e)
    {
        EXPECT_STREQ(e.what(), "CLineBatcher::AddLine : FAILED : no line batcher");
    }
    orphan.Flush(); // nothing to draw: no error
}

TEST(LineBatcher, TheDeviceOwnsItsStore)
{
    // Declared outside the block so that it is still capturing when the device's destructor runs.
    GraphicsTest::CLogCapture capture;
    {
        CLineDevice device;
        SetUpLineBatcher(&device);
        // No tear-down: the device gives the store back itself.
    }
    EXPECT_EQ(capture.Count("Undeleted device objects found!"), 0u);
}

TEST(LineBatcher, PointModes)
{
    struct SCase
    {
        int32_t mode;
        int points;
        const char* segments;
    };
    // The loop's third segment runs from the last point back to the first. In list mode three
    // points make one segment and the unpaired third is dropped.
    const SCase cases[] = {
        {LINE_MODE_LOOP, 3, "(0,0)-(10,0) (10,0)-(10,10) (10,10)-(0,0)"},
        {LINE_MODE_STRIP, 3, "(0,0)-(10,0) (10,0)-(10,10)"},
        {LINE_MODE_LIST, 4, "(0,0)-(10,0) (10,10)-(0,10)"},
        {LINE_MODE_LIST, 3, "(0,0)-(10,0)"},
        {LINE_MODE_NONE, 4, ""},
    };
    const float points[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const SCase& c : cases)
    {
        // A new device for each case, so the draws of one mode cannot be counted under another.
        SLineFixture f;
        {
            CLineBatcher lines(&f.device);
            CLineBatcher::SetLineMode(c.mode);
            for (int i = 0; i < c.points; ++i)
                lines.AddPoint(points[i][0], points[i][1]);
            lines.EndPrimitive();
            EXPECT_EQ(CLineBatcher::GetLineMode(), LINE_MODE_NONE);
            // Nothing may be left for the next primitive, not even the odd point of a list.
            EXPECT_EQ(f.Storage().GetPointCount(), 0);
        }
        // Checked after the inner block because the batcher draws in its destructor. An empty
        // string stands for no draw call, not for a draw with no segments.
        if (*c.segments == 0)
        {
            EXPECT_TRUE(f.device.draws.empty()) << "mode " << c.mode;
            continue;
        }
        ASSERT_EQ(f.device.draws.size(), 1u) << "mode " << c.mode;
        const SLineDraw& draw = f.device.draws[0];
        EXPECT_EQ(Segments(draw), c.segments) << "mode " << c.mode;
        EXPECT_EQ(draw.type, PRIMITIVE_LINE_LIST);
        EXPECT_EQ(draw.start, 0);
        for (const SSegment& s : draw.segments)
            EXPECT_TRUE(s.a.color == 0xFF000000u && s.b.color == 0xFF000000u) << "points are opaque black";
        EXPECT_TRUE(draw.textureUnbound);
    }
}

TEST(LineBatcher, FullStoreAndDestructionDrawAtOnce)
{
    SLineFixture f;
    {
        CLineBatcher lines(&f.device);
        // 511 segments use 1022 of the 1024 vertices, which leaves room for exactly one more.
        for (int i = 0; i < 511; ++i)
            lines.AddLine(CVector3{0, float(i), 0}, CVector3{5, float(i), 0}, 0xFFFFFFFFu, 0xFFFFFFFFu);
        EXPECT_TRUE(f.device.draws.empty());
        EXPECT_EQ(f.Storage().GetVertexCount(), 1022);
        lines.AddLine(CVector3{0, 511, 0}, CVector3{5, 511, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu);
        // The draw must happen inside AddLine(), while the batcher is still alive, so that the
        // store is empty again for the next line.
        ASSERT_EQ(f.device.draws.size(), 1u) << "the 512th segment fills the store";
        EXPECT_EQ(f.device.draws[0].count, 512);
        EXPECT_EQ(f.device.draws[0].segments[511].a.y, 511.0f);
        EXPECT_EQ(f.Storage().GetVertexCount(), 0);
        EXPECT_EQ(f.device.buffer->locks, 1);
        // The whole capacity is locked: 1024 vertices of 16 bytes.
        EXPECT_EQ(f.device.buffer->lastLockSize, 1024 * 16);
        EXPECT_TRUE(f.device.buffer->lastLockDiscard);

        for (int i = 0; i < 3; ++i)
            lines.AddLine(CVector3{0, 0, 0}, CVector3{1, 1, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu);
    }
    ASSERT_EQ(f.device.draws.size(), 2u) << "destruction draws the three left";
    EXPECT_EQ(f.device.draws[1].count, 3);
    {
        CLineBatcher empty(&f.device);
    }
    EXPECT_EQ(f.device.draws.size(), 2u) << "an empty store draws nothing";
    // One lock for each of the two draws; the empty batcher must not even lock the buffer.
    EXPECT_EQ(f.device.buffer->locks, 2);
}

TEST(LineBatcher, ColoursUnderTheGlobalAlphaAndTheOutputOffset)
{
    for (bool rgba : {true, false})
    {
        SLineFixture f;
        f.device.rgba = rgba;
        f.device.m_globalAlpha = 0.5f;
        {
            CLineBatcher lines(&f.device);
            lines.SetOutputOffset(100, 200, 0.5f);
            CLineBatcher::SetLineMode(LINE_MODE_STRIP);
            lines.AddPoint(1, 2);
            lines.AddPoint(3, 4);
            lines.EndPrimitive();
            lines.AddLine(CVector3{0, 0, 0}, CVector3{1, 0, 0}, 0x80332211u, 0x00FFFFFFu);
        }
        // Points and lines added in turn share one batch, so the strip's segment and the separate
        // line arrive in a single draw.
        ASSERT_EQ(f.device.draws.size(), 1u);
        const auto& s = f.device.draws[0].segments;
        ASSERT_EQ(s.size(), 2u);
        // 255 * 0.5 = 127.5, cut down to 127 = 0x7F.
        EXPECT_EQ(s[0].a.color, 0x7F000000u) << "black at alpha 255 draws at 127";
        EXPECT_EQ(s[0].a.x, 101.0f);
        EXPECT_EQ(s[0].a.y, 202.0f);
        EXPECT_EQ(s[0].a.z, 0.5f);
        // Alpha 0x80 = 128 is halved to 64 = 0x40. When the driver is not RGBA the bytes 33 22 11
        // become 11 22 33, while green and alpha keep their places.
        EXPECT_EQ(s[1].a.color, rgba ? 0x40332211u : 0x40112233u) << "red and blue exchanged for the driver";
        EXPECT_EQ(s[1].b.color, rgba ? 0x00FFFFFFu : 0x00FFFFFFu);
    }
    // Full global alpha keeps alpha 255.
    SLineFixture f;
    {
        CLineBatcher lines(&f.device);
        lines.AddLine(CVector3{}, CVector3{1, 0, 0}, 0xFF0000FFu, 0xFF0000FFu);
    }
    // at() throws when no draw or segment was recorded, instead of reading past the end.
    EXPECT_EQ(f.device.draws.at(0).segments.at(0).a.color, 0xFF0000FFu);
}

TEST(LineBatcher, Clipping)
{
    SLineFixture f;
    {
        CLineBatcher lines(&f.device);
        lines.SetClipRect(10, 10, 20, 20); // [10, 30] x [10, 30]
        lines.EnableClip(true);
        // The offset is far larger than the rectangle: if it were added before clipping, every
        // line would lie outside and nothing would be drawn.
        lines.SetOutputOffset(1000, 0);
        const uint32_t c = 0xFFFFFFFFu;
        lines.AddLine(CVector3{0, 0, 0}, CVector3{5, 40, 0}, c, c);    // left of the rectangle: dropped
        lines.AddLine(CVector3{0, 20, 0}, CVector3{40, 20, 0}, c, c);  // horizontal, through
        lines.AddLine(CVector3{20, 0, 0}, CVector3{20, 40, 0}, c, c);  // vertical, through
        lines.AddLine(CVector3{0, 0, 0}, CVector3{40, 40, 0}, c, c);   // diagonal, through both corners
        lines.AddLine(CVector3{12, 12, 0}, CVector3{15, 25, 0}, c, c); // inside: unchanged
        lines.AddLine(CVector3{31, 0, 0}, CVector3{50, 50, 0}, c, c);  // right of it: dropped
    }
    ASSERT_EQ(f.device.draws.size(), 1u);
    // Six lines go in, and the two that miss the rectangle take no room in the store.
    EXPECT_EQ(f.device.draws[0].count, 4) << "dropped segments do not count";
    EXPECT_EQ(Segments(f.device.draws[0]),
              "(1010,20)-(1030,20) (1020,10)-(1020,30) (1010,10)-(1030,30) (1012,12)-(1015,25)")
        << "clipped before the output offset is added";
}
