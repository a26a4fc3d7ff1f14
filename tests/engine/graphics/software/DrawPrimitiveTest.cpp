// DrawPrimitive of the software driver: rectangles and triangles, the blend state, index
// buffers of both kinds with indices that are out of range, vertex layouts, and drawing into
// render targets made by CreateRenderTarget.
#include <cstring>

#include "engine/graphics/software/Blend_SFTW.h"
#include "tests/engine/graphics/software/SoftwareDriverFixture.h"

using namespace SoftwareDriverTest;

namespace {

constexpr uint32_t kBackground = 0xFF101010u;

class SoftwareDraw : public SoftwareDriverFixture
{
protected:
    void SetUp() override
    {
        SoftwareDriverFixture::SetUp();
        ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
        FillFrame(kBackground);
    }

    // A texture of width x height texels whose texel holds its column and row: 0xFF00rrcc
    // (in the frame buffer's byte order, so the value reaches the frame as it stands).
    ref_ptr<CTextureHandle> CoordinateTexture(int32_t width, int32_t height)
    {
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(width, height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                bitmap->GetPixels()[size_t(y) * width + x] =
                    SwapRedBlue(0xFF000000u | (uint32_t(y & 0xFF) << 8) | uint32_t(x & 0xFF));
        return new CTextureHandle(nullptr, MakeTexture(bitmap).Get());
    }

    void Blend(bool on, int32_t source, int32_t dest)
    {
        m_driver->gSwitch(SWITCH_ALPHA_BLEND, on);
        m_driver->SetBlendFunc(source, dest, 0);
    }
};

uint32_t Texel(int32_t x, int32_t y) { return 0xFF000000u | (uint32_t(y & 0xFF) << 8) | uint32_t(x & 0xFF); }

} // namespace

TEST(SoftwareBlendState, MapsTheBlendPairToABlendType)
{
    EXPECT_EQ(SoftwareBlendType(true, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA), SFTW_BLEND_ALPHA);
    EXPECT_EQ(SoftwareBlendType(true, BLEND_ONE, BLEND_ONE), SFTW_BLEND_ADD);
    EXPECT_EQ(SoftwareBlendType(true, BLEND_SRC_ALPHA, BLEND_ONE), SFTW_BLEND_ADD_ALPHA);
    EXPECT_EQ(SoftwareBlendType(true, BLEND_ONE, BLEND_INV_SRC_ALPHA), SFTW_BLEND_PREMULTIPLIED);
    EXPECT_EQ(SoftwareBlendType(true, BLEND_ZERO, BLEND_SRC_COLOR), SFTW_BLEND_COPY) << "any other pair";
    EXPECT_EQ(SoftwareBlendType(false, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA), SFTW_BLEND_COPY) << "blending off";
}

TEST_F(SoftwareDraw, AlignedQuadsTakeTheRectangleRoutines)
{
    const ref_ptr<CTextureHandle> texture = CoordinateTexture(100, 20);
    // 100 x 20 texels over 100 pixels: one to one, texel 63 in the last visible column.
    SVertex2D quad[4];
    RectangleQuad(quad, 0.0f, 0.0f, 100.0f, 20.0f, 0xFFFFFFFFu);
    DrawQuads(quad, 1, texture);
    EXPECT_EQ(FramePixel(63, 5), Texel(63, 5));
    // Over 101 pixels: stretched (pixel 40 samples 40.5 x 100 / 101 = 40.09, pixel 63 samples
    // 63.5 x 100 / 101 = 62.87).
    RectangleQuad(quad, 0.0f, 20.0f, 101.0f, 40.0f, 0xFFFFFFFFu);
    DrawQuads(quad, 1, texture);
    EXPECT_EQ(FramePixel(40, 25), Texel(40, 5));
    EXPECT_EQ(FramePixel(63, 25), Texel(62, 5));
    // Untextured: a fill with the first vertex's colour.
    RectangleQuad(quad, 2.0f, 42.0f, 6.0f, 46.0f, 0xFF336699u);
    quad[2].color = 0xFFFFFFFFu;
    DrawQuads(quad, 1, nullptr);
    EXPECT_EQ(FramePixel(3, 43), 0xFF336699u);
    EXPECT_EQ(FramePixel(6, 43), kBackground);
}

TEST_F(SoftwareDraw, OtherQuadsAreDrawnAsTwoTriangles)
{
    const ref_ptr<CTextureHandle> texture = CoordinateTexture(8, 8);
    // Mirrored: u runs from 1 to 0, which the rectangle routines cannot draw.
    SVertex2D quad[4];
    RectangleQuad(quad, 0.0f, 0.0f, 8.0f, 8.0f, 0xFFFFFFFFu, 1.0f, 0.0f, 0.0f, 1.0f);
    DrawQuads(quad, 1, texture);
    EXPECT_EQ(FramePixel(0, 0), Texel(7, 0));
    EXPECT_EQ(FramePixel(7, 6), Texel(0, 6));
    // The same rectangle given from its bottom-left corner around.
    SVertex2D turned[4] = {quad[3], quad[0], quad[1], quad[2]};
    for (SVertex2D& v : turned)
    {
        v.x += 10.0f;
        v.u = 1.0f - v.u;
    }
    DrawQuads(turned, 1, texture);
    EXPECT_EQ(FramePixel(10, 0), Texel(0, 0));
    EXPECT_EQ(FramePixel(17, 7), Texel(7, 7));
    EXPECT_EQ(FramePixel(18, 7), kBackground);
}

TEST_F(SoftwareDraw, AnUntexturedQuadThatIsNoRectangleEndsTheCall)
{
    SVertex2D quads[12];
    RectangleQuad(quads, 0.0f, 0.0f, 4.0f, 4.0f, 0xFF0000FFu);
    RectangleQuad(quads + 4, 10.0f, 0.0f, 14.0f, 4.0f, 0xFF00FF00u);
    quads[4 + 1].y = 1.0f; // a corner out of line
    RectangleQuad(quads + 8, 20.0f, 0.0f, 24.0f, 4.0f, 0xFFFF0000u);
    DrawQuads(quads, 3, nullptr);
    EXPECT_EQ(FramePixel(1, 1), 0xFF0000FFu) << "the rectangle before it";
    EXPECT_EQ(FramePixel(12, 2), kBackground) << "the crooked quad";
    EXPECT_EQ(FramePixel(21, 1), kBackground) << "the rectangle after it";
}

TEST_F(SoftwareDraw, ATriangleHasTheColourOfItsFirstVertex)
{
    const ref_ptr<CTextureHandle> white = new CTextureHandle(nullptr, MakeTexture(MakeBitmap(2, 2, ~0u)).Get());
    // Source alpha and one: the modulated white texel is added to black whole.
    FillFrame(0xFF000000u);
    Blend(true, BLEND_SRC_ALPHA, BLEND_ONE);
    ref_ptr<CVertexBuffer> buffer;
    m_driver->CreateVertexBuffer(buffer, 3, int32_t(sizeof(SVertex2D)), kVertexFormat2D, false);
    // The first vertex is the lowest on the screen: sorting does not choose the colour.
    const SVertex2D triangle[3] = {{0.0f, 20.0f, 0.0f, 0xFF0000FFu, 0.0f, 1.0f},
                                   {20.0f, 0.0f, 0.0f, 0xFF00FF00u, 1.0f, 0.0f},
                                   {0.0f, 0.0f, 0.0f, 0xFFFF0000u, 0.0f, 0.0f}};
    buffer->Lock(0, sizeof triangle, true);
    std::memcpy(buffer->GetData(), triangle, sizeof triangle);
    buffer->Unlock();
    m_driver->SetTexture(0, white);
    m_driver->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 0, 1, nullptr);
    EXPECT_EQ(FramePixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(FramePixel(12, 2), 0xFF0000FFu);
    // A line list is not rasterised by this driver.
    FillFrame(kBackground);
    m_driver->DrawPrimitive(PRIMITIVE_LINE_LIST, buffer, 0, 1, nullptr);
    EXPECT_EQ(FramePixel(2, 2), kBackground);
}

TEST_F(SoftwareDraw, IndexedDrawsReadTheirIndexKindAndSkipIndicesOutOfRange)
{
    const ref_ptr<CTextureHandle> texture = CoordinateTexture(4, 4);
    m_driver->SetTexture(0, texture);
    // 65545 vertices, all at the origin but for two triangles: vertices 6..8 at the left
    // (under x = 8) and 65540..65542 at the right (from x = 32). A 16-bit read of index 65540
    // gives 4, a vertex at the origin.
    constexpr int32_t kVertices = 65545;
    ref_ptr<CVertexBuffer> buffer;
    m_driver->CreateVertexBuffer(buffer, kVertices, int32_t(sizeof(SVertex2D)), kVertexFormat2D, false);
    buffer->Lock(0, kVertices * int32_t(sizeof(SVertex2D)), true);
    auto* v = static_cast<SVertex2D*>(buffer->GetData());
    std::fill(v, v + kVertices, SVertex2D{0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f});
    auto triangleAt = [&](int32_t first, float x) {
        v[first] = SVertex2D{x, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        v[first + 1] = SVertex2D{x + 16.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
        v[first + 2] = SVertex2D{x, 16.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
    };
    triangleAt(6, 0.0f);
    triangleAt(65540, 32.0f);
    buffer->Unlock();

    // 16-bit indices: a triangle list started at triangle 2 takes indices 6, 7 and 8.
    ref_ptr<CIndexBuffer> small;
    m_driver->CreateIndexBuffer(small, INDEX_16, 9, false);
    ASSERT_TRUE(small->Lock());
    const uint16_t smallIndices[9] = {0, 0, 0, 0, 0, 0, 6, 7, 8};
    std::memcpy(small->GetData(), smallIndices, sizeof smallIndices);
    small->Unlock();
    m_driver->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 2, 5, small);
    EXPECT_EQ(FramePixel(2, 2), Texel(0, 0)) << "indices 6, 7, 8";
    EXPECT_EQ(FramePixel(34, 2), kBackground);

    // 32-bit indices: the first triangle names a vertex past the buffer and is skipped; the
    // second is drawn from vertices 65540..65542; the call asks for more than the indices hold.
    FillFrame(kBackground);
    ref_ptr<CIndexBuffer> wide;
    m_driver->CreateIndexBuffer(wide, INDEX_32, 6, false);
    EXPECT_EQ(wide->GetBytesPerIndex(), 4);
    ASSERT_TRUE(wide->Lock());
    const uint32_t wideIndices[6] = {6, 7, 99999, 65540, 65541, 65542};
    std::memcpy(wide->GetData(), wideIndices, sizeof wideIndices);
    wide->Unlock();
    m_driver->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 0, 10, wide);
    EXPECT_EQ(FramePixel(2, 2), kBackground) << "the triangle with an index out of range";
    EXPECT_EQ(FramePixel(34, 2), Texel(0, 0)) << "vertices 65540 to 65542";

    // Without an index buffer a call that reaches past the vertices stops there.
    FillFrame(kBackground);
    m_driver->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 2, 30000, nullptr);
    EXPECT_EQ(FramePixel(2, 2), Texel(0, 0)) << "vertices 6, 7, 8";
}

TEST_F(SoftwareDraw, ReadsTheFieldsWhereTheVertexFormatPutsThem)
{
    const ref_ptr<CTextureHandle> white = new CTextureHandle(nullptr, MakeTexture(MakeBitmap(2, 2, ~0u)).Get());
    m_driver->SetTexture(0, white);
    Blend(true, BLEND_SRC_ALPHA, BLEND_ONE);
    FillFrame(0xFF000000u);
    // Position, rhw, normal, diffuse, specular, one texture set: 48 bytes.
    struct SWideVertex
    {
        float x, y, z, rhw;
        float normal[3];
        uint32_t diffuse;
        uint32_t specular;
        float u, v;
        float pad;
    };
    static_assert(sizeof(SWideVertex) == 48);
    const uint32_t format = VERTEX_POSITION | VERTEX_RHW | VERTEX_NORMAL | VERTEX_DIFFUSE | VERTEX_SPECULAR | VERTEX_TEX1;
    ref_ptr<CVertexBuffer> buffer;
    m_driver->CreateVertexBuffer(buffer, 4, int32_t(sizeof(SWideVertex)), format, false);
    const SWideVertex quad[4] = {{0, 0, 0, 1, {0, 0, 1}, 0xFF00FF00u, 0xFFFFFFFFu, 0, 0, 0},
                                 {8, 0, 0, 1, {0, 0, 1}, 0xFF00FF00u, 0xFFFFFFFFu, 1, 0, 0},
                                 {8, 8, 0, 1, {0, 0, 1}, 0xFF00FF00u, 0xFFFFFFFFu, 1, 1, 0},
                                 {0, 8, 0, 1, {0, 0, 1}, 0xFF00FF00u, 0xFFFFFFFFu, 0, 1, 0}};
    buffer->Lock(0, sizeof quad, true);
    std::memcpy(buffer->GetData(), quad, sizeof quad);
    buffer->Unlock();
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, buffer, 0, 1, nullptr);
    EXPECT_EQ(FramePixel(4, 4), 0xFF00FF00u) << "the diffuse colour after position, rhw and normal";
    EXPECT_EQ(FramePixel(8, 4), 0xFF000000u) << "8 pixels wide";

    // Without a diffuse colour nothing is modulated.
    ref_ptr<CVertexBuffer> plain;
    m_driver->CreateVertexBuffer(plain, 4, 20, VERTEX_POSITION | VERTEX_TEX1, false);
    const float plainQuad[4][5] = {{10, 0, 0, 0, 0}, {14, 0, 0, 1, 0}, {14, 4, 0, 1, 1}, {10, 4, 0, 0, 1}};
    plain->Lock(0, sizeof plainQuad, true);
    std::memcpy(plain->GetData(), plainQuad, sizeof plainQuad);
    plain->Unlock();
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, plain, 0, 1, nullptr);
    EXPECT_EQ(FramePixel(11, 1), 0xFFFFFFFFu);
}

TEST_F(SoftwareDraw, RenderTargetsKnowTheirSizeAndClipTheDrawing)
{
    ref_ptr<CRenderTarget> target;
    m_driver->CreateRenderTarget(target, 10, 6, m_driver->GetTextureFormat(0).Get());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetWidth(), 10);
    EXPECT_EQ(target->GetHeight(), 6);
    auto* software = DynamicCast<CRenderTarget_SFTW>(target.Get());
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(software->GetPitch(), 40);
    EXPECT_FALSE(software->IsDefault());
    float scale[4];
    target->GetTexCoordScale(scale);
    EXPECT_EQ(scale[2], 1.0f);
    EXPECT_EQ(scale[3], 1.0f);

    // A fill larger than the target (and the frame) lands in the target, cut at its edges (a
    // write past its 60 pixels would be caught by the address checker).
    m_driver->SetRenderTarget(target);
    SVertex2D quad[4];
    RectangleQuad(quad, -5.0f, -5.0f, 60.0f, 40.0f, 0xFF445566u);
    DrawQuads(quad, 1, nullptr);
    for (int32_t i = 0; i < 60; ++i)
        EXPECT_EQ(software->GetPixels()[i], 0xFF445566u) << i;
    EXPECT_EQ(FramePixel(5, 5), kBackground) << "the frame is not the target";
    // Back to the screen.
    ref_ptr<CRenderTarget> back;
    m_driver->GetDefaultRenderTarget(back);
    m_driver->SetRenderTarget(back);
    DrawQuads(quad, 1, nullptr);
    EXPECT_EQ(FramePixel(5, 5), 0xFF445566u);
    EXPECT_THROW(m_driver->CreateRenderTarget(target, -1, 4, nullptr), std::bad_alloc);
}

TEST_F(SoftwareDraw, AHandleBoundToAStageStaysReadable)
{
    ref_ptr<CTextureHandle> texture = CoordinateTexture(4, 4);
    m_driver->SetTexture(0, texture);
    CTextureHandle* bound = texture.Get();
    texture.Reset(); // its owner lets go while it is bound
    EXPECT_EQ(m_driver->GetStageTexture(0).Get(), bound);
    SVertex2D quad[4];
    RectangleQuad(quad, 0.0f, 0.0f, 4.0f, 4.0f, 0xFFFFFFFFu);
    if (!m_vertices)
        m_driver->CreateVertexBuffer(m_vertices, 1024, int32_t(sizeof(SVertex2D)), kVertexFormat2D, true);
    m_vertices->Lock(0, sizeof quad, true);
    std::memcpy(m_vertices->GetData(), quad, sizeof quad);
    m_vertices->Unlock();
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, m_vertices, 0, 1, nullptr);
    EXPECT_EQ(FramePixel(3, 2), Texel(3, 2));
    m_driver->SetRenderTargetTexture(0, nullptr);
    EXPECT_FALSE(m_driver->GetStageTexture(0));
}
