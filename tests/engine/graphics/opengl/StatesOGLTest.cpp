// State, matrix, texture and draw operations of the OpenGL driver, checked against the
// OpenGL state they leave and the pixels they draw.
#include <cstring>

#include "engine/graphics/Projection.h"
#include "tests/engine/graphics/opengl/OGLDriverFixture.h"

using namespace OGLDriverTest;
using namespace Platform;

namespace {

// Gives each test a running windowed driver. The tests call the driver, then query OpenGL
// directly, which works because the driver's context is the current one on this thread.
class StatesOGL : public OGLDriverFixture
{
protected:
    void SetUp() override
    {
        OGLDriverFixture::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to use
        // a driver that did not start.
        ASSERT_TRUE(CreateDriver(WindowedMode()));
    }

    // A failed glGet writes nothing, so the value stays at -1, which equals none of the constants
    // the tests expect.
    GLint Integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    // Reads the texture bound to the active unit, so the answer depends on which unit the last
    // driver call left active.
    GLint BoundParameter(GLenum parameter)
    {
        GLint value = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    }
};

} // namespace

// The engine counts primitives, OpenGL counts vertices. In a list both start and count are
// multiplied by the vertices per primitive: triangles from 2, 3 of them, become first 6 and 9
// vertices. In a strip or fan the start is already a vertex and the count grows by a constant: 3
// strip triangles need 3 + 2 = 5 vertices, 3 strip lines need 3 + 1 = 4.
TEST(OGLTranslations, PrimitivesInVertices)
{
    struct SCase
    {
        int32_t type, start, count;
        GLenum mode;
        int32_t first, vertices;
    } cases[] = {
        {PRIMITIVE_POINT_LIST, 3, 5, GL_POINTS, 3, 5},
        {PRIMITIVE_LINE_LIST, 2, 3, GL_LINES, 4, 6},
        {PRIMITIVE_LINE_STRIP, 1, 3, GL_LINE_STRIP, 1, 4},
        {PRIMITIVE_TRIANGLE_LIST, 2, 3, GL_TRIANGLES, 6, 9},
        {PRIMITIVE_TRIANGLE_STRIP, 2, 3, GL_TRIANGLE_STRIP, 2, 5},
        {PRIMITIVE_TRIANGLE_FAN, 0, 4, GL_TRIANGLE_FAN, 0, 6},
        {PRIMITIVE_QUAD_LIST, 1, 10, GL_QUADS, 4, 40},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        const SGLPrimitive primitive = OGLPrimitive(c.type, c.start, c.count);
        EXPECT_EQ(primitive.mode, c.mode);
        EXPECT_EQ(primitive.first, c.first);
        EXPECT_EQ(primitive.count, c.vertices);
    }
    EXPECT_EQ(OGLPrimitive(8, 0, 1).mode, 0u) << "an unknown type draws nothing";
}

TEST(OGLTranslations, EnumerationsAndValuesPassedOn)
{
    // The engine's values run from 1 in this order, which is not OpenGL's own: 3 is GL_LEQUAL and
    // 4 is GL_EQUAL, while OpenGL numbers GL_EQUAL first. Adding an offset would therefore swap
    // the two.
    const GLenum compare[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(OGLCompareFunc(i + 1), compare[i]);
    // 0x207 is GL_ALWAYS itself, so a value that is already OpenGL's comes through intact.
    EXPECT_EQ(OGLCompareFunc(0x207), 0x207u) << "outside 1..8: unchanged";

    // Source and destination factors share one numbering but are translated by separate functions,
    // as some factors belong to one side: 3, 4 and 9 are tried as sources, 10 and 11 as
    // destinations. A shared one such as 6 gives GL_ONE_MINUS_SRC_ALPHA on both sides.
    const GLenum source[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                             GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(OGLSourceBlend(i + 1), source[i]);
    EXPECT_EQ(OGLSourceBlend(10), 10u) << "a destination-only factor passes unchanged";
    EXPECT_EQ(OGLDestBlend(10), GLenum(GL_SRC_COLOR));
    EXPECT_EQ(OGLDestBlend(11), GLenum(GL_ONE_MINUS_SRC_COLOR));
    EXPECT_EQ(OGLDestBlend(6), GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(OGLDestBlend(3), 3u) << "a source-only factor passes unchanged";

    EXPECT_EQ(OGLAddressMode(ADDRESS_WRAP), GLenum(GL_REPEAT));
    EXPECT_EQ(OGLAddressMode(ADDRESS_CLAMP), GLenum(GL_CLAMP));
    EXPECT_EQ(OGLAddressMode(ADDRESS_MIRROR), GLenum(GL_CLAMP)) << "no mirroring: clamped";

    // Two kinds of increment and decrement exist: 3 and 5 stop at the ends of the range, 7 and 8
    // wrap around.
    const GLenum stencil[] = {GL_KEEP, GL_ZERO, GL_INCR, GL_REPLACE, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(OGLStencilOp(i + 1), stencil[i]);
}

// OpenGL packs minification and mipmapping into one value. In these cases the word before MIPMAP
// follows min, and the word after it follows mag, not mip: 1/2/2 gives NEAREST_MIPMAP_LINEAR and
// 3/1/3 gives LINEAR_MIPMAP_NEAREST. A mip of 1 leaves mipmaps out. An unknown min or mip (7 or 9
// here) falls back to plain GL_NEAREST for minification, while magnification is still translated
// from mag.
TEST(OGLTranslations, TextureFilters)
{
    struct SCase
    {
        int32_t min, mag, mip;
        GLint glMin, glMag;
    } cases[] = {
        {1, 1, 1, GL_NEAREST, GL_NEAREST},
        {2, 3, 1, GL_LINEAR, GL_LINEAR},
        {1, 1, 2, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {1, 2, 2, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR},
        {3, 1, 3, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},
        {2, 2, 2, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {7, 2, 2, GL_NEAREST, GL_LINEAR},
        {2, 2, 9, GL_NEAREST, GL_NEAREST},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << "/" << c.mag << "/" << c.mip);
        GLint glMin = 0, glMag = 0;
        OGLTextureFilters(c.min, c.mag, c.mip, glMin, glMag);
        EXPECT_EQ(glMin, c.glMin);
        EXPECT_EQ(glMag, c.glMag);
    }
}

TEST_F(StatesOGL, SwitchesReachOpenGL)
{
    struct SCase
    {
        int32_t state;
        GLenum capability;
    } cases[] = {{SWITCH_DEPTH_TEST, GL_DEPTH_TEST}, {SWITCH_ALPHA_BLEND, GL_BLEND},      {SWITCH_LIGHTING, GL_LIGHTING},
                 {SWITCH_FOG, GL_FOG},               {SWITCH_NORMALIZE, GL_NORMALIZE},  {SWITCH_STENCIL_TEST, GL_STENCIL_TEST},
                 {SWITCH_COLOR_MATERIAL, GL_COLOR_MATERIAL}, {SWITCH_ALPHA_TEST, GL_ALPHA_TEST}, {SWITCH_DITHER, GL_DITHER}};
    // Each capability is switched both ways, since a new context does not start with everything
    // off: GL_DITHER is enabled by default, so checking only the first half would pass without any
    // call.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        m_driver->gSwitch(c.state, true);
        EXPECT_TRUE(glIsEnabled(c.capability));
        m_driver->gSwitch(c.state, false);
        EXPECT_FALSE(glIsEnabled(c.capability));
    }
    // Depth writing is a mask in OpenGL and not a capability, so glIsEnabled cannot show it and it
    // is tested apart from the table.
    m_driver->gSwitch(SWITCH_DEPTH_WRITE, false);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    m_driver->gSwitch(SWITCH_DEPTH_WRITE, true);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    m_driver->gSwitch(SWITCH_NONE_5, true); // nothing to switch, nothing logged
    // The count covers the log of the whole test, so it also shows that none of the switches in
    // the table was reported as undefined.
    EXPECT_EQ(m_log->Count("Undefined value"), 0u);
}

// The engine names the winding to cull, OpenGL the face to cull, so the driver needs the front
// face to translate one into the other. With clockwise fronts, culling counter-clockwise triangles
// means GL_BACK; with counter-clockwise fronts the same request means GL_FRONT.
TEST_F(StatesOGL, CullModeFollowsTheRecordedFrontFace)
{
    struct SCase
    {
        int32_t front, cull;
        GLint face;
    } cases[] = {{FRONT_CW, CULL_CCW, GL_BACK}, {FRONT_CCW, CULL_CCW, GL_FRONT}, {FRONT_CW, CULL_CW, GL_FRONT},
                 {FRONT_CCW, CULL_CW, GL_BACK}};
    for (const SCase& c : cases)
    {
        // The front face is set first because SetCullMode works out the face from it.
        m_driver->SetFrontFace(c.front);
        m_driver->SetCullMode(c.cull);
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(Integer(GL_CULL_FACE_MODE), c.face);
        EXPECT_EQ(Integer(GL_FRONT_FACE), c.front == FRONT_CCW ? GL_CCW : GL_CW);
    }
    m_driver->SetCullMode(CULL_NONE);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(StatesOGL, RasterAndBlendStates)
{
    m_driver->SetBlendFunc(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA, BLEND_KEEP_SOURCE | BLEND_KEEP_DEST);
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA) << "both factors whatever the mask";
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    m_driver->SetDepthFunc(COMPARE_LESS_EQUAL);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    m_driver->SetAlphaFunc(COMPARE_GREATER, 0.5f);
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
    GLfloat reference = 0.0f;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.5f);
    m_driver->SetShadeModel(SHADE_FLAT);
    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_FLAT);
    m_driver->SetShadeModel(SHADE_SMOOTH);
    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
    m_driver->SetStencilFunc(COMPARE_EQUAL, 3, 0x0F);
    EXPECT_EQ(Integer(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(Integer(GL_STENCIL_VALUE_MASK), 0x0F);
    // Three different operations, so that a swapped argument would show; the order is stencil
    // fail, depth fail, pass, as in glStencilOp. STENCIL_INCR is the wrapping increment: in an
    // 8-bit buffer 255 goes to 0, where GL_INCR would stay at 255.
    m_driver->SetStencilOp(STENCIL_KEEP, STENCIL_INCR, STENCIL_REPLACE);
    EXPECT_EQ(Integer(GL_STENCIL_FAIL), GL_KEEP);
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR_WRAP);
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
    // The alternating pattern tells the channels apart from their neighbours.
    m_driver->SetColorMask(true, false, true, false);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && !mask[1] && mask[2] && !mask[3]);
    m_driver->SetColorMask(true, true, true, true);
    // OpenGL keeps an error flag until it is read, so this one check at the end stands for the
    // calls before it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StatesOGL, MatricesCrossTransposed)
{
    Geometry::CMatrix44 projection;
    // Fills the matrix with 1 to 16, so that no two elements are equal and a misplaced one is
    // noticed.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            projection.m[i][j] = float(i * 4 + j + 1);
    m_driver->SetProjectionMatrix(projection);
    // The matrix mode is shared state: if it stayed on projection, the next model-view load would
    // overwrite the projection matrix.
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW) << "back to the model-view matrix";
    Geometry::CMatrix44 back;
    m_driver->GetProjectionMatrix(back);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(back.m[i][j], projection.m[i][j]);
    GLfloat raw[16];
    // The round trip above would also pass if neither direction transposed, so the raw floats are
    // read as well. OpenGL stores columns one after another, which puts row 3 of column 0 at index
    // 3, and the engine's m[3][0] is 3 * 4 + 0 + 1 = 13.
    glGetFloatv(GL_PROJECTION_MATRIX, raw);
    EXPECT_FLOAT_EQ(raw[3], 13.0f) << "the engine's fourth row is OpenGL's fourth column";

    // view × world: the world's translation applies first, then the view's scale.
    Geometry::CMatrix34 world;
    // Setting one element is enough since the matrix starts as identity. A point x ends at 2 * (x
    // + 5) = 2x + 10, hence the 10 at index 12; the product in the other order would give 2x + 5.
    world.m[0][3] = 5.0f;
    Geometry::CMatrix34 view;
    view.m[0][0] = 2.0f;
    m_driver->SetWorldMatrix(world);
    m_driver->SetViewMatrix(view);
    glGetFloatv(GL_MODELVIEW_MATRIX, raw);
    EXPECT_FLOAT_EQ(raw[0], 2.0f);
    EXPECT_FLOAT_EQ(raw[12], 10.0f);
}

TEST_F(StatesOGL, Ortho2DMapsTheScreenAndFlipsOtherTargets)
{
    m_driver->SetOrtho2D(128.0f, 96.0f, -1.0f, 1.0f);
    Geometry::CMatrix44 m;
    m_driver->GetProjectionMatrix(m);
    // (0, 0) is the top-left corner, (128, 96) the bottom-right: no half-pixel shift.
    EXPECT_FLOAT_EQ(m.m[0][3], -1.0f);
    EXPECT_FLOAT_EQ(m.m[1][3], 1.0f);
    // The far corner is put through the matrix instead of comparing the scale itself: 128 *
    // m[0][0] + m[0][3] must reach 1, the right edge of clip space, and y = 96 must reach -1, the
    // bottom.
    EXPECT_FLOAT_EQ(m.m[0][0] * 128.0f + m.m[0][3], 1.0f);
    EXPECT_FLOAT_EQ(m.m[1][1] * 96.0f + m.m[1][3], -1.0f);

    // OpenGL's first texture row is the bottom one, so a target drawn with y = 0 at the bottom has
    // its top row at v = 0 when sampled later. The target is bound before SetOrtho2D, as the
    // direction of y depends on it.
    ref_ptr<CRenderTarget> target;
    m_driver->CreateRenderTarget(target, 32, 32, m_driver->GetTextureFormat(9).Get());
    m_driver->SetRenderTarget(target);
    m_driver->SetOrtho2D(32.0f, 32.0f, -1.0f, 1.0f);
    m_driver->GetProjectionMatrix(m);
    EXPECT_FLOAT_EQ(m.m[1][3], -1.0f) << "on a target y = 0 is OpenGL's bottom row";
    EXPECT_FLOAT_EQ(m.m[1][1] * 32.0f + m.m[1][3], 1.0f);
}

TEST_F(StatesOGL, BindingATextureResetsItsFiltersToNearest)
{
    ref_ptr<CHardwareTexture> hardware = MakeTexture(MakeBitmap(8, 8, 0xFFFFFFFFu));
    ref_ptr<CTextureHandle> handle = new CTextureHandle(nullptr, hardware.Get());
    m_driver->SetTexture(0, handle);
    m_driver->SetTextureFilter(0, FILTER_LINEAR, FILTER_LINEAR, FILTER_NONE, 0);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    // The filters belong to the texture: binding it again sends nearest at once.
    m_driver->SetTexture(0, handle);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // The driver's own record of the applied filters must follow the reset too; a leftover
    // FILTER_LINEAR would no longer describe the bound texture.
    const CRenderStateCache& cache = m_driver->GetRenderStates();
    EXPECT_EQ(cache.m_appliedFilters[0], FILTER_POINT);
    EXPECT_EQ(cache.m_appliedFilters[2], FILTER_NONE);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(m_driver->StageHasTexture(0));

    m_driver->SetTextureWrap(0, ADDRESS_CLAMP, ADDRESS_MIRROR);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);

    // An empty handle, or one whose texture is gone, disables the stage and changes no filter.
    ref_ptr<CTextureHandle> empty = new CTextureHandle(nullptr, nullptr);
    m_driver->SetTexture(0, empty);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(m_driver->StageHasTexture(0));
    m_driver->SetTexture(1, handle);
    EXPECT_TRUE(m_driver->StageHasTexture(1));
    // Unit 1 holds it (the stage-0 filters sent afterwards leave unit 0 active).
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // Enable flags and bindings of GL_TEXTURE_2D are kept per unit, so unit 1 has to be active
    // while they are queried. Unit 0 is made active again afterwards, as the driver had left it.
    m_driver->GetGL().glActiveTextureARB(GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), static_cast<CHardwareTexture_OGL*>(hardware.Get())->GetGLTexture().name);
    m_driver->GetGL().glActiveTextureARB(GL_TEXTURE0);
}

TEST_F(StatesOGL, ClearUsesTheQuantisedColourAndKeepsDepthWritesOff)
{
    // Each component is multiplied by 255.5 and truncated: 0.5 gives 127.75, so 127 (0x7F), and
    // 0.25 gives 63.875, so 63 (0x3F). With 1.0 as 255 the cleared pixel reads 0xFF7F3F.
    m_driver->m_clearColor = SColor4{1.0f, 0.5f, 0.25f, 1.0f};
    // glClear obeys the depth mask and would leave the depth buffer alone with writes off. The
    // driver therefore has to turn them on for the clear and then bring back the caller's setting.
    m_driver->gSwitch(SWITCH_DEPTH_WRITE, false);
    m_driver->gClear(CLEAR_COLOR | CLEAR_DEPTH);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE) << "turned off again after the clear";
    GLfloat color[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, color);
    EXPECT_FLOAT_EQ(color[1], 127.0f / 255.0f) << "0.5 × 255.5 truncated";
    EXPECT_EQ(BackBuffer().At(5, 5), 0xFF7F3Fu);
}

TEST_F(StatesOGL, SpecularColourShiftsTheCoordinatesWithoutBeingDrawn)
{
    // x, y, z, diffuse, specular, u, v: the coordinates follow the specular colour.
    struct SVertex
    {
        float x, y, z;
        uint32_t diffuse, specular;
        float u, v;
    };
    const uint32_t white = 0xFFFFFFFFu;
    const uint32_t black = 0xFF000000u;
    const SVertex quad[4] = {{0, 0, 0, white, black, 0.5f, 0},
                             {40, 0, 0, white, black, 1, 0},
                             {40, 40, 0, white, black, 1, 1},
                             {0, 40, 0, white, black, 0.5f, 1}};
    ref_ptr<CVertexBuffer> buffer;
    // A vertex takes 28 bytes: 12 of position, 4 for each colour and 8 of coordinates, which start
    // at byte 20. A layout that overlooked the specular colour would read u from byte 16, out of
    // the colour's bits.
    m_driver->CreateVertexBuffer(buffer, 4, sizeof(SVertex), 0x39, false);
    buffer->Lock(0, sizeof quad, true);
    std::memcpy(buffer->GetData(), quad, sizeof quad);
    buffer->Unlock();
    // Left half blue, right half green: u from 0.5 samples only green.
    ref_ptr<CBitmap> bitmap = MakeBitmap(8, 8, 0xFFFF0000u);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 4; x < 8; ++x)
            bitmap->GetPixels()[y * 8 + x] = 0xFF00FF00u;
    ref_ptr<CHardwareTexture> hardware = MakeTexture(bitmap);
    m_driver->m_clearColor = SColor4{0, 0, 0, 1};
    m_driver->gClear(CLEAR_COLOR);
    // Makes one unit one pixel with y running down, so the quad covers columns and rows 0 to 39.
    m_driver->SetOrtho2D(128.0f, 96.0f, -1.0f, 1.0f);
    m_driver->SetTexture(0, new CTextureHandle(nullptr, hardware.Get()));
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, buffer, 0, 1, nullptr);
    const TestSupport::SImage image = BackBuffer();
    // The centre of column 2 has u = 0.5 + 2.5 / 80 = 0.53125, which is 4.25 texels and so falls
    // in column 4, the first green one. This needs the nearest filter that binding a texture sets;
    // linear filtering would mix in a quarter of column 3. Column 37 falls in texel 7, and column
    // 50 lies beyond the quad.
    EXPECT_EQ(image.At(2, 20), 0x00FF00u);
    EXPECT_EQ(image.At(37, 20), 0x00FF00u);
    EXPECT_EQ(image.At(50, 20), 0x000000u);
}

TEST_F(StatesOGL, DrawsOutsideTheirBuffersDrawNothing)
{
    ref_ptr<CVertexBuffer> buffer;
    // A vertex is 24 bytes here: three floats, a colour and two floats. The buffer holds exactly
    // the four corners of one quad.
    m_driver->CreateVertexBuffer(buffer, 4, 24, kVertexFormat2D, false);
    const SVertex2D quad[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                               {64, 0, 0, 0xFFFFFFFFu, 0, 0},
                               {64, 64, 0, 0xFFFFFFFFu, 0, 0},
                               {0, 64, 0, 0xFFFFFFFFu, 0, 0}};
    buffer->Lock(0, sizeof quad, true);
    std::memcpy(buffer->GetData(), quad, sizeof quad);
    buffer->Unlock();
    ref_ptr<CIndexBuffer> indices;
    m_driver->CreateIndexBuffer(indices, INDEX_16, 3, false);
    // The last index points past the four vertices, and the buffer holds three indices, enough for
    // one triangle.
    const uint16_t wrong[3] = {0, 1, 9};
    indices->Lock();
    std::memcpy(indices->GetData(), wrong, sizeof wrong);
    indices->Unlock();
    m_driver->m_clearColor = SColor4{0, 0, 0, 1};
    m_driver->gClear(CLEAR_COLOR);
    m_driver->SetOrtho2D(128.0f, 96.0f, -1.0f, 1.0f);
    // With no texture the quad shows its plain white vertex colour, so a draw that got through
    // would stand out against the black clear.
    m_driver->SetTexture(0, nullptr);
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, buffer, 1, 1, nullptr);       // vertices 4..7
    m_driver->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 0, 1, indices);   // index 9
    m_driver->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 0, 2, indices);   // indices 0..5
    EXPECT_EQ(BackBuffer().At(10, 10), 0x000000u);
    // The valid draw runs with the same states and buffer. It proves that white can appear at this
    // pixel, so the black read before comes from the refused draws and not from a faulty setup.
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, buffer, 0, 1, nullptr);
    EXPECT_EQ(BackBuffer().At(10, 10), 0xFFFFFFu) << "a draw inside the buffer";
}

TEST_F(StatesOGL, FlipShowsOnlyEndedScenes)
{
    // The counter is not tied to this driver, so the test compares against its value at the start
    // and not against zero.
    const int32_t before = Wgl::GetSwapBuffersCount();
    m_driver->gFlipBuffers();
    EXPECT_EQ(Wgl::GetSwapBuffersCount(), before) << "no scene ended yet";
    EXPECT_TRUE(m_driver->gBeginScene());
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    EXPECT_EQ(Wgl::GetSwapBuffersCount(), before + 1);
    // The scene shown before the change does not count for the new mode, so a flip swaps nothing
    // until another scene has ended.
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode(160, 120)));
    m_driver->gFlipBuffers();
    EXPECT_EQ(Wgl::GetSwapBuffersCount(), before + 1) << "nothing new after a mode change";
}

TEST_F(StatesOGL, TextureStageOperationsSetTheCombiner)
{
    // Both helpers read the environment of the active unit, which the preceding SetTextureStageOp
    // call selects.
    auto env = [](GLenum name) {
        GLint value = -1;
        glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
        return value;
    };
    auto envScale = [](GLenum name) {
        GLfloat value = -1.0f;
        glGetTexEnvfv(GL_TEXTURE_ENV, name, &value);
        return value;
    };
    struct SCase
    {
        int32_t op;
        GLint combine;
        GLfloat scale;
        // The third source matters to GL_INTERPOLATE, where its alpha is the weight: a weight of
        // 0.25 gives a quarter of the first argument and three quarters of the second. The three
        // blend operations differ in where that alpha comes from; the other operations expect
        // GL_CONSTANT there.
        GLint source2;
    } cases[] = {
        {STAGEOP_DISABLE, GL_REPLACE, 1, GL_CONSTANT_ARB},
        {STAGEOP_SELECT_ARG1, GL_REPLACE, 1, GL_CONSTANT_ARB},
        {STAGEOP_MODULATE, GL_MODULATE, 1, GL_CONSTANT_ARB},
        {STAGEOP_MODULATE2X, GL_MODULATE, 2, GL_CONSTANT_ARB},
        {STAGEOP_MODULATE4X, GL_MODULATE, 4, GL_CONSTANT_ARB},
        {STAGEOP_ADD, GL_ADD, 1, GL_CONSTANT_ARB},
        {STAGEOP_ADD_SIGNED, GL_ADD_SIGNED_ARB, 1, GL_CONSTANT_ARB},
        {STAGEOP_SUBTRACT, GL_SUBTRACT_ARB, 1, GL_CONSTANT_ARB},
        {STAGEOP_BLEND_DIFFUSE_ALPHA, GL_INTERPOLATE_ARB, 1, GL_PRIMARY_COLOR_ARB},
        {STAGEOP_BLEND_TEXTURE_ALPHA, GL_INTERPOLATE_ARB, 1, GL_TEXTURE},
        {STAGEOP_BLEND_CURRENT_ALPHA, GL_INTERPOLATE_ARB, 1, GL_PREVIOUS_ARB},
        {STAGEOP_DOT3, GL_DOT3_RGB_ARB, 1, GL_CONSTANT_ARB},
    };
    const SColor4 none;
    // The cases run on one stage without a reset, so each must overwrite what the last one left:
    // the addition after MODULATE4X expects its scale back at 1.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.op);
        m_driver->SetTextureStageOp(1, c.op, STAGE_COLOR, STAGEARG_TEXTURE, none, STAGEARG_DIFFUSE, none);
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
        EXPECT_EQ(env(GL_TEXTURE_ENV_MODE), GL_COMBINE_ARB);
        EXPECT_EQ(env(GL_COMBINE_RGB_ARB), c.combine);
        EXPECT_FLOAT_EQ(envScale(GL_RGB_SCALE_ARB), c.scale);
        EXPECT_EQ(env(GL_SOURCE0_RGB_ARB), GL_TEXTURE);
        EXPECT_EQ(env(GL_SOURCE1_RGB_ARB), GL_PRIMARY_COLOR_ARB);
        EXPECT_EQ(env(GL_SOURCE2_RGB_ARB), c.source2);
        EXPECT_EQ(env(GL_OPERAND2_RGB_ARB), GL_SRC_ALPHA);
    }

    // A constant argument brings its colour; on the alpha channel its first component is the alpha.
    const SColor4 orange{1.0f, 0.5f, 0.0f, 1.0f};
    GLfloat constant[4] = {};
    // On the colour channel the constant's own alpha is not passed on: orange has alpha 1, yet the
    // fourth component reads 0.
    m_driver->SetTextureStageOp(0, STAGEOP_MODULATE2X, STAGE_COLOR, STAGEARG_CURRENT, none, STAGEARG_CONSTANT, orange);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    EXPECT_EQ(env(GL_SOURCE0_RGB_ARB), GL_PREVIOUS_ARB);
    EXPECT_EQ(env(GL_SOURCE1_RGB_ARB), GL_CONSTANT_ARB);
    EXPECT_FLOAT_EQ(constant[0], 1.0f);
    EXPECT_FLOAT_EQ(constant[1], 0.5f);
    EXPECT_FLOAT_EQ(constant[3], 0.0f);
    // A unit has a single constant colour for both channels. The alpha call replaces it whole, so
    // the red of 1 set by the colour call is 0 afterwards and 0.25 stands in the fourth component.
    // The scales are separate values, and the colour channel stays at 2 while alpha gets 4.
    const SColor4 alpha{0.25f, 0.0f, 0.0f, 0.0f};
    m_driver->SetTextureStageOp(0, STAGEOP_MODULATE4X, STAGE_ALPHA, STAGEARG_CONSTANT, alpha, STAGEARG_TEXTURE, none);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    EXPECT_EQ(env(GL_COMBINE_ALPHA_ARB), GL_MODULATE);
    EXPECT_FLOAT_EQ(envScale(GL_ALPHA_SCALE), 4.0f);
    EXPECT_EQ(env(GL_SOURCE0_ALPHA_ARB), GL_CONSTANT_ARB);
    EXPECT_EQ(env(GL_OPERAND0_ALPHA_ARB), GL_SRC_ALPHA);
    EXPECT_FLOAT_EQ(constant[0], 0.0f);
    EXPECT_FLOAT_EQ(constant[3], 0.25f);
    EXPECT_FLOAT_EQ(envScale(GL_RGB_SCALE_ARB), 2.0f) << "the colour channel keeps its scale";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StatesOGL, LightsMaterialAndFogReachOpenGL)
{
    SLight spot;
    spot.spotExponent = 2.0f;
    spot.spotCutoff = 0.5f;
    spot.attenuation[1] = 0.25f;
    spot.diffuse = SColor4{0.5f, 0.25f, 1.0f, 1.0f};
    spot.position[0] = 3.0f;
    // Light 2 and not 0, so that the index is seen to pick the OpenGL light.
    m_driver->SetLight(2, spot);
    GLfloat value[4] = {};
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, value);
    // Half a radian is about 28.65 degrees. OpenGL accepts a cut-off from 0 to 90 degrees, or
    // exactly 180 for a light without a cone.
    EXPECT_NEAR(value[0], 0.5f * 57.29578f, 1e-3f) << "radians become degrees";
    glGetLightfv(GL_LIGHT2, GL_SPOT_EXPONENT, value);
    EXPECT_FLOAT_EQ(value[0], 2.0f);
    glGetLightfv(GL_LIGHT2, GL_LINEAR_ATTENUATION, value);
    EXPECT_FLOAT_EQ(value[0], 0.25f);
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, value);
    EXPECT_FLOAT_EQ(value[2], 1.0f);
    glGetLightfv(GL_LIGHT2, GL_POSITION, value); // eye space: the model-view matrix is identity
    EXPECT_FLOAT_EQ(value[0], 3.0f);
    // The fourth component tells OpenGL which kind of light it is: 1 makes the first three a
    // place, 0 a direction towards a light infinitely far away.
    EXPECT_FLOAT_EQ(value[3], 1.0f) << "a positioned light";

    SLight sun; // a cut-off of exactly pi: no spot
    sun.directional = 1;
    m_driver->SetLight(0, sun);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, value);
    EXPECT_FLOAT_EQ(value[0], 180.0f);
    glGetLightfv(GL_LIGHT0, GL_POSITION, value);
    EXPECT_FLOAT_EQ(value[3], 0.0f) << "a direction";

    SMaterial material;
    material.emissive = SColor4{0.0f, 0.75f, 0.0f, 1.0f};
    material.shininess = 12.0f;
    m_driver->SetMaterial(FACE_BACK, material);
    glGetMaterialfv(GL_BACK, GL_EMISSION, value);
    EXPECT_FLOAT_EQ(value[1], 0.75f);
    glGetMaterialfv(GL_BACK, GL_SHININESS, value);
    EXPECT_FLOAT_EQ(value[0], 12.0f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, value);
    EXPECT_FLOAT_EQ(value[0], 0.0f) << "the front face is untouched";

    m_driver->SetColorMaterial(COLOR_MATERIAL_SPECULAR);
    EXPECT_EQ(Integer(GL_COLOR_MATERIAL_PARAMETER), GL_SPECULAR);
    m_driver->SetTwoSidedLighting(true);
    EXPECT_EQ(Integer(GL_LIGHT_MODEL_TWO_SIDE), GL_TRUE);
    m_driver->SetAmbientLight(0.1f, 0.2f, 0.3f, 0.4f);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, value);
    EXPECT_FLOAT_EQ(value[2], 0.3f);

    SFog fog;
    // This mode computes fog from the density alone, but the start and end distances are sent as
    // well, which the query of GL_FOG_END shows.
    fog.mode = FOG_EXP2;
    fog.density = 0.5f;
    fog.start = 10.0f;
    fog.end = 20.0f;
    fog.color = SColor4{0.0f, 0.0f, 1.0f, 1.0f};
    m_driver->SetFog(fog);
    EXPECT_EQ(Integer(GL_FOG_MODE), GL_EXP2);
    glGetFloatv(GL_FOG_END, value);
    EXPECT_FLOAT_EQ(value[0], 20.0f);
    glGetFloatv(GL_FOG_COLOR, value);
    EXPECT_FLOAT_EQ(value[2], 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StatesOGL, TextureCoordinateGenerationAndMatrices)
{
    GLfloat m[16];
    // A normal's components run from -1 to 1 and texture coordinates from 0 to 1, so the driver
    // loads a texture matrix computing n * 0.5 + 0.5: -1 becomes 0 and 1 stays 1.
    m_driver->SetTexCoordGen(1, TEXGEN_NORMAL_MAP);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW) << "back to the model-view matrix";
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S) && glIsEnabled(GL_TEXTURE_GEN_T));
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_NORMAL_MAP_ARB);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 0.5f) << "scaled by a half";
    EXPECT_FLOAT_EQ(m[12], 0.5f) << "then moved by a half";

    // Sphere mapping already yields coordinates from 0 to 1. The matrix left by the normal map
    // must go, or they would be halved and moved.
    m_driver->SetTexCoordGen(1, TEXGEN_SPHERE_MAP);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1.0f) << "identity";
    EXPECT_FLOAT_EQ(m[12], 0.0f);
    m_driver->SetTexCoordGen(1, TEXGEN_OFF);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S) || glIsEnabled(GL_TEXTURE_GEN_T));

    // The engine's row-major matrix goes up transposed: its translation is OpenGL's last column.
    Geometry::CMatrix34 matrix;
    // Two elements on either side of the diagonal show the layout: row 0, column 3 lands at 3 * 4
    // + 0 = 12, and row 1, column 0 at 0 * 4 + 1 = 1.
    matrix.m[0][3] = 7.0f;
    matrix.m[1][0] = 3.0f;
    m_driver->SetTextureMatrix(2, matrix);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 7.0f);
    EXPECT_FLOAT_EQ(m[1], 3.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
