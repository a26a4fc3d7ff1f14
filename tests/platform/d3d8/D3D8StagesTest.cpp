// Texture stage operations, addressing and texture transforms of the Direct3D 8 layer on
// OpenGL, checked by reading pixels back. Needs a display.
#include <SDL.h>

#include <cmath>
#include <tuple>

#include "tests/platform/d3d8/D3D8TestSupport.h"

namespace D3D8Tests {
namespace {

// Fixture for the stage tests: it opens a 32 by 16 OpenGL device for each test, with a scene
// already begun on an opaque black back buffer. Tests set stage states, draw small quads on
// separate pixels and read those pixels back, so what a test draws must fit in that area and must
// not overlap earlier draws.
class D3D8Stages : public CDeviceFixture
{
protected:
    void SetUp() override
    {
        // FAIL returns from SetUp at once, and the test body is then skipped, but TearDown still
        // runs, without a device having been opened here.
        if (!HasDisplay())
            FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
        Open(D3D8Backend::OpenGL, 32, 16, false);
        // With lighting off, the vertex colour reaches the stages as the diffuse argument. With
        // culling off, the winding of a triangle does not matter.
        m_device->SetRenderState(D3DRS_LIGHTING, 0);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Several expected values count on this black: the blended quad, the pixels dropped by the
        // alpha test and the channels masked from writing.
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    }

    void TearDown() override
    {
        // The null check covers a SetUp that stopped before opening the device. The scene has to
        // end before the base class tears down.
        if (m_device != nullptr)
            m_device->EndScene();
        CDeviceFixture::TearDown();
    }

    // An A8R8G8B8 texture of `width` × 1 texels.
    IDirect3DTexture8* Row(const std::vector<D3DCOLOR>& texels)
    {
        // The caller owns the returned texture and must release it. The checks here are EXPECT, as
        // the fatal ASSERT forms only compile in functions returning void.
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(static_cast<UINT>(texels.size()), 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                          &texture),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Four bytes per texel. With a single row there is no second line to find, so the pitch is
        // not needed.
        std::memcpy(locked.pBits, texels.data(), texels.size() * 4);
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    // Compares blue, green and red only; alpha is ignored, which is why the expected colours can
    // have 00 there. The tolerance of 3 steps absorbs rounding: 0x80 is 128/255, not exactly a
    // half, so modulate 4x gives 128.5 for red where the table says 0x80.
    static void ExpectNear(D3DCOLOR actual, D3DCOLOR expected, const std::string& what)
    {
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 3)
                << what << " channel " << shift << " actual " << std::hex << actual;
    }
};

// Runs each operation on stage 0 with a 2 by 2 quad of its own, then chains a second stage.
TEST_F(D3D8Stages, ColourOperationsAndArguments)
{
    // Channels near a quarter, a half and three quarters make the sums easy to follow and push
    // some results past both ends of the range. The texture's alpha is about a half and the
    // factor's about a quarter, so the two alpha blends cannot be mistaken for each other.
    const D3DCOLOR texel = 0x804080C0u, diffuse = 0xFF808080u, factor = 0x40FF0000u;
    // Both texels are alike, so the result does not depend on texture coordinates.
    IDirect3DTexture8* texture = Row({texel, texel});
    m_device->SetTexture(0, texture);
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    struct SCase
    {
        const char* what;
        DWORD op, arg1, arg2;
        D3DCOLOR expected;
    };
    // Worked values: modulate gives red 0x40 * 0x80 / 0xFF = 0x20. Add signed takes off a half, so
    // red is 0x40 + 0x80 - 0x80 = 0x40. Subtract clamps red to 0 and leaves blue 0xC0 - 0x80 =
    // 0x40. The blends weight the first argument by alpha and the second by the rest: by texture
    // alpha, red is half of 0xFF plus half of 0x80 = 0xC0; by factor alpha, it is a quarter of
    // 0x40 plus three quarters of 0x80 = 0x70.
    const SCase cases[] = {
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x00204060u},
        {"modulate 2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x004080C0u},
        {"modulate 4x", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x0080FFFFu},
        {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x00C0FFFFu},
        {"add signed", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x004080C0u},
        {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x00000040u},
        {"select texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x004080C0u},
        {"select diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x00808080u},
        {"select factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x00FF0000u},
        {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0x00BF7F3Fu},
        {"alpha replicated", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, 0x00808080u},
        {"blend by texture alpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x00C04040u},
        {"blend by factor alpha", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x00708090u},
    };
    int x = 0;
    for (const SCase& c : cases)
    {
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        DrawScreen(ScreenQuad(static_cast<float>(x), 0, static_cast<float>(x + 2), 2, diffuse));
        ExpectNear(BackBufferPixel(x, 0), c.expected, c.what);
        // Thirteen cases of two pixels use 26 of the 32 columns; at most three more would fit on
        // this row.
        x += 2;
    }
    // A second stage takes the first one's result as "current" (it needs a texture of its
    // own to take part, even though its arguments do not read it).
    m_device->SetTexture(1, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    DrawScreen(ScreenQuad(0, 4, 2, 6, diffuse));
    // Texel times factor: red 0x40 * 0xFF / 0xFF stays 0x40, while green and blue are multiplied
    // by 0.
    ExpectNear(BackBufferPixel(0, 4), 0x00400000u, "second stage");
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTexture(1, nullptr);
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// All eight stages left on MODULATE(TEXTURE, DIFFUSE), as a driver may set them once for
// good: the cascade ends at the first stage without a texture (or at a DISABLE), so the
// stages after the textured ones cannot replace their result with the plain diffuse colour.
TEST_F(D3D8Stages, CascadeEndsAtTheFirstStageWithoutATexture)
{
    const D3DCOLOR diffuse = 0xFF808080u;
    // Each of the three textures is one flat colour, so the stages may use any coordinates without
    // changing the result.
    IDirect3DTexture8* a = Row({0x804080C0u, 0x804080C0u}); // half transparent
    IDirect3DTexture8* b = Row({0xFFFF8040u, 0xFFFF8040u});
    IDirect3DTexture8* c = Row({0xFF00FF00u, 0xFF00FF00u});
    struct SCase
    {
        const char* what;
        // Borrowed pointers; the test releases the textures once, after the last case.
        IDirect3DTexture8* textures[3]; // stages 0 to 2; the others have none
        DWORD stage1Op;
        bool stagesReadCurrent; // stages 1 and 2 modulate "current" in place of the diffuse colour
        bool blend;             // source alpha over the black background
        D3DCOLOR expected;
    };
    // With a and b, blue is 0xC0 * 0x80 / 0xFF = 0x60 after stage 0, then 0x60 * 0x40 / 0xFF =
    // 0x18. The blended case has alpha 0x80 from the texture, which halves 0x204060 over black to
    // 0x102030. In the last two cases a cascade that wrongly went on to the green stage 2 would
    // lose its red and blue.
    const SCase cases[] = {
        {"no texture: the diffuse colour", {nullptr, nullptr, nullptr}, D3DTOP_MODULATE, false, false, 0x00808080u},
        {"stage 0 textured: texture times diffuse", {a, nullptr, nullptr}, D3DTOP_MODULATE, false, false, 0x00204060u},
        {"stage 0 textured: its alpha too", {a, nullptr, nullptr}, D3DTOP_MODULATE, false, true, 0x00102030u},
        {"stages 0 and 1 textured: both modulate", {a, b, nullptr}, D3DTOP_MODULATE, true, false, 0x00202018u},
        {"stage 1 without a texture ends it before a textured stage 2", {a, nullptr, c}, D3DTOP_MODULATE, true,
         false, 0x00204060u},
        {"stage 1 disabled ends it before a textured stage 2", {a, b, c}, D3DTOP_DISABLE, true, false, 0x00204060u},
    };
    int x = 0;
    for (const SCase& test : cases)
    {
        // Every stage is set again for each case, so nothing carries over from the case before.
        for (DWORD stage = 0; stage < 8; ++stage)
        {
            m_device->SetTexture(stage, stage < 3 ? test.textures[stage] : nullptr);
            m_device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
            m_device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        }
        // Has to follow the loop above, which puts MODULATE on every stage.
        m_device->SetTextureStageState(1, D3DTSS_COLOROP, test.stage1Op);
        if (test.stagesReadCurrent)
        {
            for (DWORD stage : {1u, 2u})
            {
                m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
                m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
            }
        }
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, test.blend ? 1 : 0);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        DrawScreen(ScreenQuad(static_cast<float>(x), 0, static_cast<float>(x + 2), 2, diffuse));
        ExpectNear(BackBufferPixel(x, 0), test.expected, test.what);
        // The opposite corner of the 2 by 2 quad is checked as well.
        ExpectNear(BackBufferPixel(x + 1, 1), test.expected, test.what);
        // A step of three leaves a black column between quads.
        x += 3;
    }
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    for (DWORD stage = 0; stage < 8; ++stage)
        m_device->SetTexture(stage, nullptr);
    c->Release();
    b->Release();
    a->Release();
}

TEST_F(D3D8Stages, AddressModesAndTextureTransform)
{
    const D3DCOLOR red = 0xFFFF0000u, blue = 0xFF0000FFu;
    IDirect3DTexture8* texture = Row({red, blue});
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Eight pixels span u from 0 to 2 over a two-texel texture, so each texel covers two pixels.
    // Pixels 4 to 7 lie past u = 1: wrap repeats RRBB, clamp holds the last texel and mirror runs
    // backwards as BBRR.
    const struct
    {
        DWORD mode;
        const char* expected; // eight pixels, R or B
    } cases[] = {{D3DTADDRESS_WRAP, "RRBBRRBB"}, {D3DTADDRESS_CLAMP, "RRBBBBBB"}, {D3DTADDRESS_MIRROR, "RRBBBBRR"}};
    int y = 0;
    for (const auto& c : cases)
    {
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.mode);
        DrawScreen(ScreenQuad(0, static_cast<float>(y), 8, static_cast<float>(y + 1), 0xFFFFFFFFu, 0, 0, 2, 1));
        std::string seen;
        // The comparison is exact, so a colour mixed from both texels shows up as a question mark
        // in the failure message.
        for (D3DCOLOR pixel : BackBufferPixels(RECT{0, y, 8, y + 1}))
            seen += pixel == red ? 'R' : pixel == blue ? 'B' : '?';
        EXPECT_EQ(seen, c.expected) << "address mode " << c.mode;
        ++y;
    }
    // A texture transform moving u by half the texture: (u, v, 1, 0) times the matrix.
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    D3DMATRIX shift;
    shift.m[0][0] = shift.m[1][1] = shift.m[2][2] = shift.m[3][3] = 1.0f;
    // The offset sits in the third row because the third input component is the 1; the fourth row
    // would be multiplied by 0. The two pixels at u = 0.25 and 0.75 move to 0.75 and 1.25. Wrap
    // takes 1.25 back to 0.25, giving blue then red; the mirror mode left by the loop would have
    // given blue twice.
    shift.m[2][0] = 0.5f;
    m_device->SetTransform(D3DTS_TEXTURE0, &shift);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    DrawScreen(ScreenQuad(0, 8, 2, 9, 0xFFFFFFFFu));
    EXPECT_EQ(BackBufferPixels(RECT{0, 8, 2, 9}), (std::vector<D3DCOLOR>{blue, red}));
    // The matrix stays set, so the unshifted red and blue that follow show that the flag alone
    // switches it off.
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    DrawScreen(ScreenQuad(0, 9, 2, 10, 0xFFFFFFFFu));
    EXPECT_EQ(BackBufferPixels(RECT{0, 9, 2, 10}), (std::vector<D3DCOLOR>{red, blue}));
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// Checks per-pixel rejection, channel masking and flat shading, using vertex colours alone.
TEST_F(D3D8Stages, AlphaTestAndColourWriteMask)
{
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // The alpha test looks at the alpha leaving the stages, so the diffuse alpha has to be passed
    // through as well as the colour.
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    DrawScreen(ScreenQuad(0, 0, 4, 4, 0x7FFF0000u)); // below the reference: dropped
    DrawScreen(ScreenQuad(4, 0, 8, 4, 0x80FF0000u)); // equal: kept
    EXPECT_EQ(BackBufferPixel(1, 1), 0xFF000000u);
    EXPECT_EQ(BackBufferPixel(5, 1), 0xFFFF0000u);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x2 | 0x8); // green and alpha only
    DrawScreen(ScreenQuad(8, 0, 12, 4, 0xFFFFFFFFu));
    // Red and blue keep the 0 of the cleared background, while green and alpha take the white
    // quad's 0xFF.
    EXPECT_EQ(BackBufferPixel(9, 1), 0xFF00FF00u);
    // The triangle below is expected to be blue, which the green and alpha mask would block.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);

    // Flat shading: the first vertex gives the colour.
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    // Three different corner colours tell which vertex was used. OpenGL by default takes the last
    // vertex of a triangle, which would be green here, where Direct3D takes the first, which is
    // blue.
    std::vector<SScreenVertex> triangle = {{11.5f, 7.5f, 0.5f, 1.0f, 0xFF0000FFu, 0, 0},
                                           {19.5f, 7.5f, 0.5f, 1.0f, 0xFFFF0000u, 0, 0},
                                           {11.5f, 15.5f, 0.5f, 1.0f, 0xFF00FF00u, 0, 0}};
    DrawScreen(triangle);
    EXPECT_EQ(BackBufferPixel(13, 9), 0xFF0000FFu);
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
}

// Samples a render target that was never drawn to or cleared, and checks that the draw reads it as
// black and leaves its contents alone.
TEST_F(D3D8Stages, UnusedRenderTargetSampledOnASecondStage)
{
    // The target's texture is first made while the draw is being set up.
    IDirect3DTexture8* red = Row({0xFFFF0000u, 0xFFFF0000u});
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(D3DXCreateTexture(m_device, 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    m_device->SetTexture(0, red);
    m_device->SetTexture(1, target);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    // Stage 1 would by default read coordinate set 1, so it is pointed at the set that stage 0
    // uses.
    m_device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    DrawScreen(ScreenQuad(2, 2, 6, 6, 0xFFFFFFFFu));
    EXPECT_EQ(BackBufferPixel(3, 3), 0xFFFF0000u); // red plus the target's black
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    // All zero, alpha included: the quad covers this position in the back buffer, so red here
    // would mean the draw had landed in the target.
    EXPECT_EQ(ReadD3D8Pixels(surface, RECT{3, 3, 4, 4}), std::vector<D3DCOLOR>{0u}); // untouched
    surface->Release();
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTexture(1, nullptr);
    m_device->SetTexture(0, nullptr);
    target->Release();
    red->Release();
}

// Texture coordinates come from the vertex normals through the stage 0 matrix; the vertices carry
// none of their own. Each triangle has one constant normal, so it should show a single texel.
TEST_F(D3D8Stages, CameraSpaceNormalsGenerateCoordinates)
{
    // 2 × 2 texture: red, green on top; blue, white below.
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const D3DCOLOR top[2] = {0xFFFF0000u, 0xFF00FF00u}, bottom[2] = {0xFF0000FFu, 0xFFFFFFFFu};
    std::memcpy(locked.pBits, top, 8);
    // The second row starts one pitch further on, which may be more than the 8 bytes of texels in
    // a row.
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + locked.Pitch, bottom, 8);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The sphere-map matrix a driver sets: u = x / 2 + 1/2, v = -y / 2 + 1/2.
    D3DMATRIX sphere;
    sphere.m[0][0] = 0.5f, sphere.m[1][1] = -0.5f, sphere.m[2][2] = 1.0f;
    // The offsets go in the fourth row here, unlike the third row used for two-component
    // coordinates, since a generated normal has three components followed by 1.
    sphere.m[3][0] = 0.5f, sphere.m[3][1] = 0.5f, sphere.m[3][3] = 1.0f;
    m_device->SetTransform(D3DTS_TEXTURE0, &sphere);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    D3DMATRIX projection;
    // Maps x from 0..32 to -1..1 and y from 0..16 to 1..-1, so positions can be given in back
    // buffer pixels with y downwards. The divisors must match the size opened in SetUp.
    projection.m[0][0] = 2.0f / 32.0f, projection.m[1][1] = -2.0f / 16.0f, projection.m[2][2] = 1.0f;
    projection.m[3][0] = -1.0f, projection.m[3][1] = 1.0f, projection.m[3][3] = 1.0f;
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    struct SVertex
    {
        // The order must match the vertex format below: position first, then normal, with
        // sizeof(SVertex) as the stride.
        float x, y, z, nx, ny, nz;
    };
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
    // A right triangle with legs of 8 pixels, moved by half a pixel because Direct3D 8 puts pixel
    // centres at whole coordinates.
    auto triangle = [](float x, float nx, float ny) {
        return std::vector<SVertex>{{x - 0.5f, -0.5f, 0.5f, nx, ny, -0.64f},
                                    {x + 7.5f, -0.5f, 0.5f, nx, ny, -0.64f},
                                    {x - 0.5f, 7.5f, 0.5f, nx, ny, -0.64f}};
    };
    // In Direct3D 8 a vertex format code passed here selects the fixed-function pipeline.
    m_device->SetVertexShader(fvf);
    // The first normal gives u = -0.3 + 0.5 = 0.2 and v = -0.24 + 0.5 = 0.26, in the top-left
    // texel. The second gives 0.8 and 0.74, in the bottom-right one. Both normals have unit
    // length, so normalising would not move them.
    for (const auto& [x, nx, ny] : {std::tuple{0.0f, -0.6f, 0.48f}, std::tuple{16.0f, 0.6f, -0.48f}})
    {
        IDirect3DVertexBuffer8* buffer = Buffer(triangle(x, nx, ny), fvf);
        m_device->SetStreamSource(0, buffer, sizeof(SVertex));
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        // The stream lets go of the buffer before the test releases it.
        m_device->SetStreamSource(0, nullptr, 0);
        buffer->Release();
    }
    EXPECT_EQ(BackBufferPixel(1, 1), 0xFFFF0000u);  // normal up-left: top-left texel
    EXPECT_EQ(BackBufferPixel(17, 1), 0xFFFFFFFFu); // normal down-right: bottom-right texel
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

} // namespace
} // namespace D3D8Tests
