// The Direct3D 8 layer drawing through OpenGL: pixels read back after textured, blended and
// transformed draws. Needs a display (the test run provides one under Xvfb).
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <array>
#include <cmath>
#include <utility>

#include "platform/d3d8/FrameRecord.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "tests/platform/d3d8/D3D8TestSupport.h"
#include "tests/support/KeepGLLoaded.h"

namespace D3D8Tests {
namespace {

// Drives the Direct3D 8 device with its OpenGL backend and checks the pixels read back, the
// backend's counters and the recorded frames. The D3D8OpenGL fixture opens a 64 x 48 device with a
// scene already begun, a test sets states and draws into it, and TearDown ends the scene and
// presents. D3D8OpenGLQuads adds the states of blended sprites and draws the same quads with and
// without indices for comparison. Counter checks take a snapshot before and after the calls in
// question, so a new draw between two snapshots changes the expected difference. The two tests
// without a fixture create their own devices, because each needs its own configuration before the
// device exists.
class D3D8OpenGL : public CDeviceFixture
{
protected:
    void SetUp() override
    {
        // FAIL returns from SetUp at once, before Open, which is one reason why TearDown tests
        // m_device before using it.
        if (!HasDisplay())
            FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
        // The tests repeat this size in their projections, in the whole-frame rectangle {0, 0, 64,
        // 48} and in the row length 64 of their pixel messages, so a new size has to change in all
        // these places.
        Open(D3D8Backend::OpenGL, 64, 48, true);
        // The states a 2D renderer starts from: no lighting, no culling, no depth.
        m_device->SetRenderState(D3DRS_LIGHTING, 0);
        // Without culling the winding of a triangle does not matter. The tests that are about
        // winding set their own mode.
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // With the depth test off, draws land in the order they are made. The depth part of
        // TransformedGeometryCullingAndDepth turns it on again.
        m_device->SetRenderState(D3DRS_ZENABLE, 0);
        // Tests compare untouched pixels with this opaque black. Depth 1.0 is the farthest value,
        // so the first quad drawn with the depth test on, at 0.2, passes.
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), D3D_OK);
        // The scene stays open for the test body. A test that presents by itself has to end this
        // scene first and leave another one open, since TearDown calls EndScene.
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    }

    void TearDown() override
    {
        // A SetUp that stopped early may leave no device, and gtest calls TearDown even then.
        if (m_device != nullptr)
        {
            // EXPECT rather than ASSERT: a failure here is reported and the rest of the teardown
            // still runs.
            EXPECT_EQ(m_device->EndScene(), D3D_OK);
            EXPECT_EQ(m_device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
        }
        // The base fixture goes last because the two calls above still need m_device.
        CDeviceFixture::TearDown();
    }

    // A texture of the given format whose texels are written by `texel(x, y)` as ARGB.
    template <class TexelFunction>
    IDirect3DTexture8* MakeTexture(UINT size, D3DFORMAT format, TexelFunction texel)
    {
        // The caller receives the texture with one reference and has to release it. The checks are
        // EXPECT because ASSERT returns without a value and so does not compile in a function that
        // returns one.
        IDirect3DTexture8* texture = nullptr;
        // One level, so the texels written below are the whole texture. The managed pool is one
        // that can be locked for writing.
        EXPECT_EQ(m_device->CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < size; ++y)
        {
            // Rows are Pitch bytes apart, which may be more than size times the texel's bytes, so
            // the row start comes from Pitch and not from the width.
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            for (UINT x = 0; x < size; ++x)
            {
                const D3DCOLOR c = texel(x, y);
                // The colour is split into 8-bit channels here; the 16-bit cases then keep the top
                // bits of each. The worked values below follow the colour 0xFF55AAFF.
                const std::uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                switch (format)
                {
                case D3DFMT_A8R8G8B8:
                case D3DFMT_X8R8G8B8:
                    // D3DCOLOR already has the layout of both 32-bit formats, so it is copied as
                    // it is. For X8R8G8B8 the top byte is written too, though the format gives it
                    // no meaning.
                    std::memcpy(row + x * 4, &c, 4);
                    break;
                case D3DFMT_A4R4G4B4: {
                    // Four bits per channel: 0xFF55AAFF gives F, 5, A, F and so the word 0xF5AF.
                    const std::uint16_t w = static_cast<std::uint16_t>(((a >> 4) << 12) | ((r >> 4) << 8) |
                                                                       ((g >> 4) << 4) | (b >> 4));
                    std::memcpy(row + x * 2, &w, 2);
                    break;
                }
                case D3DFMT_A1R5G5B5: {
                    // Alpha keeps one bit, so 128 and above becomes 1 and anything lower 0. For
                    // 0xFF55AAFF the parts are 1, 10, 21 and 31, which make 0xAABF.
                    const std::uint16_t w = static_cast<std::uint16_t>(((a >> 7) << 15) | ((r >> 3) << 10) |
                                                                       ((g >> 3) << 5) | (b >> 3));
                    std::memcpy(row + x * 2, &w, 2);
                    break;
                }
                case D3DFMT_R5G6B5: {
                    // Green has six bits and alpha is dropped. For 0xFF55AAFF the parts are 10, 42
                    // and 31, which make 0x555F.
                    const std::uint16_t w =
                        static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                    std::memcpy(row + x * 2, &w, 2);
                    break;
                }
                default:
                    // A format without a case leaves its texels unwritten and reports a failure
                    // for each of them. A new format needs its packing added above.
                    ADD_FAILURE() << "format";
                }
            }
        }
        // The lock has to end before the texture is drawn with; a draw from a locked texture is
        // not valid.
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    static D3DMATRIX Identity()
    {
        // Writes only the diagonal, so it counts on a D3DMATRIX whose other elements start at
        // zero. PixelProjection counts on the same.
        D3DMATRIX m;
        for (int i = 0; i < 4; ++i)
            m.m[i][i] = 1.0f;
        return m;
    }

    // Orthographic projection of pixel coordinates (origin top left, y down, z 0…1), in
    // row-vector form.
    D3DMATRIX PixelProjection(float width, float height)
    {
        D3DMATRIX m;
        // Clip space runs from -1 to 1 across the target. With width 64, x = 0 gives 0 - 1 = -1
        // and x = 64 gives 2 - 1 = 1.
        m.m[0][0] = 2.0f / width;
        // Negative because clip space points up while pixel rows count down. With height 48, y = 0
        // gives 1 and y = 48 gives -2 + 1 = -1.
        m.m[1][1] = -2.0f / height;
        m.m[2][2] = 1.0f;
        // The translation sits in the fourth row because vectors multiply from the left. In the
        // fourth column it would change w instead of moving the picture.
        m.m[3][0] = -1.0f;
        m.m[3][1] = 1.0f;
        // Keeps w at 1, so the division by w leaves the coordinates as they are.
        m.m[3][3] = 1.0f;
        return m;
    }
};

TEST_F(D3D8OpenGL, ClearReachesEveryPixelOfTheBackBuffer)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), D3D_OK);
    const std::vector<D3DCOLOR> pixels = BackBufferPixels(RECT{0, 0, 64, 48});
    // The size, 3072 pixels, is checked first: over an empty result the loop below would pass
    // without comparing a pixel.
    ASSERT_EQ(pixels.size(), 64u * 48u);
    for (D3DCOLOR pixel : pixels)
        ASSERT_EQ(pixel, 0xFF336699u);
    // The right and bottom edges are exclusive, so this rectangle covers columns 60 to 63 and rows
    // 44 to 47, the last 16 pixels of the back buffer.
    const D3DRECT corner{60, 44, 64, 48};
    // A count of 1 with a rectangle limits the clear to it, where 0 with a null pointer means the
    // whole target. The probes then look just outside the corner, at its first pixel and at its
    // last.
    ASSERT_EQ(m_device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
    EXPECT_EQ(BackBufferPixel(59, 43), 0xFF336699u);
    EXPECT_EQ(BackBufferPixel(60, 44), 0xFFFFFFFFu);
    EXPECT_EQ(BackBufferPixel(63, 47), 0xFFFFFFFFu);
    EXPECT_EQ(BackBufferPixel(63, 0), 0xFF336699u); // rows are not mirrored
}

TEST_F(D3D8OpenGL, ScreenQuadWithHalfPixelShiftCoversExactPixels)
{
    // Selecting the second argument, the vertex colour, leaves the texture out, so a covered pixel
    // has exactly the colour given to the quad.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Left 10, top 5, right 20, bottom 12. Direct3D 8 puts pixel centres at whole coordinates, so
    // edges moved by half a pixel run between centres and no pixel depends on the rule for ties.
    DrawScreen(ScreenQuad(10, 5, 20, 12, 0xFFFF8000u));
    EXPECT_EQ(BackBufferPixel(10, 5), 0xFFFF8000u);
    EXPECT_EQ(BackBufferPixel(19, 11), 0xFFFF8000u);
    // These four probes lie one pixel beyond the left, right, top and bottom edges; a quad off by
    // one in any direction colours one of them.
    EXPECT_EQ(BackBufferPixel(9, 5), 0xFF000000u);
    EXPECT_EQ(BackBufferPixel(20, 5), 0xFF000000u);
    EXPECT_EQ(BackBufferPixel(10, 4), 0xFF000000u);
    EXPECT_EQ(BackBufferPixel(10, 12), 0xFF000000u);
    // Exactly 10 × 7 pixels.
    int covered = 0;
    // Counting over the whole frame finds holes inside the quad and stray pixels elsewhere, which
    // the probes at its corners would miss.
    for (D3DCOLOR pixel : BackBufferPixels(RECT{0, 0, 64, 48}))
        covered += pixel == 0xFFFF8000u;
    EXPECT_EQ(covered, 70);
}

TEST_F(D3D8OpenGL, TexturesOfEveryPlainFormatArriveTexelForTexel)
{
    // A 4 × 4 texture with a distinct colour per texel, drawn one texel per pixel.
    auto texel = [](UINT x, UINT y) -> D3DCOLOR {
        // The steps 0x00, 0x55, 0xAA and 0xFF are 0, 5, 10 and 15 times 17, which four bits hold
        // exactly. Red follows x and green follows y, so a swapped axis or a mirrored row shows as
        // a wrong colour.
        const std::uint32_t r = x * 0x55, g = y * 0x55, b = (x + y) % 2 ? 0xFF : 0;
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    };
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5})
    {
        IDirect3DTexture8* texture = MakeTexture(4, format, texel);
        ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        // A white vertex colour modulated with the texture leaves the texel's own colour. Four
        // texels over four pixels put each sample at the middle of a texel.
        DrawScreen(ScreenQuad(8, 8, 12, 12, 0xFFFFFFFFu));
        const std::vector<D3DCOLOR> pixels = BackBufferPixels(RECT{8, 8, 12, 12});
        ASSERT_EQ(pixels.size(), 16u);
        for (UINT y = 0; y < 4; ++y)
        {
            for (UINT x = 0; x < 4; ++x)
            {
                const D3DCOLOR expected = texel(x, y), actual = pixels[y * 4 + x];
                // Blue, green and red are compared. Alpha is left out, since X8R8G8B8 and R5G6B5
                // do not store it.
                for (int shift : {0, 8, 16})
                {
                    const int e = static_cast<int>((expected >> shift) & 0xFF);
                    const int a = static_cast<int>((actual >> shift) & 0xFF);
                    // The tolerance of 17 is one step of a 4-bit channel, 255 / 15. A 5-bit
                    // channel stays well inside it: 0x55 is 85, is stored as 10 and comes back as
                    // about 82.
                    EXPECT_LE(std::abs(e - a), 17) << "format " << format << " texel " << x << "," << y;
                }
            }
        }
        // Unbound first, so the stage does not still name a texture that the test has given up
        // when the next format begins.
        m_device->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(D3D8OpenGL, BlockCompressedTexturesDraw)
{
    IDirect3DTexture8* texture = nullptr;
    // DXT1 stores 4 x 4 texels in 8 bytes, so this texture is a single block and the copy below
    // needs no pitch.
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Colour 0 green, colour 1 blue; left half index 0, right half index 1.
    const std::uint8_t block[8] = {0xE0, 0x07, 0x1F, 0x00, 0x50, 0x50, 0x50, 0x50};
    std::memcpy(locked.pBits, block, sizeof(block));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    DrawScreen(ScreenQuad(0, 0, 4, 4, 0xFFFFFFFFu));
    // Both expected colours are at the ends of their channels' ranges, so they come back exactly
    // and no tolerance is needed. The two probes lie in opposite corners and so in different
    // halves of the block.
    EXPECT_EQ(BackBufferPixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(BackBufferPixel(3, 3), 0xFF0000FFu);
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(D3D8OpenGL, AlphaBlendingAndTextureFactor)
{
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // The alpha has to come from the vertex as well, because the blend factors set below read it
    // as the source alpha.
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Drawn while blending is still off, so the left half becomes plain blue and the right half
    // keeps the black of the clear.
    DrawScreen(ScreenQuad(0, 0, 32, 48, 0xFF0000FFu));
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Alpha 0x80 is 128 / 255, about 0.502. Red becomes 255 x 0.502 = 128, and the blue beneath
    // keeps 255 x 0.498 = 127. The tolerance of 2 below allows for rounding in the blend.
    DrawScreen(ScreenQuad(0, 0, 64, 48, 0x80FF0000u)); // half-transparent red over blue and black
    const D3DCOLOR overBlue = BackBufferPixel(5, 5), overBlack = BackBufferPixel(40, 5);
    EXPECT_NEAR(static_cast<int>((overBlue >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(overBlue & 0xFF), 127, 2);
    EXPECT_NEAR(static_cast<int>((overBlack >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(overBlack & 0xFF, 0u);
    // Without this the factor quad below would still go through the blend and its result would
    // rest on more than the texture stage.
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);

    // The texture factor modulating the diffuse colour.
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00u);
    // Modulate multiplies channel by channel: FF, FF, 00 times 00, FF, 00 is 00, FF, 00. The alpha
    // still comes from the vertex colour, as selected above.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    DrawScreen(ScreenQuad(0, 40, 8, 48, 0xFFFFFF00u)); // yellow × green = green
    EXPECT_EQ(BackBufferPixel(2, 44), 0xFF00FF00u);
}

TEST_F(D3D8OpenGL, TransformedGeometryCullingAndDepth)
{
    const D3DMATRIX projection = PixelProjection(64, 48);
    ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    D3DMATRIX world = Identity();
    // The fourth row holds the translation for row vectors, as in PixelProjection. In pixel units,
    // model x = 1 lands in column 31.
    world.m[3][0] = 30.0f; // move right by 30 pixels
    ASSERT_EQ(m_device->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Vertices of this format pass through the world and projection matrices, which vertices
    // already given in screen coordinates do not.
    m_device->SetVertexShader(kWorldFvf);

    // Each call makes a buffer, draws it as a list with three vertices per triangle, and takes it
    // off the stream before releasing it. The culling mode and matrices in force at the call are
    // the ones that count.
    auto draw = [&](const std::vector<SWorldVertex>& vertices) {
        IDirect3DVertexBuffer8* buffer = Buffer(vertices, kWorldFvf);
        m_device->SetStreamSource(0, buffer, sizeof(SWorldVertex));
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size() / 3)), D3D_OK);
        m_device->SetStreamSource(0, nullptr, 0);
        buffer->Release();
    };
    // Clockwise on screen (y down): (0,0) → (10,0) → (0,10).
    const std::vector<SWorldVertex> clockwise = {{-0.5f, -0.5f, 0.5f, 0xFFFF0000u},
                                                 {9.5f, -0.5f, 0.5f, 0xFFFF0000u},
                                                 {-0.5f, 9.5f, 0.5f, 0xFFFF0000u}};
    // From (0,20) down to (0,30), then to (10,20): counter-clockwise on a screen whose y points
    // down. It lies below the other triangle so that the two can be probed apart.
    const std::vector<SWorldVertex> counterClockwise = {{-0.5f, 19.5f, 0.5f, 0xFF00FF00u},
                                                        {-0.5f, 29.5f, 0.5f, 0xFF00FF00u},
                                                        {9.5f, 19.5f, 0.5f, 0xFF00FF00u}};
    // D3DCULL_CCW names the winding that is dropped, so the red triangle stays and the green one
    // goes.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    draw(clockwise);
    draw(counterClockwise);
    EXPECT_EQ(BackBufferPixel(31, 1), 0xFFFF0000u); // drawn, moved by the world matrix
    // This is where the red triangle would land if the world matrix were ignored.
    EXPECT_EQ(BackBufferPixel(1, 1), 0xFF000000u);
    // The -0.5 shift puts the edges between pixels: column 30 and row 0 are the first inside.
    EXPECT_EQ(BackBufferPixel(30, 0), 0xFFFF0000u);
    EXPECT_EQ(BackBufferPixel(29, 0), 0xFF000000u);
    // The slanted edge is x + y = 9 in model space. Pixels (30,8) and (38,0) both have the sum 8
    // and are inside; (40,0) has the sum 10 and is outside. Sum 9 lies on the edge itself and is
    // not probed here.
    EXPECT_EQ(BackBufferPixel(30, 8), 0xFFFF0000u);
    EXPECT_EQ(BackBufferPixel(38, 0), 0xFFFF0000u);
    EXPECT_EQ(BackBufferPixel(40, 0), 0xFF000000u);
    EXPECT_EQ(BackBufferPixel(31, 21), 0xFF000000u); // culled
    // With the mode reversed the same triangle appears at the same pixel, which shows that the
    // black found there before came from culling and not from a misplaced triangle.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    draw(counterClockwise);
    EXPECT_EQ(BackBufferPixel(31, 21), 0xFF00FF00u);

    // Depth: a nearer quad first, then a farther one that must not show through.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The draws before this ran without the depth test and so wrote no depth; the buffer still
    // holds the 1.0 from SetUp.
    m_device->SetRenderState(D3DRS_ZENABLE, 1);
    // The quads below are given in target pixels, so the shift by 30 has to go first.
    world = Identity();
    m_device->SetTransform(D3DTS_WORLD, &world);
    auto quad = [](float x, float y, float size, float z, D3DCOLOR c) {
        x -= 0.5f, y -= 0.5f;
        return std::vector<SWorldVertex>{{x, y, z, c},         {x + size, y, z, c},        {x + size, y + size, z, c},
                                         {x, y, z, c},         {x + size, y + size, z, c}, {x, y + size, z, c}};
    };
    // Blue covers columns 40 to 49 and rows 30 to 39 at depth 0.2. Yellow follows at 45 to 54 and
    // 35 to 44, at 0.8, so they overlap in a 5 x 5 square.
    draw(quad(40, 30, 10, 0.2f, 0xFF0000FFu));
    draw(quad(45, 35, 10, 0.8f, 0xFFFFFF00u));
    // Pixel (46,36) lies in the overlap, where the nearer blue has to stay although yellow was
    // drawn later. Pixel (52,42) lies in yellow alone and shows that the second quad was drawn at
    // all.
    EXPECT_EQ(BackBufferPixel(46, 36), 0xFF0000FFu);
    EXPECT_EQ(BackBufferPixel(52, 42), 0xFFFFFF00u);
}

TEST_F(D3D8OpenGL, IndexedQuadsWithBaseVertex)
{
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Two quads of four vertices; the shared index list draws the second through a base vertex.
    std::vector<SScreenVertex> vertices;
    auto corners = [&](float x1, float y1, float x2, float y2, D3DCOLOR c) {
        // The shift by half a pixel is made here, so the calls below can name whole pixels with
        // exclusive right and bottom edges.
        x1 -= 0.5f, y1 -= 0.5f, x2 -= 0.5f, y2 -= 0.5f;
        vertices.push_back({x1, y1, 0.5f, 1.0f, c, 0, 0});
        vertices.push_back({x2, y1, 0.5f, 1.0f, c, 1, 0});
        vertices.push_back({x2, y2, 0.5f, 1.0f, c, 1, 1});
        vertices.push_back({x1, y2, 0.5f, 1.0f, c, 0, 1});
    };
    // The red quad is there to be skipped. If the base vertex were ignored, the draw would take
    // these first four vertices and colour the top left corner.
    corners(0, 0, 8, 8, 0xFFFF0000u);
    corners(20, 20, 28, 28, 0xFF00FF00u);
    IDirect3DVertexBuffer8* buffer = Buffer(vertices, kScreenFvf, D3DPOOL_DEFAULT);
    IDirect3DIndexBuffer8* indices = nullptr;
    // The length is in bytes: six indices of two bytes each.
    ASSERT_EQ(m_device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices), D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // Two triangles, 0-2-3 and 0-1-2, which share the diagonal from the first corner to the third.
    // QuadPattern below repeats the same order for many quads.
    const std::uint16_t quad[6] = {0, 2, 3, 0, 1, 2};
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    m_device->SetVertexShader(kScreenFvf);
    m_device->SetStreamSource(0, buffer, sizeof(SScreenVertex));
    // In Direct3D 8 the base vertex belongs to SetIndices and not to the draw call. Index 0 then
    // reads vertex 4 and index 3 reads vertex 7.
    m_device->SetIndices(indices, 4);
    // The arguments after the type are the lowest index, the number of vertices, the first index
    // and the number of triangles. The lowest index is counted before the base vertex is added, so
    // it stays 0.
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // Inside the place of the red quad: still black, since only the green one was drawn.
    EXPECT_EQ(BackBufferPixel(2, 2), 0xFF000000u);
    EXPECT_EQ(BackBufferPixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(BackBufferPixel(27, 27), 0xFF00FF00u);
    EXPECT_EQ(BackBufferPixel(28, 27), 0xFF000000u);
    // Taken off the device before the two buffers are released, so that nothing bound outlives the
    // test.
    m_device->SetIndices(nullptr, 0);
    m_device->SetStreamSource(0, nullptr, 0);
    indices->Release();
    buffer->Release();
}

TEST_F(D3D8OpenGL, RenderTargetTextureIsDrawnIntoAndSampled)
{
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(D3DXCreateTexture(m_device, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    IDirect3DSurface8* backBuffer = nullptr;
    IDirect3DSurface8* depth = nullptr;
    // GetSurfaceLevel, GetRenderTarget and GetDepthStencilSurface each hand out a reference, and
    // each has its own Release at the end of the test.
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    // The back buffer and its depth surface are kept so that they can be set again after drawing
    // into the texture; setting a new target replaces both.
    ASSERT_EQ(m_device->GetRenderTarget(&backBuffer), D3D_OK);
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
    // From here on Clear and DrawScreen go into the 16 x 16 texture, and without a depth buffer.
    ASSERT_EQ(m_device->SetRenderTarget(surface, nullptr), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    DrawScreen(ScreenQuad(0, 0, 8, 4, 0xFFFF0000u)); // top-left corner of the target
    // The red quad covers 8 x 4 pixels at the top left. Pixel (0,0) is inside it and (0,4) is the
    // first one below; with the rows turned over, the red would be at the bottom instead.
    EXPECT_EQ(ReadD3D8Pixels(surface, RECT{0, 0, 1, 1}), std::vector<D3DCOLOR>{0xFFFF0000u});
    EXPECT_EQ(ReadD3D8Pixels(surface, RECT{0, 4, 1, 5}), std::vector<D3DCOLOR>{0xFF0000FFu});

    // Saved to an image surface and copied back after the target was cleared.
    IDirect3DSurface8* saved = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(16, 16, D3DFMT_A8R8G8B8, &saved), D3D_OK);
    ASSERT_EQ(m_device->CopyRects(surface, nullptr, 0, saved, nullptr), D3D_OK);
    // Green appears in neither picture, so the red and blue found after the copy can only come
    // from the saved surface.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->CopyRects(saved, nullptr, 0, surface, nullptr), D3D_OK);
    // Pixel (7,3) is the last one of the red quad, and (15,15) the far corner of the target.
    // Together they show that the whole surface came back and in its place.
    EXPECT_EQ(ReadD3D8Pixels(surface, RECT{7, 3, 8, 4}), std::vector<D3DCOLOR>{0xFFFF0000u});
    EXPECT_EQ(ReadD3D8Pixels(surface, RECT{15, 15, 16, 16}), std::vector<D3DCOLOR>{0xFF0000FFu});

    // Back to the back buffer, the target as a texture: its top stays on top.
    ASSERT_EQ(m_device->SetRenderTarget(backBuffer, depth), D3D_OK);
    // The stage was set to take the vertex colour alone, which would draw a plain white square.
    // Modulating with the texture makes its colours show.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    ASSERT_EQ(m_device->SetTexture(0, target), D3D_OK);
    // The quad is 16 x 16 pixels, the size of the target, so each pixel shows one texel and the
    // exact colours can be expected.
    DrawScreen(ScreenQuad(32, 16, 48, 32, 0xFFFFFFFFu));
    EXPECT_EQ(BackBufferPixel(32, 16), 0xFFFF0000u);
    // Screen pixel (32,31) is texel (0,15) and (47,16) is texel (15,0), both blue. A target
    // sampled upside down would show red at the first, and one mirrored sideways at the second.
    EXPECT_EQ(BackBufferPixel(32, 31), 0xFF0000FFu);
    EXPECT_EQ(BackBufferPixel(47, 16), 0xFF0000FFu);
    // The texture leaves the stage before its references go, and the releases below answer the
    // create and get calls above one for one.
    m_device->SetTexture(0, nullptr);
    saved->Release();
    depth->Release();
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(D3D8OpenGL, AmbientLightingAndFog)
{
    // The vertex has a normal and no colour, so whatever colour reaches the screen comes from the
    // material and the lighting.
    struct SLitVertex
    {
        float x, y, z;
        float nx, ny, nz;
    };
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
    const D3DMATRIX projection = PixelProjection(64, 48);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_LIGHTING, 1);
    // White ambient light times the material's red ambient colour gives red. The black diffuse
    // colour keeps the first draw free of anything else.
    m_device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    D3DMATERIAL8 material;
    material.Ambient = D3DCOLORVALUE{1.0f, 0.0f, 0.0f, 1.0f};
    material.Diffuse = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 1.0f};
    m_device->SetMaterial(&material);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // The lit result takes the place of the vertex colour, so selecting the diffuse argument shows
    // the lighting directly.
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // The normals point along -z, towards the viewer. The direction of the light further down is
    // chosen against them.
    std::vector<SLitVertex> vertices = {{-0.5f, -0.5f, 0.5f, 0, 0, -1}, {15.5f, -0.5f, 0.5f, 0, 0, -1},
                                        {-0.5f, 15.5f, 0.5f, 0, 0, -1}};
    IDirect3DVertexBuffer8* buffer = Buffer(vertices, fvf);
    m_device->SetVertexShader(fvf);
    m_device->SetStreamSource(0, buffer, sizeof(SLitVertex));
    // Held back for the end of the lighting part, where it takes the place of the moved matrix,
    // and then changed for the fog draw.
    D3DMATRIX world = Identity();
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(BackBufferPixel(1, 1), 0xFFFF0000u);

    // A green directional light shining into the screen on a white diffuse material adds green.
    material.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    // The material has to be set again after the local structure changes, and so does the light
    // below.
    m_device->SetMaterial(&material);
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{0.0f, 1.0f, 0.0f, 1.0f};
    // The light travels along +z and meets a normal along -z, so the cosine is 1 and the full
    // green is added to the ambient red: yellow.
    light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetLight(0, &light), D3D_OK);
    // Setting a light and enabling it are separate steps; without this one the draw would show the
    // ambient part alone.
    ASSERT_EQ(m_device->LightEnable(0, 1), D3D_OK);
    D3DMATRIX moved = Identity();
    // Each further draw goes to a part of the target that is still black, so a probe cannot pick
    // up the colour of an earlier draw. Pixel (1,21) is model point (1,1).
    moved.m[3][1] = 20.0f;
    m_device->SetTransform(D3DTS_WORLD, &moved);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(BackBufferPixel(1, 21), 0xFFFFFF00u);
    // Turned away from the light: ambient only.
    light.Direction = D3DVECTOR{0.0f, 0.0f, -1.0f};
    // The light stays enabled with its new direction. The cosine is now -1, which counts as 0, so
    // only the red ambient part is left.
    m_device->SetLight(0, &light);
    // Moves the triangle beside the previous one. Pixel (17,21) would be model point (17,1) of
    // that one, beyond its slanted edge x + y = 15.
    moved.m[3][0] = 16.0f;
    m_device->SetTransform(D3DTS_WORLD, &moved);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(BackBufferPixel(17, 21), 0xFFFF0000u);
    // The fog draw should not depend on the light, so it goes off here.
    m_device->LightEnable(0, 0);
    m_device->SetTransform(D3DTS_WORLD, &world);

    // Linear fog whose end lies before the geometry: all fog colour.
    m_device->SetRenderState(D3DRS_FOGENABLE, 1);
    // Linear vertex fog scales by (end - depth) / (end - start). At depth 0.5 with the values
    // below that is (0.1 - 0.5) / 0.1 = -4, held at 0, so nothing of the triangle's own colour
    // remains.
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0x0000FF00u);
    float start = 0.0f, end = 0.1f;
    DWORD bits;
    // Render states are DWORDs, and the fog distances are passed as the bit pattern of a float. A
    // plain conversion would turn 0.1 into 0.
    std::memcpy(&bits, &start, 4);
    m_device->SetRenderState(D3DRS_FOGSTART, bits);
    std::memcpy(&bits, &end, 4);
    m_device->SetRenderState(D3DRS_FOGEND, bits);
    world.m[3][0] = 30.0f;
    m_device->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // Fog changes the colour and not the alpha: the fog colour has alpha 0, and the pixel still
    // reads back as opaque.
    EXPECT_EQ(BackBufferPixel(31, 1), 0xFF00FF00u);
    m_device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

} // namespace
} // namespace D3D8Tests

namespace D3D8Tests {
namespace {

// Passes each message on to the default handling. The window test needs a procedure for its class
// but no behaviour of its own.
LResult TestWindowProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(D3D8OpenGL, RepeatedDrawsSendOnlyWhatChanged)
{
    const D3DMATRIX projection = PixelProjection(64, 48);
    ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetVertexShader(kWorldFvf);
    IDirect3DVertexBuffer8* buffer = Buffer(std::vector<SWorldVertex>{{-0.5f, -0.5f, 0.5f, 0xFFFF0000u},
                                                                      {9.5f, -0.5f, 0.5f, 0xFFFF0000u},
                                                                      {-0.5f, 9.5f, 0.5f, 0xFFFF0000u}},
                                            kWorldFvf);
    m_device->SetStreamSource(0, buffer, sizeof(SWorldVertex));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // Taken after one draw, when the states set so far and the buffer have been sent. From here on
    // the difference between two snapshots is what the later calls cost.
    const D3D8BackendStatistics first = GetD3D8BackendStatistics(m_device);
    // The same draw again, with the same states set again: nothing but the draw reaches GL.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // SetUp already chose this value, so a backend that counted calls instead of changed values
    // would fail the comparison below.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    const D3D8BackendStatistics second = GetD3D8BackendStatistics(m_device);
    EXPECT_EQ(second.stateChanges, first.stateChanges);
    EXPECT_EQ(second.draws, first.draws + 1);
    // The buffer was not written between the draws, so its bytes must not travel again.
    EXPECT_EQ(second.bufferBytesUploaded, first.bufferBytesUploaded);
    // One real change sends that change.
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    const D3D8BackendStatistics third = GetD3D8BackendStatistics(m_device);
    // The count is given as a range: at least one change has to arrive, and the message names the
    // most that may.
    EXPECT_GT(third.stateChanges, second.stateChanges);
    EXPECT_LE(third.stateChanges, second.stateChanges + 2) << "the switch and the blend factors at most";
    // The blend factors were left at Direct3D's defaults, one and zero, so turning blending on
    // does not change the colour.
    EXPECT_EQ(BackBufferPixel(1, 1), 0xFFFF0000u);
    m_device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

// The 2D vertex of the engine: position, colour, one set of texture coordinates.
struct SSpriteVertex
{
    // The members follow the order that the vertex format prescribes: position, diffuse colour,
    // texture coordinates. They make 24 bytes, the stride given to SetStreamSource; a member added
    // or moved has to change kSpriteFvf too.
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A quad as the engine writes it: top-left, top-right, bottom-right, bottom-left, each corner
// with its own colour, at pixel coordinates shifted by half a pixel.
void AddQuad(std::vector<SSpriteVertex>& vertices, float x1, float y1, float x2, float y2,
             const std::array<D3DCOLOR, 4>& colours, float u1 = 0.0f, float v1 = 0.0f, float u2 = 1.0f,
             float v2 = 1.0f)
{
    // The callers give whole or fractional pixel coordinates without the shift. Vertices written
    // elsewhere by hand in this format contain the half pixel already.
    x1 -= 0.5f, y1 -= 0.5f, x2 -= 0.5f, y2 -= 0.5f;
    vertices.push_back({x1, y1, 0.0f, colours[0], u1, v1});
    vertices.push_back({x2, y1, 0.0f, colours[1], u2, v1});
    vertices.push_back({x2, y2, 0.0f, colours[2], u2, v2});
    // The corners run round the quad, so vertex 2 lies opposite vertex 0. QuadPattern and the
    // hand-made triangle lists rely on this order; a change here would twist their triangles.
    vertices.push_back({x1, y2, 0.0f, colours[3], u1, v2});
}

// The engine's index pattern for `quads` quads: 4g, 4g+2, 4g+3, 4g, 4g+1, 4g+2.
std::vector<std::uint16_t> QuadPattern(UINT quads)
{
    std::vector<std::uint16_t> indices;
    for (UINT g = 0; g < quads; ++g)
    {
        // Indices have 16 bits, so the pattern reaches 16384 quads, the last one ending at 4 x
        // 16383 + 3 = 65535. Beyond that the cast would wrap round to the first vertices.
        const auto base = static_cast<std::uint16_t>(4 * g);
        // For the second quad, with base 4, this gives 4, 6, 7, 4, 5, 6.
        for (std::uint16_t k : {0, 2, 3, 0, 1, 2})
            indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    return indices;
}

// Adds to the fixture the states under which sprites are drawn and DrawBothWays, which lets a test
// compare a draw through the quad pattern with the same triangles drawn plainly. A test that wants
// plain colours switches the texture and the blending off again.
class D3D8OpenGLQuads : public D3D8OpenGL
{
protected:
    void SetUp() override
    {
        D3D8OpenGL::SetUp();
        const D3DMATRIX projection = PixelProjection(64, 48);
        ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        // Textured, modulated by the vertex colour, blended, filtered linearly: the 2D
        // renderer's sprite states, where the quads' edges and interpolation show.
        m_texture = MakeTexture(8, D3DFMT_A8R8G8B8, [](UINT x, UINT y) {
            // Red grows with x and green with y, and the alpha varies from texel to texel so that
            // blending depends on the exact sample. Texel (3,2) has alpha 111 + 22 = 133 and
            // becomes 0x85604040.
            return D3DCOLOR(((x * 37 + y * 11) % 256) << 24 | (x * 32) << 16 | (y * 32) << 8 | 0x40u);
        });
        m_device->SetTexture(0, m_texture);
        // With linear filtering a small error in the texture coordinates changes the colour, where
        // nearest sampling could hide it.
        m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetVertexShader(kSpriteFvf);
    }

    void TearDown() override
    {
        if (m_device != nullptr)
        {
            // The texture, indices and vertices leave the device first, also for a test that
            // stopped before its own clean-up.
            m_device->SetTexture(0, nullptr);
            m_device->SetIndices(nullptr, 0);
            m_device->SetStreamSource(0, nullptr, 0);
        }
        // Null when SetUp ended before the texture was made.
        if (m_texture != nullptr)
            m_texture->Release();
        D3D8OpenGL::TearDown();
    }

    // Reads the back buffer row by row from the top, so pixel (x, y) is element y * 64 + x, as the
    // failure messages work it out.
    std::vector<D3DCOLOR> Frame() { return BackBufferPixels(RECT{0, 0, 64, 48}); }

    // Draws the quads through the index pattern (from quad `first` on, `base` vertices into
    // the buffer), and again as the same triangles without indices; returns both frames.
    std::pair<std::vector<D3DCOLOR>, std::vector<D3DCOLOR>> DrawBothWays(const std::vector<SSpriteVertex>& quads,
                                                                         UINT first = 0, UINT base = 0)
    {
        // Number of quads drawn, from `first` to the end. With 60 quads, first 10 and base 4 this
        // is 50.
        const UINT count = static_cast<UINT>(quads.size() / 4) - first;
        // The zeroed vertices in front of the real ones make the base vertex matter: a draw that
        // ignored it would read these and come out shifted.
        std::vector<SSpriteVertex> padded(base, SSpriteVertex{});
        padded.insert(padded.end(), quads.begin(), quads.end());
        IDirect3DVertexBuffer8* vertices = Buffer(padded, kSpriteFvf, D3DPOOL_DEFAULT);
        // The pattern also covers the skipped quads, because the draw starts inside it, at index 6
        // * first, and not at its beginning.
        const std::vector<std::uint16_t> pattern = QuadPattern(first + count);
        IDirect3DIndexBuffer8* indices = nullptr;
        EXPECT_EQ(m_device->CreateIndexBuffer(static_cast<UINT>(pattern.size() * 2), D3DUSAGE_WRITEONLY,
                                              D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices),
                  D3D_OK);
        BYTE* data = nullptr;
        EXPECT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, pattern.data(), pattern.size() * 2);
        EXPECT_EQ(indices->Unlock(), D3D_OK);
        // Both draws start from the same background, and the tests use this colour again to tell
        // whether anything was drawn at all.
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);
        m_device->SetStreamSource(0, vertices, sizeof(SSpriteVertex));
        m_device->SetIndices(indices, base);
        // With 60 quads, first 10 and base 4: 240 vertices, starting at index 60, 100 triangles.
        // Index 60 holds 40, which with the base reads padded vertex 44, the same as quads[40].
        EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4 * (first + count), 6 * first, 2 * count),
                  D3D_OK);
        // Read before the second clear, and while the buffers of the draw still exist.
        std::vector<D3DCOLOR> indexed = Frame();
        m_device->SetIndices(nullptr, 0);
        m_device->SetStreamSource(0, nullptr, 0);
        indices->Release();
        vertices->Release();

        // The same triangles in the same vertex order, written out from the unpadded list. The
        // order matters beyond the shape, since flat shading takes its colour from a triangle's
        // first vertex.
        std::vector<SSpriteVertex> triangles;
        for (UINT q = first; q < first + count; ++q)
            for (std::uint16_t k : {0, 2, 3, 0, 1, 2})
                triangles.push_back(quads[4 * q + k]);
        IDirect3DVertexBuffer8* expanded = Buffer(triangles, kSpriteFvf);
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);
        m_device->SetStreamSource(0, expanded, sizeof(SSpriteVertex));
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2 * count), D3D_OK);
        std::vector<D3DCOLOR> plain = Frame();
        m_device->SetStreamSource(0, nullptr, 0);
        expanded->Release();
        return {indexed, plain};
    }

    // Holds one reference from MakeTexture, given back in TearDown.
    IDirect3DTexture8* m_texture = nullptr;
};

// Scaled, overlapping, flipped sprites at fractional places, coloured evenly or left to right.
std::vector<SSpriteVertex> Sprites()
{
    std::vector<SSpriteVertex> quads;
    // The fixed seed gives the same sprites on each call, so a failure can be repeated and two
    // tests can share the picture.
    std::uint32_t seed = 7;
    auto next = [&seed](std::uint32_t range) {
        // A linear congruential step; the unsigned overflow wraps and is part of it. The low eight
        // bits are dropped because such generators repeat soonest in their low bits.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (int i = 0; i < 60; ++i)
    {
        // x runs from -4.0 to 55.9 and y from -4.0 to 39.9 in tenths, so some sprites cross the
        // edges of the target. The calls to next() run in the order written; moving one changes
        // the sprites that follow.
        const float x = static_cast<float>(next(600)) / 10.0f - 4.0f, y = static_cast<float>(next(440)) / 10.0f - 4.0f;
        const float w = 1.0f + static_cast<float>(next(200)) / 10.0f, h = 1.0f + static_cast<float>(next(150)) / 10.0f;
        // Every third sprite has one colour all over and takes one random number fewer. The others
        // differ between left and right, with alpha 0x80 on the left and 0xF0 on the right.
        const D3DCOLOR left = 0x80000000u | next(0x1000000), right = i % 3 == 0 ? left : 0xF0000000u | next(0x1000000);
        const bool flip = i % 4 == 1;
        // Upper and lower corners share their colours, so the colour changes only across the width
        // and the diagonal between the triangles leaves no trace. That is what lets these quads be
        // drawn as quads.
        AddQuad(quads, x, y, x + w, y + h, {left, right, right, left}, flip ? 1.0f : 0.0f, 0.0f, flip ? 0.0f : 1.0f,
                0.75f);
    }
    return quads;
}

TEST_F(D3D8OpenGLQuads, QuadPatternDrawsTheSamePixelsAsItsTriangles)
{
    const std::vector<SSpriteVertex> quads = Sprites();
    const D3D8BackendStatistics before = GetD3D8BackendStatistics(m_device);
    const auto [indexed, plain] = DrawBothWays(quads);
    // DrawBothWays draws twice, yet the count rises by one: the draw without indices does not
    // count as quads.
    EXPECT_EQ(GetD3D8BackendStatistics(m_device).quadDraws, before.quadDraws + 1) << "the indexed draw went as quads";
    ASSERT_EQ(indexed.size(), plain.size());
    // Guards against two frames that agree because both are empty.
    EXPECT_NE(indexed, std::vector<D3DCOLOR>(indexed.size(), 0xFF102030u)) << "the sprites were drawn";
    for (size_t i = 0; i < indexed.size(); ++i)
        ASSERT_EQ(indexed[i], plain[i]) << "pixel " << i % 64 << ", " << i / 64;

    // Later quads of the pattern, behind a base vertex: the same pixels again.
    const auto [offsetIndexed, offsetPlain] = DrawBothWays(quads, 10, 4);
    // Counted from the first snapshot, so the two indexed draws so far make two.
    EXPECT_EQ(GetD3D8BackendStatistics(m_device).quadDraws, before.quadDraws + 2);
    EXPECT_EQ(offsetIndexed, offsetPlain);
}

// A sprite queue draws its runs from one buffer, each run at its own base vertex: the arrays
// stay set from one run to the next (nothing but the draw reaches GL), and each run draws its
// own quads, whether it goes as quads or as indexed triangles.
TEST_F(D3D8OpenGLQuads, RunsOfOneBufferAtTheirBaseVerticesKeepTheArrays)
{
    std::vector<SSpriteVertex> quads;
    const D3DCOLOR colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < 3; ++i)
    {
        // The squares begin at columns 4, 24 and 44 and are 12 wide, which leaves 8 dark columns
        // between neighbours for the probes.
        const float x = 4.0f + 20.0f * float(i);
        AddQuad(quads, x, 4.0f, x + 12.0f, 16.0f, {colours[i], colours[i], colours[i], colours[i]});
    }
    // A fourth quad whose corners differ, so that the diagonal shows: it stays triangles.
    AddQuad(quads, 4.0f, 24.0f, 40.0f, 44.0f, {0xFFFF0000u, 0xFF000000u, 0xFFFF0000u, 0xFF000000u});
    IDirect3DVertexBuffer8* vertices = Buffer(quads, kSpriteFvf, D3DPOOL_DEFAULT);
    // One quad's indices are enough for the four runs, since the base vertex chooses the quad.
    // This differs from the pattern tests above, where the index list walks through the buffer.
    const std::vector<std::uint16_t> pattern = QuadPattern(1);
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(static_cast<UINT>(pattern.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                          D3DPOOL_DEFAULT, &indices),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, pattern.data(), pattern.size() * 2);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    // Texture and blending off, so the pixels show the plain vertex colours and can be compared
    // exactly.
    m_device->SetTexture(0, nullptr);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    m_device->SetStreamSource(0, vertices, sizeof(SSpriteVertex));
    m_device->SetIndices(indices, 0);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // The first run has sent the states and set up the arrays; the snapshot after it leaves only
    // what the next two runs add.
    const D3D8BackendStatistics first = GetD3D8BackendStatistics(m_device);
    for (UINT run = 1; run < 3; ++run)
    {
        m_device->SetIndices(indices, 4 * run);
        ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    }
    const D3D8BackendStatistics quadRuns = GetD3D8BackendStatistics(m_device);
    EXPECT_EQ(quadRuns.draws, first.draws + 2);
    EXPECT_EQ(quadRuns.quadDraws, first.quadDraws + 2);
    EXPECT_EQ(quadRuns.stateChanges, first.stateChanges) << "the runs changed nothing but where they start";
    // Base vertex 12 is the first corner of the fourth quad.
    m_device->SetIndices(indices, 12);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(GetD3D8BackendStatistics(m_device).quadDraws, quadRuns.quadDraws) << "the last run as triangles";
    for (int i = 0; i < 3; ++i)
    {
        // The first and last pixel of each square, 4 to 15 in both directions, and then column 16,
        // the first one to the right of it. A run drawn from another run's vertices would fail
        // here.
        EXPECT_EQ(BackBufferPixel(4 + 20 * i, 4), colours[i]) << "run " << i;
        EXPECT_EQ(BackBufferPixel(15 + 20 * i, 15), colours[i]) << "run " << i;
        EXPECT_EQ(BackBufferPixel(16 + 20 * i, 10), 0xFF000000u) << "run " << i;
    }
    // The last run from its own vertices: red at its left corners, dark at its right ones,
    // nothing beyond it.
    auto red = [this](int x, int y) { return (BackBufferPixel(x, y) >> 16) & 0xFFu; };
    // In AddQuad's order the corners are red, black, red, black, starting at the top left. The two
    // probes lie beside the upper corners, one bright and one dark; the limits leave room for
    // interpolation.
    EXPECT_GT(red(5, 25), 0xC0u);
    EXPECT_LT(red(38, 25), 0x40u);
    // The quad ends before column 40 and row 44, so these two pixels lie to the right of it and
    // below it.
    EXPECT_EQ(BackBufferPixel(42, 30), 0xFF000000u);
    EXPECT_EQ(BackBufferPixel(20, 46), 0xFF000000u);
    m_device->SetIndices(nullptr, 0);
    m_device->SetStreamSource(0, nullptr, 0);
    indices->Release();
    vertices->Release();
}

TEST_F(D3D8OpenGLQuads, QuadsThatTheDiagonalChangesStayTriangles)
{
    // One snapshot for the whole test: after eight draws, four of them through the pattern, the
    // number of quad draws must be the same.
    const D3D8BackendStatistics before = GetD3D8BackendStatistics(m_device);
    // Four different corner colours: the diagonal the triangles share shows in the pixels.
    std::vector<SSpriteVertex> corners;
    // Both triangles contain the edge from the first corner to the third, and both ends of it are
    // red, so that diagonal is red along its length. Any other way of filling the quad would give
    // other colours in the middle.
    AddQuad(corners, 2.0f, 2.0f, 60.0f, 46.0f, {0xFFFF0000u, 0xFF000000u, 0xFFFF0000u, 0xFF000000u});
    const auto [indexed, plain] = DrawBothWays(corners);
    EXPECT_EQ(indexed, plain);
    // A quad that is not a parallelogram.
    std::vector<SSpriteVertex> kite;
    AddQuad(kite, 2.0f, 2.0f, 40.0f, 30.0f, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
    // Moving the bottom right corner makes the bottom edge longer than the top one. The two
    // triangles then stretch the texture differently, which shows along the diagonal.
    kite[2].x += 17.0f;
    const auto [kiteIndexed, kitePlain] = DrawBothWays(kite);
    EXPECT_EQ(kiteIndexed, kitePlain);
    // Even sprites, flat shaded or in wireframe.
    const std::vector<SSpriteVertex> sprites = Sprites();
    // These sprites go as quads under smooth shading, as the first pattern test shows, so here the
    // shading mode alone decides.
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    const auto [flatIndexed, flatPlain] = DrawBothWays(sprites);
    EXPECT_EQ(flatIndexed, flatPlain);
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    // In wireframe the shared diagonal is drawn as a line of its own, which the outline of a quad
    // would not have.
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    const auto [wireIndexed, wirePlain] = DrawBothWays(sprites);
    EXPECT_EQ(wireIndexed, wirePlain);
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    EXPECT_EQ(GetD3D8BackendStatistics(m_device).quadDraws, before.quadDraws);
}

TEST_F(D3D8OpenGLQuads, FlatShadingTakesTheFirstVertexInEveryDrawPath)
{
    m_device->SetTexture(0, nullptr);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // One triangle from the vertex buffer: blue first, then red and green.
    const std::vector<SSpriteVertex> triangle = {{11.5f, 7.5f, 0.0f, 0xFF0000FFu, 0, 0},
                                                 {19.5f, 7.5f, 0.0f, 0xFFFF0000u, 0, 0},
                                                 {11.5f, 15.5f, 0.0f, 0xFF00FF00u, 0, 0}};
    IDirect3DVertexBuffer8* buffer = Buffer(triangle, kSpriteFvf);
    // The buffer stays bound for the three rounds below, so between them only the shading mode
    // changes.
    m_device->SetStreamSource(0, buffer, sizeof(SSpriteVertex));
    // Flat, smooth, and flat again: the convention follows the shading each time.
    for (DWORD shade : {D3DSHADE_FLAT, D3DSHADE_GOURAUD, D3DSHADE_FLAT})
    {
        m_device->SetRenderState(D3DRS_SHADEMODE, shade);
        // Clears away the previous round's triangle, so that a draw that did nothing could not
        // pass on old pixels.
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        // Direct3D takes the first vertex's colour, blue, while OpenGL by default takes the last,
        // which here is green. Returning to flat after smooth shows that the setting is made
        // again.
        if (shade == D3DSHADE_FLAT)
            EXPECT_EQ(BackBufferPixel(13, 9), 0xFF0000FFu);
        else
            EXPECT_NE(BackBufferPixel(13, 9), 0xFF0000FFu) << "smooth: a mix of the three";
    }
    // Back to Direct3D's default before the teardown.
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    m_device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

TEST_F(D3D8OpenGL, TexturesSendOnlyTheWrittenRectangle)
{
    IDirect3DTexture8* texture = nullptr;
    // Zero levels asks for the full chain: 64, 32, 16, 8, 4, 2 and 1, which is the 7 checked next.
    ASSERT_EQ(m_device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 7u);
    auto fill = [&](const RECT* area, D3DCOLOR colour) {
        D3DLOCKED_RECT locked;
        // With a rectangle, pBits points at its top left texel, so the loops below count from 0
        // and not from r.left and r.top. Pitch remains that of the whole level.
        ASSERT_EQ(texture->LockRect(0, &locked, area, 0), D3D_OK);
        const RECT whole{0, 0, 64, 64};
        const RECT& r = area != nullptr ? *area : whole;
        for (int32_t y = 0; y < r.bottom - r.top; ++y)
            for (int32_t x = 0; x < r.right - r.left; ++x)
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &colour, 4);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    };
    fill(nullptr, 0xFF0000FFu);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The texture's 64 x 64 texels over the 64 x 48 back buffer, texel for pixel.
    DrawScreen(ScreenQuad(0, 0, 64, 64, 0xFFFFFFFFu));
    // Taken after the first draw, when the texture's first contents have been sent.
    const D3D8BackendStatistics first = GetD3D8BackendStatistics(m_device);
    EXPECT_EQ(BackBufferPixel(9, 9), 0xFF0000FFu);

    const RECT area{8, 8, 12, 12};
    fill(&area, 0xFF00FF00u);
    DrawScreen(ScreenQuad(0, 0, 64, 64, 0xFFFFFFFFu));
    const D3D8BackendStatistics second = GetD3D8BackendStatistics(m_device);
    // The rectangle runs from 8 up to but not including 12, so 4 x 4 = 16 texels. Sending the
    // whole level would count 4096.
    EXPECT_EQ(second.texelsUploaded - first.texelsUploaded, 16u) << "the 4 x 4 rectangle, no other level";
    EXPECT_EQ(BackBufferPixel(9, 9), 0xFF00FF00u);
    // Column 12 is the first one to the right of the rectangle and must keep the blue of the first
    // fill.
    EXPECT_EQ(BackBufferPixel(12, 9), 0xFF0000FFu);

    // A lock that only reads sends nothing.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, &area, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    DrawScreen(ScreenQuad(0, 0, 64, 64, 0xFFFFFFFFu));
    // The rectangle was locked again, but the read-only flag says that nothing was written, so the
    // draw has nothing to send.
    EXPECT_EQ(GetD3D8BackendStatistics(m_device).texelsUploaded, second.texelsUploaded);
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(D3D8OpenGL, BufferWritesTravelAsTheirLocksSay)
{
    const D3DMATRIX projection = PixelProjection(64, 48);
    ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetVertexShader(kWorldFvf);
    // Room for 64 vertices while each write fills three, so that sending everything and sending
    // the written part give clearly different counts.
    constexpr UINT kBytes = 64 * sizeof(SWorldVertex);
    IDirect3DVertexBuffer8* buffer = nullptr;
    // The discard and no-overwrite locks used below are meant for dynamic buffers.
    ASSERT_EQ(m_device->CreateVertexBuffer(kBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kWorldFvf, D3DPOOL_DEFAULT,
                                           &buffer),
              D3D_OK);
    m_device->SetStreamSource(0, buffer, sizeof(SWorldVertex));
    // A triangle covering the pixels around (x, y), written at a vertex index with lock flags.
    auto write = [&](UINT first, float x, float y, D3DCOLOR colour, DWORD flags) {
        const SWorldVertex triangle[3] = {{x - 0.5f, y - 0.5f, 0.5f, colour},
                                          {x + 5.5f, y - 0.5f, 0.5f, colour},
                                          {x - 0.5f, y + 5.5f, 0.5f, colour}};
        BYTE* data = nullptr;
        // Offset and length are in bytes, and the length tells the layer which part is being
        // written; the upload counts below follow from it.
        ASSERT_EQ(buffer->Lock(first * sizeof(SWorldVertex), sizeof triangle, &data, flags), D3D_OK);
        std::memcpy(data, triangle, sizeof triangle);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    };
    auto uploaded = [&] { return GetD3D8BackendStatistics(m_device).bufferBytesUploaded; };
    write(0, 0, 0, 0xFFFF0000u, D3DLOCK_DISCARD);
    std::uint64_t before = uploaded();
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // The first upload is the full 64 vertices, though only three were written.
    EXPECT_EQ(uploaded() - before, kBytes) << "a new buffer takes all of it";
    // Behind what earlier draws use: only the written bytes.
    write(3, 10, 0, 0xFF00FF00u, D3DLOCK_NOOVERWRITE);
    before = uploaded();
    // Starts at vertex 3, behind the three that the first draw used. The no-overwrite flag
    // promises that those are left alone.
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
    EXPECT_EQ(uploaded() - before, 3 * sizeof(SWorldVertex));
    // Discarding gives the buffer new storage, into which only the written bytes go.
    write(0, 20, 0, 0xFF0000FFu, D3DLOCK_DISCARD);
    before = uploaded();
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(uploaded() - before, 3 * sizeof(SWorldVertex));
    // Written behind the discarded start before any draw: both parts go, and both draw.
    write(0, 30, 0, 0xFFFFFF00u, D3DLOCK_DISCARD);
    // Vertices 0 to 2 and 6 to 8 have now been written, and no draw has come between the two
    // locks.
    write(6, 40, 0, 0xFF00FFFFu, D3DLOCK_NOOVERWRITE);
    before = uploaded();
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 1), D3D_OK);
    // Nine vertices is the span from 0 to 8, so the unwritten ones, 3 to 5, are counted with it.
    EXPECT_EQ(uploaded() - before, 9 * sizeof(SWorldVertex));
    EXPECT_EQ(BackBufferPixel(31, 1), 0xFFFFFF00u);
    EXPECT_EQ(BackBufferPixel(41, 1), 0xFF00FFFFu);
    // The first three triangles were drawn from storage that has since been discarded or written
    // again, and their pixels have to be unaffected.
    EXPECT_EQ(BackBufferPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(BackBufferPixel(11, 1), 0xFF00FF00u);
    EXPECT_EQ(BackBufferPixel(21, 1), 0xFF0000FFu);
    m_device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

// The draws a sprite queue makes in a row, each run of quads written behind the last
// (NOOVERWRITE) and drawn at its own base vertex in the same states, go to OpenGL as one call,
// their vertices in one write behind the first run's, and give the pixels of the draws one by
// one (each then read back before the next, which sends it alone). The runs overlap and blend,
// so an order changed would show.
TEST_F(D3D8OpenGLQuads, DrawsInARowGoAsOneCallWithTheirOwnPixels)
{
    const std::vector<SSpriteVertex> sprites = Sprites();
    constexpr UINT kRun = 4; // quads per draw
    // The 60 sprites make 15 runs of 4 quads, or 16 vertices each.
    const UINT runs = static_cast<UINT>(sprites.size() / 4) / kRun;
    IDirect3DVertexBuffer8* vertices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(static_cast<UINT>(sprites.size() * sizeof(SSpriteVertex)),
                                           D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kSpriteFvf, D3DPOOL_DEFAULT,
                                           &vertices),
              D3D_OK);
    const std::vector<std::uint16_t> pattern = QuadPattern(kRun);
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(static_cast<UINT>(pattern.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                          D3DPOOL_DEFAULT, &indices),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, pattern.data(), pattern.size() * 2);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    m_device->SetStreamSource(0, vertices, sizeof(SSpriteVertex));
    // Every run written behind the one before and drawn; `alone` reads a pixel after each draw.
    auto draw = [&](bool alone) {
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);
        for (UINT run = 0; run < runs; ++run)
        {
            // The run's first vertex serves both as the place of the write and, further down, as
            // the base vertex of the draw. Run 2 starts at vertex 32.
            const UINT first = run * kRun * 4;
            const UINT bytes = kRun * 4 * sizeof(SSpriteVertex);
            BYTE* written = nullptr;
            // The first run discards, so each pass begins with fresh contents. The later runs
            // promise not to touch vertices already in use, which lets the draws before them keep
            // waiting.
            EXPECT_EQ(vertices->Lock(first * sizeof(SSpriteVertex), bytes, &written,
                                     run == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE),
                      D3D_OK);
            std::memcpy(written, &sprites[first], bytes);
            EXPECT_EQ(vertices->Unlock(), D3D_OK);
            m_device->SetIndices(indices, first);
            EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4 * kRun, 0, 2 * kRun), D3D_OK);
            // Reading a pixel needs the finished picture, so the waiting draw goes out now and the
            // next one cannot join it. The value itself is not used.
            if (alone)
                BackBufferPixel(0, 0);
        }
        return Frame();
    };
    const D3D8BackendStatistics before = GetD3D8BackendStatistics(m_device);
    const std::vector<D3DCOLOR> joined = draw(false);
    const D3D8BackendStatistics between = GetD3D8BackendStatistics(m_device);
    EXPECT_EQ(between.draws - before.draws, runs);
    EXPECT_EQ(between.batches - before.batches, 1u) << "the runs went as one call";
    // Of 15 draws the first opens the call and the other 14 join it.
    EXPECT_EQ(between.joinedDraws - before.joinedDraws, runs - 1);
    EXPECT_EQ(between.bufferWrites - before.bufferWrites, 2u) << "the first run's vertices, then the others' together";
    const std::vector<D3DCOLOR> separate = draw(true);
    // Read back one by one, each run needs its own call and its own write, 15 of each.
    EXPECT_EQ(GetD3D8BackendStatistics(m_device).batches - between.batches, runs);
    EXPECT_EQ(GetD3D8BackendStatistics(m_device).bufferWrites - between.bufferWrites, runs);
    // With one or two runs, joined and separate drawing would hardly differ in these counts, so
    // the test insists on more.
    ASSERT_GT(runs, 2u);
    EXPECT_NE(joined, std::vector<D3DCOLOR>(joined.size(), 0xFF102030u)) << "the sprites were drawn";
    for (size_t i = 0; i < joined.size(); ++i)
        ASSERT_EQ(joined[i], separate[i]) << "pixel " << i % 64 << ", " << i / 64;
    m_device->SetIndices(nullptr, 0);
    m_device->SetStreamSource(0, nullptr, 0);
    indices->Release();
    vertices->Release();
}

// What may not join: a state changed between two draws, a texture written between them, and
// vertices a waiting draw reads written again (discarded, or locked without a promise). Each
// draw then shows what it drew with.
TEST_F(D3D8OpenGL, DrawsJoinOnlyWhatCannotChangeTheirPixels)
{
    const D3DMATRIX projection = PixelProjection(64, 48);
    ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    // White texels modulated with the vertex colour leave that colour as it is, until the texture
    // is written again below.
    IDirect3DTexture8* texture = MakeTexture(4, D3DFMT_A8R8G8B8, [](UINT, UINT) { return 0xFFFFFFFFu; });
    m_device->SetTexture(0, texture);
    m_device->SetVertexShader(kSpriteFvf);
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64 * sizeof(SSpriteVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                           kSpriteFvf, D3DPOOL_DEFAULT, &buffer),
              D3D_OK);
    m_device->SetStreamSource(0, buffer, sizeof(SSpriteVertex));
    // Two triangles of a 6 x 6 square at (x, y), written at a vertex with lock flags.
    auto write = [&](UINT first, float x, float y, D3DCOLOR colour, DWORD flags) {
        std::vector<SSpriteVertex> quad;
        AddQuad(quad, x, y, x + 6.0f, y + 6.0f, {colour, colour, colour, colour});
        // A list of two triangles without indices, so these draws do not go through the quad
        // pattern of the sprite tests.
        const SSpriteVertex triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
        BYTE* data = nullptr;
        ASSERT_EQ(buffer->Lock(first * sizeof(SSpriteVertex), sizeof triangles, &data, flags), D3D_OK);
        std::memcpy(data, triangles, sizeof triangles);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    };
    auto batches = [&] { return GetD3D8BackendStatistics(m_device).batches; };
    const std::uint64_t start = batches();
    // A state that changes between two draws.
    write(0, 0, 0, 0xFFFF0000u, D3DLOCK_DISCARD);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // Written behind the first six vertices and without overwriting, so the vertices alone would
    // let this draw join the first. The blending set next is what separates them.
    write(6, 10, 0, 0xFFFF0000u, D3DLOCK_NOOVERWRITE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Adding to the black background leaves the colour unchanged, so the pixel expected from this
    // draw is still plain red.
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // The texture written between two draws in the same states.
    write(12, 20, 0, 0xFFFFFFFFu, D3DLOCK_NOOVERWRITE);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 12, 2), D3D_OK);
    D3DLOCKED_RECT locked;
    // The third draw may still be waiting when its texture is written. It has to show the old
    // texels, and the fourth draw, made in the same states, the new ones.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, "\x00\xFF\x00\xFF", 4);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    write(18, 30, 0, 0xFFFFFFFFu, D3DLOCK_NOOVERWRITE);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 18, 2), D3D_OK);
    // The vertices of the waiting draw written again, discarded and without a promise (the
    // texture left out of the colours from here on).
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    write(24, 40, 0, 0xFF0000FFu, D3DLOCK_NOOVERWRITE);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 24, 2), D3D_OK);
    // Flags of 0 promise nothing about vertices in use, and these are the ones the previous draw
    // reads. That draw has to keep its blue square although its vertices are replaced by yellow
    // ones.
    write(24, 50, 0, 0xFFFFFF00u, 0);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 24, 2), D3D_OK);
    // The same vertices once more, now by discarding. The yellow draw must not pick up the new
    // contents.
    write(24, 40, 10, 0xFF00FFFFu, D3DLOCK_DISCARD);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 24, 2), D3D_OK);
    EXPECT_EQ(BackBufferPixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(BackBufferPixel(12, 2), 0xFFFF0000u);
    EXPECT_EQ(BackBufferPixel(22, 2), 0xFFFFFFFFu) << "drawn before the texture changed";
    EXPECT_EQ(BackBufferPixel(32, 2), 0xFF00FF00u) << "drawn after";
    EXPECT_EQ(BackBufferPixel(42, 2), 0xFF0000FFu);
    EXPECT_EQ(BackBufferPixel(52, 2), 0xFFFFFF00u);
    EXPECT_EQ(BackBufferPixel(42, 12), 0xFF00FFFFu);
    // Seven draws were made, starting at vertices 0, 6, 12, 18, 24, 24 and 24, and each needs a
    // call of its own.
    EXPECT_EQ(batches() - start, 7u) << "nothing here could join";
    m_device->SetStreamSource(0, nullptr, 0);
    m_device->SetTexture(0, nullptr);
    buffer->Release();
    texture->Release();
}

// A frame recorded at the layer keeps each draw's vertices on the target (world, view,
// projection and viewport applied), colours, texture coordinates, texture, blending and
// sampling, in order, and the back buffer's pixels before the Present.
TEST_F(D3D8OpenGL, RecordedFrameKeepsWhatEachDrawSent)
{
    const D3DMATRIX projection = PixelProjection(64, 48);
    ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    D3DMATRIX world = Identity();
    world.m[3][0] = 10.0f; // moved right by 10 pixels
    ASSERT_EQ(m_device->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    IDirect3DTexture8* texture = MakeTexture(4, D3DFMT_A8R8G8B8, [](UINT x, UINT y) {
        // The texel's position is written into its colour, x in red and y in blue, so a single
        // texel can be checked further down.
        return D3DCOLOR(0xFF000000u | x << 16 | y);
    });
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetVertexShader(kSpriteFvf);
    std::vector<SSpriteVertex> quad;
    // The right edge has u = 2, so the texture repeats. The upper corners and the lower ones have
    // different colours, which lets the record be checked corner by corner.
    AddQuad(quad, 0.0f, 0.0f, 8.0f, 4.0f, {0xFF112233u, 0xFF112233u, 0xFF445566u, 0xFF445566u}, 0.0f, 0.0f, 2.0f,
            1.0f);
    // A strip zigzags, so the last two corners change places: top left, top right, bottom left,
    // bottom right.
    const std::vector<SSpriteVertex> strip{quad[0], quad[1], quad[3], quad[2]};
    IDirect3DVertexBuffer8* buffer = Buffer(strip, kSpriteFvf);
    m_device->SetStreamSource(0, buffer, sizeof(SSpriteVertex));
    // Ends the scene that SetUp began and presents it, so the recording starts with a frame of its
    // own.
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);

    StartD3D8FrameRecording(m_device);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000080u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Read before the Present, to be compared with the pixels that the record kept from the same
    // moment.
    const std::vector<D3DCOLOR> drawn = BackBufferPixels(RECT{0, 0, 64, 48});
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    // After the Present nothing more is recorded.
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // A draw in the next scene, made before the record is taken. If it were recorded as well, the
    // counts below would be off. The scene stays open for TearDown.
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    const D3D8FrameRecord record = TakeD3D8FrameRecord(m_device);

    EXPECT_TRUE(record.presented);
    EXPECT_EQ(record.width, 64u);
    EXPECT_EQ(record.height, 48u);
    // One clear and one draw. The steps keep their order across both lists, while `clears` and
    // `draws` hold the details.
    ASSERT_EQ(record.steps.size(), 2u);
    ASSERT_TRUE(record.steps[0].clear);
    ASSERT_EQ(record.clears.size(), 1u);
    EXPECT_EQ(record.clears[0].color, 0xFF000080u);
    // No rectangles stands for a clear of the whole target, as in the call above.
    EXPECT_TRUE(record.clears[0].rects.empty());
    ASSERT_FALSE(record.steps[1].clear);
    ASSERT_EQ(record.draws.size(), 1u);
    const D3D8RecordedDraw& draw = record.draws[0];
    EXPECT_EQ(draw.kind, D3D8RecordedDraw::EKind::Triangles);
    ASSERT_EQ(draw.vertices.size(), 4u);
    ASSERT_EQ(draw.indices.size(), 6u) << "the strip as a list of two triangles";
    // The corners on the target, at Direct3D's pixel centres.
    const float xs[4] = {9.5f, 17.5f, 9.5f, 17.5f}, ys[4] = {-0.5f, -0.5f, 3.5f, 3.5f};
    for (size_t i = 0; i < 4; ++i)
    {
        // The world matrix adds 10 and AddQuad takes off half a pixel: x = 0 becomes 9.5 and x = 8
        // becomes 17.5. The small tolerance allows for the way through clip space and back.
        EXPECT_NEAR(draw.vertices[i].x, xs[i], 1e-4f) << i;
        EXPECT_NEAR(draw.vertices[i].y, ys[i], 1e-4f) << i;
        // Colours and texture coordinates are compared exactly, because they should pass through
        // unchanged, including u = 2.
        EXPECT_EQ(draw.vertices[i].color, strip[i].colour) << i;
        EXPECT_EQ(draw.vertices[i].u, strip[i].u) << i;
        EXPECT_EQ(draw.vertices[i].v, strip[i].v) << i;
    }
    // The strip's second triangle is 1, 2, 3 with its winding reversed. Written as 1, 3, 2 it
    // turns the same way as the first.
    const std::vector<std::uint32_t> triangles{0, 1, 2, 1, 3, 2}; // the second turned as the first
    EXPECT_EQ(draw.indices, triangles);
    EXPECT_TRUE(draw.blend);
    EXPECT_EQ(draw.sourceBlend, DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.destBlend, DWORD(D3DBLEND_INVSRCALPHA));
    // Follows from the linear magnification filter set above.
    EXPECT_TRUE(draw.linear);
    EXPECT_EQ(draw.target, -1);
    // An index into the record's textures, which hold a copy of the texels.
    ASSERT_EQ(draw.texture, 0);
    ASSERT_EQ(record.textures.size(), 1u);
    EXPECT_EQ(record.textures[0].width, 4u);
    ASSERT_EQ(record.textures[0].pixels.size(), 16u);
    // Row 2, column 3 of a texture four texels wide: red 3 and blue 2.
    EXPECT_EQ(record.textures[0].pixels[2 * 4 + 3], 0xFF030002u);
    EXPECT_EQ(record.pixels, drawn);
    // None of these features was used, so the sum of the four counters is enough; a single one
    // above zero would show.
    EXPECT_EQ(record.depthOrStencilDraws + record.multiStageDraws + record.lightingOrFogDraws +
                  record.transformedCoordinateDraws,
              0);
    m_device->SetStreamSource(0, nullptr, 0);
    m_device->SetTexture(0, nullptr);
    buffer->Release();
    texture->Release();
}

// A layer over the whole target from a mostly clear texture that repeats (falling snow:
// turned, scaled, a flake across the texture's corner), blended by its alpha over a picture:
// drawn only where the texture shows, it leaves every pixel as the whole layer does. Three such
// layers drawn in a row in the same states (the snow's) go to OpenGL as one call, with the
// pixels of the three drawn one by one.
TEST(D3D8OpenGLCut, ALayerDrawnWhereItsTextureShowsLeavesThePixelsOfTheWholeLayer)
{
    if (!HasDisplay())
        FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
    constexpr UINT kWidth = 320, kHeight = 240;
    // The frame with `layers` layers drawn (each read back before the next when `oneByOne`),
    // whether every layer was cut, and the library's calls for the layers.
    std::uint64_t layerCalls = 0, layerBytes = 0;
    // `apart`: the second triangle's corners on the diagonal at a depth of -0 (the same point in
    // other bytes), so that the layer's triangles share no vertex and are cut one by one.
    // `framed`: the layer's draw also has a small square over a flake (too little of it clear to
    // be cut) before the layer and another after it.
    auto frame = [&](bool cut, UINT layers, bool oneByOne, bool& wasCut, bool apart = false, bool framed = false) {
        // The configuration is set before the device is created, so each call builds a complete
        // device, draws one frame and takes everything down again.
        D3D8Config config;
        config.backend = D3D8Backend::OpenGL;
        config.displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
        config.drawOnlyWhereTexturesShow = cut;
        SetD3D8Config(config);
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p = CDeviceFixture::Parameters(kWidth, kHeight, false);
        IDirect3DDevice8* device = nullptr;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
        std::vector<D3DCOLOR> pixels;
        // The empty result fails the size checks that the callers make.
        if (device == nullptr)
        {
            d3d->Release();
            return pixels;
        }
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, 0);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        D3DMATRIX projection;
        // The same matrix as PixelProjection, written out because this test has no fixture to take
        // it from.
        projection.m[0][0] = 2.0f / float(kWidth);
        projection.m[1][1] = -2.0f / float(kHeight);
        projection.m[2][2] = 1.0f;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        projection.m[3][3] = 1.0f;
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // The picture under the layer: a texture of stripes and gradients, drawn opaque.
        IDirect3DTexture8* picture = nullptr;
        EXPECT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture), D3D_OK);
        // The layer's texture: clear but for a few flakes of varied alpha.
        IDirect3DTexture8* snow = nullptr;
        EXPECT_EQ(device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &snow), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(picture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < 64; ++y)
            for (UINT x = 0; x < 64; ++x)
            {
                // Green is 0xC0 or 0x20 in a pattern of 4 x 4 blocks, and the gradients use red
                // and blue only. The check for flakes further down relies on the picture's green
                // staying below 0xD0.
                const D3DCOLOR c = 0xFF000000u | (x * 4) << 16 | ((x / 4 + y / 4) % 2 ? 0xC000u : 0x2000u) | y * 4;
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
            }
        EXPECT_EQ(picture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(snow->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < 256; ++y)
            std::memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, 0, 256 * 4);
        const struct
        {
            int x, y, radius;
        } flakes[] = {{40, 50, 3},  {130, 60, 2}, {200, 180, 4}, {0, 0, 3},
                      {90, 250, 2}, {160, 120, 1}, {149, 213, 3}}; // the last under the layer's diagonal
        for (const auto& f : flakes)
            for (int dy = -f.radius; dy <= f.radius; ++dy)
                for (int dx = -f.radius; dx <= f.radius; ++dx)
                {
                    // Leaves out the corners of the square, so a flake is a disc. With radius 4,
                    // the offset (3,2) has 13 and stays, while (3,3) has 18 and goes.
                    if (dx * dx + dy * dy > f.radius * f.radius)
                        continue;
                    // Wraps round the texture: for the flake at (0,0) the offset -3 lands on texel
                    // 253, so its parts lie in all four corners and meet where the texture
                    // repeats.
                    const UINT x = UINT((f.x + dx + 256) % 256), y = UINT((f.y + dy + 256) % 256);
                    // The alpha falls by 40 for each step from the centre. The farthest texel of
                    // the largest flake is 5 steps away and keeps 255 - 200 = 55, so the value
                    // stays above zero.
                    const D3DCOLOR c = D3DCOLOR(255 - 40 * (std::abs(dx) + std::abs(dy))) << 24 | 0xF0F8FFu;
                    std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
                }
        EXPECT_EQ(snow->UnlockRect(0), D3D_OK);
        device->SetVertexShader(kSpriteFvf);
        // The picture, stretched over the target.
        std::vector<SSpriteVertex> background;
        AddQuad(background, 0.0f, 0.0f, float(kWidth), float(kHeight),
                {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
        const std::vector<SSpriteVertex> backgroundTriangles{background[0], background[1], background[2],
                                                             background[0], background[2], background[3]};
        // The layer: turned by 0.2 radians about the middle, 1.3 repeats across the height.
        // Each further layer moved across the texture.
        const float c = std::cos(0.2f), s = std::sin(0.2f);
        // The picture's six vertices come first in the buffer, which is why the draws of the
        // layers start at vertex 6.
        std::vector<SSpriteVertex> all(backgroundTriangles);
        for (UINT n = 0; n < layers; ++n)
        {
            auto corner = [&](float x, float y) {
                // Both coordinates are divided by the height, so the texture keeps its proportions
                // on the wider target: qx runs from -0.5 to about 0.83 and qy from -0.5 to 0.5.
                const float qx = x / float(kHeight) - 0.5f, qy = y / float(kHeight) - 0.5f;
                return SSpriteVertex{x - 0.5f, y - 0.5f, 0.0f, 0xE0FFFFFFu,
                                     (qx * c - qy * s) * 1.3f + 0.37f + 0.29f * float(n),
                                     (qx * s + qy * c) * 1.3f - 0.21f + 0.17f * float(n)};
            };
            const SSpriteVertex layer[6] = {corner(0, 0),
                                            corner(float(kWidth), 0),
                                            corner(float(kWidth), float(kHeight)),
                                            corner(0, 0),
                                            corner(float(kWidth), float(kHeight)),
                                            corner(0, float(kHeight))};
            // A square of the target showing the texels 32..48 x 40..56 (the first flake's cells).
            auto square = [&](float x, float y) {
                // 24 pixels show 16 texels, and the flake at (40,50) with radius 3 lies wholly
                // among them.
                std::vector<SSpriteVertex> q;
                AddQuad(q, x, y, x + 24.0f, y + 24.0f, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, 32.0f / 256.0f,
                        40.0f / 256.0f, 48.0f / 256.0f, 56.0f / 256.0f);
                return std::vector<SSpriteVertex>{q[0], q[1], q[2], q[0], q[2], q[3]};
            };
            if (framed)
            {
                const std::vector<SSpriteVertex> lead = square(20.0f + 30.0f * float(n), 30.0f);
                all.insert(all.end(), lead.begin(), lead.end());
            }
            all.insert(all.end(), std::begin(layer), std::end(layer));
            // The third and second vertices from the end are the second triangle's two corners on
            // the diagonal. This has to happen before the trailing square is added, since it
            // counts from the end of the list.
            if (apart)
                all[all.size() - 3].z = all[all.size() - 2].z = -0.0f;
            if (framed)
            {
                const std::vector<SSpriteVertex> trail = square(200.0f, 150.0f + 30.0f * float(n));
                all.insert(all.end(), trail.begin(), trail.end());
            }
        }
        // A framed layer is one draw of three shapes with six vertices each.
        const UINT perLayer = framed ? 18 : 6;
        IDirect3DVertexBuffer8* buffer = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(UINT(all.size() * sizeof(SSpriteVertex)), D3DUSAGE_WRITEONLY, kSpriteFvf,
                                             D3DPOOL_MANAGED, &buffer),
                  D3D_OK);
        BYTE* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, all.data(), all.size() * sizeof(SSpriteVertex));
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        device->SetStreamSource(0, buffer, sizeof(SSpriteVertex));
        device->SetTexture(0, picture);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        device->SetTexture(0, snow);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        // Multiplies the texture's alpha by the vertex alpha 0xE0. Direct3D's default for the
        // first stage would take the texture's alpha alone.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        IDirect3DSurface8* back = nullptr;
        EXPECT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        const RECT corner{0, 0, 1, 1};
        ReadD3D8Pixels(back, corner); // the picture's draw goes before the layers are counted
        const D3D8BackendStatistics before = GetD3D8BackendStatistics(device);
        for (UINT n = 0; n < layers; ++n)
        {
            // With framing, layer 2 starts at vertex 6 + 36 = 42 and draws 6 triangles; without,
            // at vertex 18 with 2.
            EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 6 + perLayer * n, perLayer / 3), D3D_OK);
            if (oneByOne)
                ReadD3D8Pixels(back, corner);
        }
        // Reading the whole frame also sends any layers still waiting, so the snapshot after it
        // includes them.
        pixels = ReadD3D8Pixels(back, RECT{0, 0, std::int32_t(kWidth), std::int32_t(kHeight)});
        back->Release();
        const D3D8BackendStatistics after = GetD3D8BackendStatistics(device);
        // True only if the count rose by exactly one for each layer drawn.
        wasCut = after.cutDraws == before.cutDraws + layers;
        layerCalls = after.batches - before.batches;
        layerBytes = after.bufferBytesUploaded - before.bufferBytesUploaded;
        EXPECT_EQ(device->EndScene(), D3D_OK);
        device->SetStreamSource(0, nullptr, 0);
        device->SetTexture(0, nullptr);
        buffer->Release();
        snow->Release();
        picture->Release();
        // A count of 0 shows that each object made here gave up its hold on the device.
        EXPECT_EQ(device->Release(), 0u);
        d3d->Release();
        ResetD3D8Config();
        return pixels;
    };
    // Both start at the opposite of what is expected, so a frame that ended early, without setting
    // them, fails the checks.
    bool cut = false, whole = true;
    const std::vector<D3DCOLOR> cutPixels = frame(true, 1, false, cut);
    // Kept now, because the next call to frame overwrites layerBytes.
    const std::uint64_t joinedBytes = layerBytes;
    const std::vector<D3DCOLOR> wholePixels = frame(false, 1, false, whole);
    EXPECT_TRUE(cut) << "the layer was drawn where its texture shows";
    EXPECT_FALSE(whole);
    ASSERT_EQ(cutPixels.size(), size_t(kWidth) * kHeight);
    ASSERT_EQ(wholePixels.size(), cutPixels.size());
    size_t snowy = 0;
    for (size_t i = 0; i < cutPixels.size(); ++i)
    {
        ASSERT_EQ(cutPixels[i], wholePixels[i]) << "pixel " << i % kWidth << ", " << i / kWidth;
        snowy += ((wholePixels[i] >> 8) & 0xFFu) > 0xD0u ? 1 : 0; // greener than any stripe: a flake
    }
    EXPECT_GT(snowy, 20u) << "the flakes show";

    // The layer's two triangles (a list without indices: the corners they share are vertices of
    // the same bytes, not the same index) are cut as one four-cornered shape: fewer pieces than
    // the triangles cut one by one, which adds the pieces along the diagonal.
    bool apartCut = false;
    const std::vector<D3DCOLOR> apartPixels = frame(true, 1, false, apartCut, true);
    EXPECT_TRUE(apartCut);
    EXPECT_GT(joinedBytes, 0u);
    // layerBytes now belongs to the frame with separated triangles. More bytes there mean more
    // pieces, so the shared diagonal saved some in the first frame.
    EXPECT_LT(joinedBytes, layerBytes) << "the layer's triangles were cut one by one";
    // Compares inside EXPECT_TRUE, which on failure prints the message alone and not two lists of
    // 76800 pixels.
    EXPECT_TRUE(apartPixels == wholePixels) << "cut one by one, the triangles leave the whole layer's pixels too";

    // Squares drawn whole in the same draws as the layers, before and after each: the pixels of
    // the same draws drawn whole. One layer leaves them exactly; three cut layers may differ from
    // three whole ones by the rounding of the pieces' texture coordinates (1 in a channel), never
    // by a square missing or out of its place.
    auto largestDifference = [](D3DCOLOR a, D3DCOLOR b) {
        int most = 0;
        // Goes over the four bytes of the colour and keeps the largest difference, so a single
        // wrong channel is enough to be noticed.
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(int(a >> shift & 0xFFu) - int(b >> shift & 0xFFu)));
        return most;
    };
    for (const UINT layers : {1u, 3u})
    {
        bool framedCut = false, framedWhole = true, unframedWhole = true;
        const std::vector<D3DCOLOR> framedPixels = frame(true, layers, false, framedCut, false, true);
        const std::vector<D3DCOLOR> framedWholePixels = frame(false, layers, false, framedWhole, false, true);
        // The whole layers without squares serve only to find the pixels that the squares change;
        // those are counted below to show that the squares are visible.
        const std::vector<D3DCOLOR> unframedPixels = frame(false, layers, false, unframedWhole);
        EXPECT_TRUE(framedCut) << layers;
        EXPECT_FALSE(framedWhole) << layers;
        ASSERT_EQ(framedPixels.size(), framedWholePixels.size());
        ASSERT_EQ(unframedPixels.size(), framedWholePixels.size());
        size_t differing = 0, farOff = 0, underSquares = 0;
        for (size_t i = 0; i < framedPixels.size(); ++i)
        {
            const int difference = largestDifference(framedPixels[i], framedWholePixels[i]);
            differing += difference > 0 ? 1 : 0;
            farOff += difference > 1 ? 1 : 0;
            underSquares += framedWholePixels[i] != unframedPixels[i] ? 1 : 0;
        }
        EXPECT_EQ(farOff, 0u) << layers << " layers";
        // The rounding allowance is for the joined layers; a single layer has to match in each
        // pixel.
        if (layers == 1)
            EXPECT_EQ(differing, 0u);
        EXPECT_GT(underSquares, 20u) << "the squares show";
    }

    bool inARowCut = false, oneByOneCut = false;
    const std::vector<D3DCOLOR> inARow = frame(true, 3, false, inARowCut);
    EXPECT_EQ(layerCalls, 1u) << "the three cut layers went as one call";
    const std::vector<D3DCOLOR> oneByOne = frame(true, 3, true, oneByOneCut);
    // layerCalls refers to the latest frame, the one in which each layer was read back before the
    // next.
    EXPECT_EQ(layerCalls, 3u);
    EXPECT_TRUE(inARowCut);
    EXPECT_TRUE(oneByOneCut);
    ASSERT_EQ(inARow.size(), oneByOne.size());
    ASSERT_EQ(inARow.size(), cutPixels.size());
    size_t changed = 0;
    for (size_t i = 0; i < inARow.size(); ++i)
    {
        // Joining may not change a pixel, so the three layers in one call are compared exactly
        // with the three separate ones.
        ASSERT_EQ(inARow[i], oneByOne[i]) << "pixel " << i % kWidth << ", " << i / kWidth;
        // Compares with the single layer from the start of the test. If the second and third
        // layers were lost, both ways of drawing would still agree with each other, and this count
        // would stay at 0.
        changed += inARow[i] != cutPixels[i] ? 1 : 0;
    }
    EXPECT_GT(changed, 20u) << "the flakes of the further layers show";
}

TEST(D3D8OpenGLWindow, DrawsIntoTheApplicationsWindow)
{
    if (!HasDisplay())
        FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
    D3D8Config config;
    config.backend = D3D8Backend::OpenGL;
    config.displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    // The call log read below is kept only when this is asked for before the device is created.
    config.recordCalls = true;
    SetD3D8Config(config);
    // The window system has to run before a class is registered or a window made. It stays up for
    // both rounds and is shut down after the loop.
    ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Sdl));
    for (uint32_t classStyle : {CS_OWNDC, 0u}) // every window carries a GL surface, whatever its class
    {
        WindowClass windowClass;
        windowClass.style = classStyle | CS_HREDRAW | CS_VREDRAW;
        windowClass.procedure = &TestWindowProcedure;
        windowClass.className = u"Direct3D8 Test Class";
        ASSERT_NE(RegisterClassW(windowClass), 0);
        // A popup window has no frame or title, so the client area is the full 40 x 30.
        const WindowHandle window =
            CreateWindowExW(0, u"Direct3D8 Test Class", u"test", WS_POPUP, 0, 0, 40, 30);
        ASSERT_NE(window, 0u);
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        // Zero for width and height leaves the size to the window. CreateDevice writes the size it
        // chose back into `p`, where the next checks read it.
        D3DPRESENT_PARAMETERS p = CDeviceFixture::Parameters(0, 0, false); // size of the client area
        IDirect3DDevice8* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
        EXPECT_EQ(p.BackBufferWidth, 40u);
        EXPECT_EQ(p.BackBufferHeight, 30u);
        const std::vector<std::string> log = GetD3D8CallLog(device);
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.front().find("OpenGL in the device window"), std::string::npos) << log.front();
        // The GL surface has to be there in the second round too, where the class does not ask for
        // CS_OWNDC.
        EXPECT_NE(SDL_GetWindowFlags(GetSdlWindow(window)) & SDL_WINDOW_OPENGL, 0u);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080u, 1.0f, 0), D3D_OK);
        // The back buffer is the window's framebuffer, made without depth and stencil: the
        // device asked for neither (one that asks gets a renderbuffer of its own).
        GLint framebuffer = -1, depthBits = -1, stencilBits = -1;
        // The queries go to the context that is current after the Clear. The -1 in each variable
        // would show a query that wrote nothing; framebuffer 0 is the window's own.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        EXPECT_EQ(framebuffer, 0);
        EXPECT_EQ(depthBits, 0);
        EXPECT_EQ(stencilBits, 0);
        // Present blits and swaps: the frame reaches the window without being read back.
        EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
        D3D8BackendStatistics statistics = GetD3D8BackendStatistics(device);
        // Two presents and no read-back so far. The pixel read next is the first that needs one.
        EXPECT_EQ(statistics.presents, 2u);
        EXPECT_EQ(statistics.readBacks, 0u);
        IDirect3DSurface8* backBuffer = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        // The last pixel of the 40 x 30 back buffer, so a size that is too small would show here.
        EXPECT_EQ(ReadD3D8Pixels(backBuffer, RECT{39, 29, 40, 30}), std::vector<D3DCOLOR>{0xFF204080u});
        backBuffer->Release();
        EXPECT_EQ(GetD3D8BackendStatistics(device).readBacks, 1u) << "a read-back only when pixels are asked for";
        // The back buffer is the window's own framebuffer, whose rows run the other way: the
        // picture and the culling must come out as in any other target.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetRenderState(D3DRS_ZENABLE, 0);
        // SetUp's states do not apply to this device, so the ones this draw depends on are set
        // here.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetVertexShader(kScreenFvf);
        // Clockwise on screen at the top left (kept), counter-clockwise at the bottom (culled).
        const SScreenVertex triangles[6] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFFFF0000u, 0, 0},
                                            {9.5f, -0.5f, 0.5f, 1.0f, 0xFFFF0000u, 0, 0},
                                            {-0.5f, 9.5f, 0.5f, 1.0f, 0xFFFF0000u, 0, 0},
                                            {-0.5f, 19.5f, 0.5f, 1.0f, 0xFF00FF00u, 0, 0},
                                            {-0.5f, 29.5f, 0.5f, 1.0f, 0xFF00FF00u, 0, 0},
                                            {9.5f, 19.5f, 0.5f, 1.0f, 0xFF00FF00u, 0, 0}};
        IDirect3DVertexBuffer8* buffer = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(sizeof triangles, 0, kScreenFvf, D3DPOOL_MANAGED, &buffer), D3D_OK);
        BYTE* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, triangles, sizeof triangles);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        device->SetStreamSource(0, buffer, sizeof(SScreenVertex));
        // Both triangles go in one draw; the culling alone decides which of them appears.
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        EXPECT_EQ(ReadD3D8Pixels(backBuffer, RECT{0, 0, 2, 1}), (std::vector<D3DCOLOR>{0xFFFF0000u, 0xFFFF0000u}));
        // Pixel (9,0) has its centre exactly on the slanted edge x + y = 9. A right or lower edge
        // does not own its pixels, so the background has to stay; an error in turning the rows
        // could move this tie.
        EXPECT_EQ(ReadD3D8Pixels(backBuffer, RECT{9, 0, 10, 1}), std::vector<D3DCOLOR>{0xFF204080u});
        EXPECT_EQ(ReadD3D8Pixels(backBuffer, RECT{0, 8, 1, 9}), std::vector<D3DCOLOR>{0xFFFF0000u});
        EXPECT_EQ(ReadD3D8Pixels(backBuffer, RECT{1, 21, 2, 22}), std::vector<D3DCOLOR>{0xFF204080u}) << "culled";
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        // Starts at vertex 3, so only the triangle that was culled before is drawn, now with the
        // other winding dropped.
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
        EXPECT_EQ(ReadD3D8Pixels(backBuffer, RECT{1, 21, 2, 22}), std::vector<D3DCOLOR>{0xFF00FF00u});
        backBuffer->Release();
        device->SetStreamSource(0, nullptr, 0);
        buffer->Release();
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // A windowed device stays operational whatever its window's focus.
        EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
        // Both counts must reach 0 in each round, so that the next device starts without leftovers
        // from this one.
        EXPECT_EQ(device->Release(), 0u);
        EXPECT_EQ(d3d->Release(), 0u);
        // The window keeps its window surface for software presentation, GL surface or not.
        SDL_Surface* surface = SDL_GetWindowSurface(GetSdlWindow(window));
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        // Uses the same colour as the clear above, taken apart into channels because the format of
        // the window surface may differ.
        ASSERT_EQ(SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x20, 0x40, 0x80)), 0);
        EXPECT_EQ(SDL_UpdateWindowSurface(GetSdlWindow(window)), 0) << SDL_GetError();
        ASSERT_EQ(SDL_LockSurface(surface), 0);
        Uint32 pixel = 0;
        // Reads pixel (39,29) by the surface's own pitch and pixel size, since neither is known in
        // advance. SDL_GetRGB then turns it back into channels whatever the format.
        std::memcpy(&pixel,
                    static_cast<const std::uint8_t*>(surface->pixels) + 29 * surface->pitch +
                        39 * surface->format->BytesPerPixel,
                    surface->format->BytesPerPixel);
        SDL_UnlockSurface(surface);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        EXPECT_EQ(r, 0x20);
        EXPECT_EQ(g, 0x40);
        EXPECT_EQ(b, 0x80);
        // The window goes before its class, as a class in use cannot be unregistered. The second
        // round registers the same name again and needs it free.
        EXPECT_TRUE(DestroyWindow(window));
        EXPECT_TRUE(UnregisterClassW(u"Direct3D8 Test Class"));
    }
    ShutdownWindowSystem();
    ResetD3D8Config();
}

} // namespace
} // namespace D3D8Tests
