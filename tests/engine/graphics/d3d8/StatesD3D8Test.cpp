// State and draw operations of the Direct3D 8 driver on the null backend.
#include <array>
#include <cmath>
#include <cstring>

#include "tests/engine/graphics/d3d8/D3D8DriverFixture.h"

using namespace D3D8DriverTest;
using namespace Platform;

using StatesD3D8 = D3D8DriverFixture;

namespace {

// Asks the device itself, not the driver's cache, so the tests see what really arrived. If the
// query fails, the odd start value stays and the comparison fails instead of passing on a chance
// zero.
DWORD RenderState(IDirect3DDevice8* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0xDEADBEEF;
    device->GetRenderState(state, &value);
    return value;
}

// Same idea as RenderState for a texture stage: a failed query leaves the start value, which
// matches none of the expected ones.
DWORD StageState(IDirect3DDevice8* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type)
{
    DWORD value = 0xDEADBEEF;
    device->GetTextureStageState(stage, type, &value);
    return value;
}

} // namespace

// Quads are drawn as indexed triangles, 2048 at a time: 8192 vertices and 4096 triangles per draw.
// Of 5000 quads two full chunks take 4096, and the last 904 give 3616 vertices and 1808 triangles.
// The same indices serve each chunk because only the base vertex moves: 0, 8192, 16384.
TEST_F(StatesD3D8, QuadsDrawInChunksOfTheSharedIndexBuffer)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CVertexBuffer> vertices;
    m_driver->CreateVertexBuffer(vertices, 5000 * 4, 24, kVertexFormat2D, true);
    ASSERT_TRUE(m_driver->gBeginScene());
    ClearCalls();
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, vertices, 0, 5000, nullptr);
    std::vector<std::string> draws;
    std::vector<std::string> indices;
    for (const std::string& call : Calls())
    {
        if (call.rfind("DrawIndexedPrimitive", 0) == 0)
            draws.push_back(call);
        if (call.rfind("SetIndices", 0) == 0)
            indices.push_back(call);
    }
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], "DrawIndexedPrimitive(4, 0, 8192, 0, 4096, base 0)");
    EXPECT_EQ(draws[1], "DrawIndexedPrimitive(4, 0, 8192, 0, 4096, base 8192)");
    EXPECT_EQ(draws[2], "DrawIndexedPrimitive(4, 0, 3616, 0, 1808, base 16384)");
    // In Direct3D 8 the base vertex is an argument of SetIndices and not of the draw call, so each
    // chunk needs its own SetIndices even though the index buffer stays the same.
    ASSERT_EQ(indices.size(), 3u);
    EXPECT_NE(indices[2].find("base 16384"), std::string::npos);

    // Triangles start at a triangle number; lines at a line number.
    ClearCalls();
    m_driver->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, vertices, 2, 3, nullptr);
    m_driver->DrawPrimitive(PRIMITIVE_LINE_LIST, vertices, 3, 1, nullptr);
    EXPECT_EQ(CountCalls("DrawPrimitive(4, 6, 3)"), 1u);
    EXPECT_EQ(CountCalls("DrawPrimitive(2, 6, 1)"), 1u);
}

// Requests made on the cache are held until a draw, which sends only those that differ from what
// the device already has. A device reset puts the states back to their defaults, so the cache has
// to forget what it sent.
TEST_F(StatesD3D8, StateCacheReachesTheDeviceOnlyOnChange)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CVertexBuffer> vertices;
    m_driver->CreateVertexBuffer(vertices, 4, 24, kVertexFormat2D, true);
    CRenderStateCache& cache = m_driver->GetStateCache();
    cache.EnableState(SWITCH_ALPHA_BLEND);
    cache.SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
    ClearCalls();
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, vertices, 0, 1, nullptr);
    // State 27 is the alpha blend switch, 19 the source factor (5 is source alpha) and 20 the
    // destination factor (2 is one).
    EXPECT_EQ(CountCalls("SetRenderState(27, 1)"), 1u);
    EXPECT_EQ(CountCalls("SetRenderState(19, 5)"), 1u);
    EXPECT_EQ(CountCalls("SetRenderState(20, 2)"), 1u);
    ClearCalls();
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, vertices, 0, 1, nullptr);
    EXPECT_EQ(CountCalls("SetRenderState"), 0u) << "nothing changed";
    // After a reset everything requested is applied again.
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode()));
    // Clearing the list after the mode change means that only calls made by the next draw are
    // counted: that draw has to bring the states back.
    ClearCalls();
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, vertices, 0, 1, nullptr);
    EXPECT_EQ(CountCalls("SetRenderState(27, 1)"), 1u);
    EXPECT_EQ(CountCalls("SetRenderState(19, 5)"), 1u);
}

// These driver methods act on the device at once, without a draw in between, so each call can be
// checked by reading the state back.
TEST_F(StatesD3D8, SwitchesBlendAndRasterStates)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    IDirect3DDevice8* device = m_driver->GetD3DDevice();
    m_driver->gSwitch(SWITCH_DEPTH_TEST, true);
    EXPECT_EQ(RenderState(device, D3DRS_ZENABLE), 1u);
    m_driver->gSwitch(SWITCH_COLOR_MATERIAL, false);
    EXPECT_EQ(RenderState(device, D3DRS_COLORVERTEX), 0u);
    // A switch number without a meaning must leave the device alone and write one log line naming
    // the number.
    for (int32_t undefined : {0, 5, 7, 8, 10, 11})
    {
        ClearCalls();
        m_driver->gSwitch(undefined, true);
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(m_log->Count("CGraphics_D3D8::gSwitch(" + std::to_string(undefined) + ") : Undefined value"), 1u);
    }
    // Both factors start as ZERO with an empty mask. The next call passes ONE as source together
    // with the keep mask, so ZERO must remain while the destination still changes.
    m_driver->SetBlendFunc(BLEND_ZERO, BLEND_ZERO, 0);
    m_driver->SetBlendFunc(BLEND_ONE, BLEND_SRC_COLOR, BLEND_KEEP_SOURCE);
    EXPECT_EQ(RenderState(device, D3DRS_SRCBLEND), D3DBLEND_ZERO) << "mask 1 keeps the source";
    EXPECT_EQ(RenderState(device, D3DRS_DESTBLEND), D3DBLEND_SRCCOLOR);
    m_driver->SetAlphaFunc(COMPARE_GREATER, 1.0f);
    EXPECT_EQ(RenderState(device, D3DRS_ALPHAREF), 255u);
    m_driver->SetAlphaFunc(COMPARE_LESS_EQUAL, 0.5f);
    // The reference value is cut, not rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(RenderState(device, D3DRS_ALPHAREF), 127u);
    EXPECT_EQ(RenderState(device, D3DRS_ALPHAFUNC), D3DCMP_LESSEQUAL);
    // The arguments come in the order stencil fails, depth fails, both pass. Three different
    // operations are used so that a swapped pair would be noticed.
    m_driver->SetStencilOp(STENCIL_INCR_SAT, STENCIL_REPLACE, STENCIL_DECR);
    EXPECT_EQ(RenderState(device, D3DRS_STENCILFAIL), D3DSTENCILOP_INCRSAT);
    EXPECT_EQ(RenderState(device, D3DRS_STENCILZFAIL), D3DSTENCILOP_REPLACE);
    EXPECT_EQ(RenderState(device, D3DRS_STENCILPASS), D3DSTENCILOP_DECR);
    m_driver->SetColorMask(true, false, true, false);
    // The mask has one bit per channel: red 1, green 2, blue 4, alpha 8. Red and blue together
    // give 5.
    EXPECT_EQ(RenderState(device, D3DRS_COLORWRITEENABLE), 5u);
    m_driver->SetCullMode(CULL_CW);
    EXPECT_EQ(RenderState(device, D3DRS_CULLMODE), D3DCULL_CW);
    m_driver->SetAmbientLight(1.0f, 0.5f, 0.0f, 0.25f);
    // The alpha passed in (0.25) is not used and the top byte is FF. Green 0.5 is cut to 7F.
    EXPECT_EQ(RenderState(device, D3DRS_AMBIENT), 0xFFFF7F00u);
    m_driver->SetColorMaterial(COLOR_MATERIAL_DIFFUSE);
    // Only the diffuse part takes the vertex colour; the ambient part must go on reading from the
    // material.
    EXPECT_EQ(RenderState(device, D3DRS_DIFFUSEMATERIALSOURCE), D3DMCS_COLOR1);
    EXPECT_EQ(RenderState(device, D3DRS_AMBIENTMATERIALSOURCE), D3DMCS_MATERIAL);
}

// One light structure is reused and changed step by step, so each SetLight call also carries the
// fields set for the earlier ones.
TEST_F(StatesD3D8, LightsFogAndStageOperations)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    IDirect3DDevice8* device = m_driver->GetD3DDevice();
    SLight light;
    // A light left at its defaults has a cone that covers everything and therefore becomes a point
    // light.
    m_driver->SetLight(0, light);
    D3DLIGHT8 d;
    ASSERT_TRUE(SUCCEEDED(device->GetLight(0, &d)));
    EXPECT_EQ(d.Type, D3DLIGHT_POINT) << "outer half-angle exactly pi";
    EXPECT_EQ(d.Range, 1000000.0f);
    light.spotCutoff = 0.5f;
    light.innerCone = 0.25f;
    m_driver->SetLight(1, light);
    ASSERT_TRUE(SUCCEEDED(device->GetLight(1, &d)));
    EXPECT_EQ(d.Type, D3DLIGHT_SPOT);
    // The engine stores half-angles while Direct3D expects the full cone, so both double: 0.5
    // becomes a Phi of 1.0 and 0.25 a Theta of 0.5.
    EXPECT_FLOAT_EQ(d.Phi, 1.0f);
    EXPECT_FLOAT_EQ(d.Theta, 0.5f);
    BOOL enabled = 0;
    // SetLight also switches the light on; no separate call is made here.
    device->GetLightEnable(1, &enabled);
    EXPECT_TRUE(enabled);
    // The spot angles are still set from the previous light, so this also shows that the
    // directional flag is looked at before the cone.
    light.directional = 1;
    m_driver->SetLight(2, light);
    device->GetLight(2, &d);
    EXPECT_EQ(d.Type, D3DLIGHT_DIRECTIONAL);

    SFog fog;
    fog.mode = FOG_EXP2;
    fog.color = SColor4{1.0f, 0.0f, 0.5f, 1.0f};
    fog.start = 2.0f;
    m_driver->SetFog(fog);
    EXPECT_EQ(RenderState(device, D3DRS_FOGVERTEXMODE), D3DFOG_EXP2);
    // Alpha is dropped for fog, so the top byte is 0 although 1.0 was given. Blue 0.5 is cut to
    // 7F.
    EXPECT_EQ(RenderState(device, D3DRS_FOGCOLOR), 0x00FF007Fu);
    float start = 0.0f;
    // The device keeps the fog start as the bit pattern of a float inside a DWORD. Copying the
    // bytes recovers 2.0, whereas a numeric conversion would give a huge number.
    DWORD word = RenderState(device, D3DRS_FOGSTART);
    std::memcpy(&start, &word, 4);
    EXPECT_EQ(start, 2.0f);

    // A constant colour argument sets the texture factor.
    m_driver->SetTextureStageOp(1, STAGEOP_MODULATE, STAGE_COLOR, STAGEARG_CONSTANT, SColor4{1.0f, 0.5f, 0.0f, 0.2f},
                                STAGEARG_DIFFUSE, SColor4{});
    EXPECT_EQ(StageState(device, 1, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(StageState(device, 1, D3DTSS_COLORARG1), D3DTA_TFACTOR);
    EXPECT_EQ(StageState(device, 1, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    // For a colour operation the constant's alpha (0.2) is ignored and FF is written. Green 0.5 is
    // rounded up to 80 here, unlike the 7F of the ambient and fog colours, so the conversions
    // cannot be exchanged for one another.
    EXPECT_EQ(RenderState(device, D3DRS_TEXTUREFACTOR), 0xFFFF8000u);
    m_driver->SetTextureStageOp(0, STAGEOP_SELECT_ARG1_TOO, STAGE_ALPHA, STAGEARG_CONSTANT,
                                SColor4{0.5f, 0.0f, 0.0f, 0.0f}, STAGEARG_TEXTURE, SColor4{});
    EXPECT_EQ(StageState(device, 0, D3DTSS_ALPHAOP), D3DTOP_SELECTARG1);
    // For an alpha operation the value comes from the first component of the constant, so 0.5
    // there becomes an alpha of 80. The device has a single texture factor: this call, though made
    // for stage 0, replaced the one set for stage 1.
    EXPECT_EQ(RenderState(device, D3DRS_TEXTUREFACTOR), 0x80000000u);

    m_driver->SetTexCoordGen(2, TEXGEN_SPHERE_MAP);
    EXPECT_EQ(StageState(device, 2, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    // The generated reflection vector goes through the texture matrix, and two of the resulting
    // coordinates are used for the lookup.
    EXPECT_EQ(StageState(device, 2, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_COUNT2);
    Geometry::CMatrix34 identity;
    m_driver->SetTextureMatrix(3, identity);
    // An identity matrix changes nothing, so the driver turns the stage's transform off instead of
    // loading it.
    EXPECT_EQ(StageState(device, 3, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_DISABLE);
    Geometry::CMatrix34 shift;
    shift.m[0][3] = 0.25f;
    m_driver->SetTextureMatrix(3, shift);
    EXPECT_EQ(StageState(device, 3, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_COUNT3);
    D3DMATRIX texture;
    device->GetTransform(D3DTS_TEXTURE0 + 3, &texture);
    // For a two-component coordinate Direct3D supplies the 1 in the third place, so the
    // translation must sit in row index 2. A plain transposition would put it in row 3, where it
    // would have no effect.
    EXPECT_EQ(texture.m[2][0], 0.25f) << "the u translation lands in the third row after transposition";
}

// Binding a texture puts its stage's filters back to nearest, but by two routes: stage 1 is
// written to the device directly, while stage 0 goes through the state cache and changes only when
// the cache is applied.
TEST_F(StatesD3D8, BoundTexturesResetFilteringToNearest)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    IDirect3DDevice8* device = m_driver->GetD3DDevice();
    ref_ptr<CHardwareTexture> hardware = MakeTexture(MakeBitmap(16, 16, 0xFFFFFFFFu));
    ref_ptr<CTextureHandle> handle = new CTextureHandle(nullptr, hardware.Get());
    // Linear is set first so that the change to nearest can be seen at all.
    m_driver->SetTextureFilter(1, FILTER_LINEAR, FILTER_LINEAR, FILTER_LINEAR, 0);
    m_driver->SetTexture(1, handle);
    EXPECT_EQ(StageState(device, 1, D3DTSS_MAGFILTER), D3DTEXF_POINT) << "stage 1 at once";
    EXPECT_EQ(StageState(device, 1, D3DTSS_MIPFILTER), D3DTEXF_NONE);
    m_driver->SetTextureFilter(0, FILTER_LINEAR, FILTER_LINEAR, FILTER_LINEAR, 0);
    // The cache is told about linear as well and applied, so that it agrees with the device before
    // the texture is bound.
    m_driver->GetStateCache().RequestFilters(FILTER_LINEAR, FILTER_LINEAR, FILTER_LINEAR);
    m_driver->GetStateCache().ApplyStates(false);
    m_driver->SetTexture(0, handle);
    EXPECT_EQ(StageState(device, 0, D3DTSS_MAGFILTER), D3DTEXF_LINEAR) << "stage 0 waits for the next draw";
    m_driver->GetStateCache().ApplyStates(true);
    EXPECT_EQ(StageState(device, 0, D3DTSS_MAGFILTER), D3DTEXF_POINT);
    ClearCalls();
    // Unbinding must produce this one call and nothing else, in particular no filter change.
    m_driver->SetTexture(0, nullptr);
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetTexture(0, none)"});
}

// Direct3D 8 places pixel centres on whole coordinates, so the projection is moved by half a
// pixel. Clip space is 2 units wide, which makes half a pixel 1/640 across and 1/480 down, the
// latter with the opposite sign because y points up in clip space.
TEST_F(StatesD3D8, ProjectionCarriesTheHalfPixelAndDepthRow)
{
    m_app.m_screenOrientation = 0;
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    m_driver->SetOrtho2D(640.0f, 480.0f, -1.0f, 1.0f);
    Geometry::CMatrix44 p;
    m_driver->GetProjectionMatrix(p);
    // Pixel (0, 0) maps half a pixel up and left of the clip corner.
    auto map = [&](float x, float y, float z) {
        // Multiplies the matrix by a column vector, so translations are in column 3, and then
        // divides by w as the device does.
        float out[4];
        for (int i = 0; i < 4; ++i)
            out[i] = p.m[i][0] * x + p.m[i][1] * y + p.m[i][2] * z + p.m[i][3];
        return std::array<float, 4>{out[0] / out[3], out[1] / out[3], out[2] / out[3], out[3]};
    };
    auto corner = map(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(corner[0], -1.0f - 1.0f / 640.0f, 1e-6);
    EXPECT_NEAR(corner[1], 1.0f + 1.0f / 480.0f, 1e-6);
    auto farCorner = map(640.0f, 480.0f, 0.0f);
    EXPECT_NEAR(farCorner[0], 1.0f - 1.0f / 640.0f, 1e-5);
    EXPECT_NEAR(farCorner[1], -1.0f + 1.0f / 480.0f, 1e-5);
    // Depth: the ortho box maps z = 1 to -1 and z = -1 to 1; the driver turns that into 0...1.
    EXPECT_NEAR(map(0.0f, 0.0f, 1.0f)[2], 0.0f, 1e-6);
    // The original depth d in -1...1 becomes (d + 1) / 2: z = -1 has d = 1 and ends at 1, z = 1
    // has d = -1 and ends at 0.
    EXPECT_NEAR(map(0.0f, 0.0f, -1.0f)[2], 1.0f, 1e-6);
}

TEST_F(StatesD3D8, ClearViewportAndPresent)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    m_driver->m_clearColor = SColor4{1.0f, 0.0f, 0.0f, 1.0f};
    ClearCalls();
    m_driver->gClear(0);
    EXPECT_TRUE(Calls().empty()) << "no bits: nothing";
    m_driver->gClear(CLEAR_COLOR | 8);
    ASSERT_EQ(Calls().size(), 1u);
    // Of CLEAR_COLOR | 8 only flag 1 reaches the device. Depth 1 and stencil 0 are passed along
    // even though neither is cleared.
    EXPECT_EQ(Calls()[0], "Clear(0 rects, flags 1, colour 0xffff0000, z 1, stencil 0)") << "bits above 2 dropped";
    try
    {
        m_driver->gClear(CLEAR_DEPTH); // this mode has no depth buffer: the layer refuses
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        // A Clear that the device refuses is turned into an exception with a fixed text and not
        // ignored.
        EXPECT_STREQ(e.what(), "CGraphics_D3D8::gClear(...) : FAILED");
    }

    m_driver->gSetViewport(0, 0, 320, 240);
    D3DVIEWPORT8 viewport;
    m_driver->GetD3DDevice()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 320u);
    EXPECT_EQ(viewport.MaxZ, 1.0f);

    // gFlipBuffers presents only after gEndScene.
    m_driver->m_sceneEnded = 0;
    // The flag is cleared by hand to stand for a frame that has not been finished, and the flip
    // must then do nothing.
    ClearCalls();
    m_driver->gFlipBuffers();
    EXPECT_EQ(CountCalls("Present"), 0u);
    ASSERT_TRUE(m_driver->gBeginScene());
    // Ending the scene is what permits the next flip, so begin, end and flip have to come in this
    // order for a frame to be shown.
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    EXPECT_EQ(CountCalls("Present"), 1u);
}

TEST_F(StatesD3D8, ProjectionOnARenderTargetAndPerspective)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CTextureFormat> format = m_driver->GetTextureFormat(m_driver->ChooseTextureFormat(DefaultPixelFormat, 32, 8));
    ref_ptr<CRenderTarget> target;
    m_driver->CreateRenderTarget(target, 200, 100, format.Get());
    m_driver->SetRenderTarget(target);
    D3DVIEWPORT8 viewport;
    m_driver->GetD3DDevice()->GetViewport(&viewport);
    // Binding a target sets the viewport to its 200 x 100 without a separate gSetViewport call;
    // binding the screen below brings back 640.
    EXPECT_EQ(viewport.Width, 200u) << "a target's own size";
    m_driver->SetOrtho2D(200.0f, 100.0f, -1.0f, 1.0f);
    Geometry::CMatrix44 p;
    m_driver->GetProjectionMatrix(p);
    // Offset of half a pixel of the target: -1/width, +1/height.
    EXPECT_NEAR(p.m[0][3], -1.0f - 1.0f / 200.0f, 1e-6);
    // With an orthographic projection w is 1, so column 3 is directly the clip position of pixel
    // (0, 0). The half pixel must be measured with the target's size, not the screen's.
    EXPECT_NEAR(p.m[1][3], 1.0f + 1.0f / 100.0f, 1e-6);

    ref_ptr<CRenderTarget> screen;
    m_driver->GetDefaultRenderTarget(screen);
    m_driver->SetRenderTarget(screen);
    m_driver->GetD3DDevice()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 640u) << "the full viewport again";
    m_driver->SetPerspective(2.0f, 2.0f, 1.0f, 10.0f);
    m_driver->GetProjectionMatrix(p);
    // A point on the near plane maps to depth 0, one on the far plane to depth 1.
    auto depth = [&](float z) {
        // With x and y at zero only columns 2 and 3 count. The viewer looks along negative z, so
        // the near plane at distance 1 is z = -1 and the far plane is z = -10.
        const float clipZ = p.m[2][2] * z + p.m[2][3];
        const float clipW = p.m[3][2] * z + p.m[3][3];
        return clipZ / clipW;
    };
    EXPECT_NEAR(depth(-1.0f), 0.0f, 1e-5);
    EXPECT_NEAR(depth(-10.0f), 1.0f, 1e-5);
    // This entry makes w equal to -z, so points in front of the viewer have a positive w. Depth
    // then works out as 10/9 * (-z - 1) / -z, giving 0 at z = -1 and 1 at z = -10.
    EXPECT_EQ(p.m[3][2], -1.0f);
}

// A plain TEST without the fixture is enough, because these translations are free functions that
// need neither driver nor device.
TEST(D3D8Translations, EnumerationTables)
{
    EXPECT_EQ(D3D8VertexFormat(kVertexFormat2D), D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(D3D8VertexFormat(VERTEX_POSITION | VERTEX_RHW), D3DFVF_XYZRHW) << "pre-transformed wins";
    EXPECT_EQ(D3D8VertexFormat(VERTEX_POSITION | VERTEX_NORMAL | VERTEX_SPECULAR | VERTEX_TEX2),
              D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_SPECULAR | D3DFVF_TEX2);
    EXPECT_EQ(D3D8VertexFormat(VERTEX_POSITION | VERTEX_TEX4), D3DFVF_XYZ | D3DFVF_TEX4);

    // The engine's comparison codes start at 1, so entry 0 is only a filler that lets the code
    // serve as the index. The two orders differ, for example at 3 and 4, so the code cannot be
    // passed on unchanged.
    const DWORD compare[] = {0, D3DCMP_NEVER, D3DCMP_LESS, D3DCMP_LESSEQUAL, D3DCMP_EQUAL,
                             D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
    for (int32_t f = 1; f <= 8; ++f)
        EXPECT_EQ(D3D8CompareFunc(f), compare[f]) << f;

    EXPECT_EQ(D3D8SourceBlend(BLEND_DEST_COLOR), D3DBLEND_DESTCOLOR);
    EXPECT_EQ(D3D8SourceBlend(BLEND_SRC_ALPHA_SAT), D3DBLEND_SRCALPHASAT);
    // The allowed factors depend on the side: source colour is accepted only as a destination
    // factor and destination colour only as a source factor. The wrong side yields 0.
    EXPECT_EQ(D3D8SourceBlend(BLEND_SRC_COLOR), 0u) << "not a source factor";
    EXPECT_EQ(D3D8DestBlend(BLEND_SRC_COLOR), D3DBLEND_SRCCOLOR);
    EXPECT_EQ(D3D8DestBlend(BLEND_INV_SRC_COLOR), D3DBLEND_INVSRCCOLOR);
    EXPECT_EQ(D3D8DestBlend(BLEND_DEST_COLOR), 0u) << "not a destination factor";

    EXPECT_EQ(D3D8StencilOp(STENCIL_INCR_SAT), D3DSTENCILOP_INCRSAT);
    EXPECT_EQ(D3D8StencilOp(STENCIL_REPLACE), D3DSTENCILOP_REPLACE);
    EXPECT_EQ(D3D8StencilOp(42), 42u) << "outside 1..8 passed on";

    EXPECT_EQ(D3D8StageOp(STAGEOP_SELECT_ARG1_TOO), D3DTOP_SELECTARG1);
    EXPECT_EQ(D3D8StageOp(STAGEOP_BLEND_CURRENT_ALPHA), D3DTOP_BLENDCURRENTALPHA);
    EXPECT_EQ(D3D8StageOp(STAGEOP_DOT3), D3DTOP_DOTPRODUCT3);
    EXPECT_EQ(D3D8StageArg(STAGEARG_CONSTANT), D3DTA_TFACTOR);
    EXPECT_EQ(D3D8StageArg(STAGEARG_DIFFUSE), D3DTA_DIFFUSE);

    // Direct3D 8 has no quad primitive, so quads become a triangle list. This fits the indexed
    // draws with two triangles per quad.
    EXPECT_EQ(D3D8PrimitiveType(PRIMITIVE_QUAD_LIST), D3DPT_TRIANGLELIST);
    EXPECT_EQ(D3D8PrimitiveType(PRIMITIVE_TRIANGLE_FAN), D3DPT_TRIANGLEFAN);
    EXPECT_EQ(D3D8ColorByte(1.0f), 255u);
    // The product 127.5 is cut to 127, and values below the range are clamped to 0 instead of
    // wrapping around.
    EXPECT_EQ(D3D8ColorByte(0.5f), 127u);
    EXPECT_EQ(D3D8ColorByte(-3.0f), 0u);
}

TEST_F(StatesD3D8, EndOfSceneDrawsLetterboxBarsOnlyWhenLetterboxed)
{
    // 640 x 512 (5:4) on a 4:3 display of 1024 x 768: bars left and right.
    ASSERT_TRUE(CreateDriver(FullscreenMode(640, 512, 32)));
    // 640 / 512 is 1.25 and the display's ratio is 1.33, so the picture is too narrow to fill the
    // screen. The flag is checked first because the rest of the test depends on it.
    ASSERT_EQ(m_driver->GetCurrentMode().letterboxed, 1);
    ASSERT_TRUE(m_driver->gBeginScene());
    ClearCalls();
    m_driver->gEndScene();
    EXPECT_GE(CountCalls("DrawIndexedPrimitive"), 1u) << "the bars are drawn";
    // The bars are draw calls themselves, so gEndScene has to issue them before it closes the
    // scene on the device.
    EXPECT_EQ(Calls().back(), "EndScene");

    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode()));
    ASSERT_TRUE(m_driver->gBeginScene());
    ClearCalls();
    m_driver->gEndScene();
    EXPECT_EQ(CountCalls("DrawIndexedPrimitive"), 0u) << "windowed: no bars";
}
