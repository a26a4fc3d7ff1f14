// State, matrix, texture, frame and draw operations of the OpenGL driver.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/graphics/Projection.h"
#include "engine/graphics/opengl/Graphics_OGL.h"

namespace Engine::Graphics {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// Engine matrices are stored row by row, OpenGL's column by column: every matrix crosses
// transposed.
void ToGL(const Geometry::CMatrix44& m, GLfloat out[16])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[j * 4 + i] = m.m[i][j];
}

void Color4(const SColor4& c, GLfloat out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// clamp(x * 255.5, 0, 255) truncated: the engine's packing of a colour channel.
GLfloat Quantised(float value) { return GLfloat(uint32_t(std::clamp(value * 255.5f, 0.0f, 255.0f))) / 255.0f; }

GLenum StageArgument(int32_t argument)
{
    switch (argument)
    {
    case STAGEARG_TEXTURE: return GL_TEXTURE;
    case STAGEARG_CONSTANT: return GL_CONSTANT_ARB;
    case STAGEARG_DIFFUSE: return GL_PRIMARY_COLOR_ARB;
    // The specular colour has no source of its own here: the previous stage's result serves.
    default: return GL_PREVIOUS_ARB;
    }
}

} // namespace

// ---- Translations ----

GLenum OGLCompareFunc(int32_t func)
{
    switch (func)
    {
    case COMPARE_NEVER: return GL_NEVER;
    case COMPARE_LESS: return GL_LESS;
    case COMPARE_LESS_EQUAL: return GL_LEQUAL;
    case COMPARE_EQUAL: return GL_EQUAL;
    case COMPARE_GREATER: return GL_GREATER;
    case COMPARE_NOT_EQUAL: return GL_NOTEQUAL;
    case COMPARE_GREATER_EQUAL: return GL_GEQUAL;
    case COMPARE_ALWAYS: return GL_ALWAYS;
    default: return GLenum(func);
    }
}

GLenum OGLSourceBlend(int32_t factor)
{
    switch (factor)
    {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_DEST_COLOR: return GL_DST_COLOR;
    case BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
    case BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DEST_ALPHA: return GL_DST_ALPHA;
    case BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
    default: return GLenum(factor);
    }
}

GLenum OGLDestBlend(int32_t factor)
{
    switch (factor)
    {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
    case BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DEST_ALPHA: return GL_DST_ALPHA;
    case BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_SRC_COLOR: return GL_SRC_COLOR;
    case BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
    default: return GLenum(factor);
    }
}

GLenum OGLStencilOp(int32_t op)
{
    // The engine's operations as the Direct3D 8 driver reads them; OpenGL's increment and
    // decrement saturate, the _WRAP forms wrap.
    switch (op)
    {
    case STENCIL_KEEP: return GL_KEEP;
    case STENCIL_ZERO: return GL_ZERO;
    case STENCIL_INCR_SAT: return GL_INCR;
    case STENCIL_REPLACE: return GL_REPLACE;
    case STENCIL_DECR_SAT: return GL_DECR;
    case STENCIL_INVERT: return GL_INVERT;
    case STENCIL_INCR: return GL_INCR_WRAP;
    case STENCIL_DECR: return GL_DECR_WRAP;
    default: return GLenum(op);
    }
}

GLenum OGLAddressMode(int32_t mode) { return mode == ADDRESS_WRAP ? GL_REPEAT : GL_CLAMP; }

void OGLTextureFilters(int32_t minFilter, int32_t magFilter, int32_t mipFilter, GLint& glMin, GLint& glMag)
{
    const bool minLinear = minFilter == FILTER_LINEAR || minFilter == FILTER_ANISOTROPIC;
    const bool magLinear = magFilter == FILTER_LINEAR || magFilter == FILTER_ANISOTROPIC;
    if (mipFilter == FILTER_NONE)
    {
        glMin = minLinear ? GL_LINEAR : GL_NEAREST;
        glMag = magLinear ? GL_LINEAR : GL_NEAREST;
    }
    else if (mipFilter == FILTER_LINEAR || mipFilter == FILTER_ANISOTROPIC)
    {
        if (minFilter == FILTER_POINT && magFilter == FILTER_POINT)
            glMin = GL_NEAREST_MIPMAP_NEAREST;
        else if (minFilter == FILTER_POINT && magLinear)
            glMin = GL_NEAREST_MIPMAP_LINEAR;
        else if (minLinear && magFilter == FILTER_POINT)
            glMin = GL_LINEAR_MIPMAP_NEAREST;
        else if (minLinear && magLinear)
            glMin = GL_LINEAR_MIPMAP_LINEAR;
        else
            glMin = GL_NEAREST;
        glMag = magLinear ? GL_LINEAR : GL_NEAREST;
    }
    else
    {
        glMin = GL_NEAREST;
        glMag = GL_NEAREST;
    }
}

SGLPrimitive OGLPrimitive(int32_t primitiveType, int32_t start, int32_t count)
{
    GLenum mode = 0;
    switch (primitiveType)
    {
    case PRIMITIVE_POINT_LIST: mode = GL_POINTS; break;
    case PRIMITIVE_LINE_LIST: mode = GL_LINES; break;
    case PRIMITIVE_LINE_STRIP: mode = GL_LINE_STRIP; break;
    case PRIMITIVE_TRIANGLE_LIST: mode = GL_TRIANGLES; break;
    case PRIMITIVE_TRIANGLE_STRIP: mode = GL_TRIANGLE_STRIP; break;
    case PRIMITIVE_TRIANGLE_FAN: mode = GL_TRIANGLE_FAN; break;
    case PRIMITIVE_QUAD_LIST: mode = GL_QUADS; break;
    default: return SGLPrimitive{};
    }
    const SVertexRange range = GetPrimitiveVertexRange(primitiveType, start, count);
    return SGLPrimitive{mode, range.first, range.count};
}

// ---- Matrices ----

void CGraphics_OGL::GetProjectionMatrix(Geometry::CMatrix44& out)
{
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = m[j * 4 + i];
}

void CGraphics_OGL::LoadProjection(const Geometry::CMatrix44& matrix)
{
    GLfloat m[16];
    ToGL(matrix, m);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

void CGraphics_OGL::SetProjectionMatrix(const Geometry::CMatrix44& matrix) { LoadProjection(matrix); }

void CGraphics_OGL::LoadModelView()
{
    // view × world: the world matrix applies to a vertex first.
    Geometry::CMatrix44 modelView;
    Geometry::CMatrix44::FromMatrix34(m_worldMatrix).Multiply(modelView, Geometry::CMatrix44::FromMatrix34(m_viewMatrix));
    GLfloat m[16];
    ToGL(modelView, m);
    glLoadMatrixf(m);
}

void CGraphics_OGL::SetViewMatrix(const Geometry::CMatrix34& matrix)
{
    m_viewMatrix = matrix;
    LoadModelView();
}

void CGraphics_OGL::SetWorldMatrix(const Geometry::CMatrix34& matrix)
{
    m_worldMatrix = matrix;
    LoadModelView();
}

void CGraphics_OGL::BuildProjection(const Geometry::CMatrix44& box, bool centred, float width, float height)
{
    SProjectionSetup setup;
    setup.mode = &m_currentMode;
    IGraphicsApplication* app = GetApplication();
    setup.orientation = app ? app->m_screenOrientation : 0;
    setup.defaultTarget = m_currentTarget.Get() == m_defaultTarget.Get();
    if (m_currentTarget)
    {
        setup.targetWidth = float(m_currentTarget->GetWidth());
        setup.targetHeight = float(m_currentTarget->GetHeight());
    }
    // OpenGL samples pixel centres halfway between integer coordinates, so no shift; images
    // drawn into textures are stored with their rows from the bottom.
    setup.flipOtherTargets = true;
    LoadProjection(Engine::Graphics::BuildProjection(box, centred, width, height, setup));
}

void CGraphics_OGL::SetPerspective(float width, float height, float zNear, float zFar)
{
    BuildProjection(FrustumBox(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, zNear, zFar), true, width,
                    height);
}

void CGraphics_OGL::SetOrtho(float width, float height, float zNear, float zFar)
{
    BuildProjection(OrthoBox(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, zNear, zFar), false, width,
                    height);
}

void CGraphics_OGL::SetOrtho2D(float width, float height, float zNear, float zFar)
{
    BuildProjection(OrthoBox(0.0f, width, height, 0.0f, zNear, zFar), false, width, height);
}

// ---- Lights, material, fog ----

void CGraphics_OGL::SetLight(int32_t index, const SLight& light)
{
    if (index < 0 || index >= 8)
        return;
    const GLenum id = GLenum(GL_LIGHT0 + index);
    glLightf(id, GL_SPOT_EXPONENT, light.spotExponent);
    glLightf(id, GL_SPOT_CUTOFF, light.spotCutoff == kNoSpotCutoff ? 180.0f : light.spotCutoff * kDegreesPerRadian);
    glLightf(id, GL_CONSTANT_ATTENUATION, light.attenuation[0]);
    glLightf(id, GL_LINEAR_ATTENUATION, light.attenuation[1]);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.attenuation[2]);
    glEnable(id);
    GLfloat color[4];
    Color4(light.ambient, color);
    glLightfv(id, GL_AMBIENT, color);
    Color4(light.diffuse, color);
    glLightfv(id, GL_DIFFUSE, color);
    Color4(light.specular, color);
    glLightfv(id, GL_SPECULAR, color);
    const GLfloat position[4] = {light.position[0], light.position[1], light.position[2],
                                 light.directional ? 0.0f : 1.0f};
    glLightfv(id, GL_POSITION, position);
    glLightfv(id, GL_SPOT_DIRECTION, light.direction);
}

void CGraphics_OGL::SetMaterial(int32_t face, const SMaterial& material)
{
    const GLenum side = face == FACE_FRONT ? GL_FRONT : face == FACE_BACK ? GL_BACK : GL_FRONT_AND_BACK;
    GLfloat color[4];
    Color4(material.ambient, color);
    glMaterialfv(side, GL_AMBIENT, color);
    Color4(material.diffuse, color);
    glMaterialfv(side, GL_DIFFUSE, color);
    Color4(material.specular, color);
    glMaterialfv(side, GL_SPECULAR, color);
    Color4(material.emissive, color);
    glMaterialfv(side, GL_EMISSION, color);
    glMaterialf(side, GL_SHININESS, material.shininess);
}

void CGraphics_OGL::SetFog(const SFog& fog)
{
    glFogi(GL_FOG_MODE, fog.mode == FOG_EXP ? GL_EXP : fog.mode == FOG_EXP2 ? GL_EXP2 : GL_LINEAR);
    glFogf(GL_FOG_DENSITY, fog.density);
    glFogf(GL_FOG_START, fog.start);
    glFogf(GL_FOG_END, fog.end);
    GLfloat color[4];
    Color4(fog.color, color);
    glFogfv(GL_FOG_COLOR, color);
}

void CGraphics_OGL::SetColorMaterial(int32_t source)
{
    GLenum mode;
    switch (source)
    {
    case COLOR_MATERIAL_EMISSIVE: mode = GL_EMISSION; break;
    case COLOR_MATERIAL_AMBIENT: mode = GL_AMBIENT; break;
    case COLOR_MATERIAL_DIFFUSE: mode = GL_DIFFUSE; break;
    case COLOR_MATERIAL_SPECULAR: mode = GL_SPECULAR; break;
    default: return;
    }
    glColorMaterial(GL_FRONT_AND_BACK, mode);
}

void CGraphics_OGL::SetLocalViewer(bool on) { glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, on ? 1 : 0); }

void CGraphics_OGL::SetTwoSidedLighting(bool on) { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0); }

void CGraphics_OGL::SetAmbientLight(float r, float g, float b, float a)
{
    const GLfloat color[4] = {r, g, b, a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
}

// ---- Switches and raster states ----

void CGraphics_OGL::gSwitch(int32_t state, bool on)
{
    GLenum capability;
    switch (state)
    {
    case SWITCH_DEPTH_TEST: capability = GL_DEPTH_TEST; break;
    case SWITCH_DEPTH_WRITE: glDepthMask(on ? GL_TRUE : GL_FALSE); return;
    case SWITCH_ALPHA_BLEND: capability = GL_BLEND; break;
    case SWITCH_LIGHTING: capability = GL_LIGHTING; break;
    case SWITCH_FOG: capability = GL_FOG; break;
    case SWITCH_NORMALIZE: capability = GL_NORMALIZE; break;
    case SWITCH_STENCIL_TEST: capability = GL_STENCIL_TEST; break;
    case SWITCH_COLOR_MATERIAL: capability = GL_COLOR_MATERIAL; break;
    case SWITCH_ALPHA_TEST: capability = GL_ALPHA_TEST; break;
    case SWITCH_DITHER: capability = GL_DITHER; break;
    default: return;
    }
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void CGraphics_OGL::SetBlendFunc(int32_t source, int32_t dest, uint32_t)
{
    glBlendFunc(OGLSourceBlend(source), OGLDestBlend(dest));
}

void CGraphics_OGL::SetDepthFunc(int32_t func) { glDepthFunc(OGLCompareFunc(func)); }

void CGraphics_OGL::SetCullMode(int32_t mode)
{
    if (mode == CULL_NONE)
    {
        glDisable(GL_CULL_FACE);
        return;
    }
    if (mode == CULL_CCW)
        glCullFace(m_frontFace == GL_CCW ? GL_FRONT : GL_BACK);
    else if (mode == CULL_CW)
        glCullFace(m_frontFace == GL_CW ? GL_FRONT : GL_BACK);
    glEnable(GL_CULL_FACE);
}

void CGraphics_OGL::SetFrontFace(int32_t face)
{
    m_frontFace = face == FRONT_CCW ? GL_CCW : GL_CW;
    glFrontFace(m_frontFace);
}

void CGraphics_OGL::SetColorMask(bool r, bool g, bool b, bool a) { glColorMask(r, g, b, a); }

void CGraphics_OGL::SetAlphaFunc(int32_t func, float reference) { glAlphaFunc(OGLCompareFunc(func), reference); }

void CGraphics_OGL::SetShadeModel(int32_t model) { glShadeModel(model == SHADE_SMOOTH ? GL_SMOOTH : GL_FLAT); }

void CGraphics_OGL::SetStencilMask(uint32_t mask) { glStencilMask(mask); }

void CGraphics_OGL::SetStencilOp(int32_t onFail, int32_t onDepthFail, int32_t onPass)
{
    glStencilOp(OGLStencilOp(onFail), OGLStencilOp(onDepthFail), OGLStencilOp(onPass));
}

void CGraphics_OGL::SetStencilFunc(int32_t func, int32_t reference, uint32_t mask)
{
    glStencilFunc(OGLCompareFunc(func), reference, mask);
}

// ---- Texture units (shadowed) ----

void CGraphics_OGL::SelectUnit(int32_t stage)
{
    if (stage == m_activeUnit || !m_gl.glActiveTextureARB)
        return;
    m_gl.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + stage));
    m_activeUnit = stage;
}

void CGraphics_OGL::SelectClientUnit(int32_t unit)
{
    if (unit == m_clientUnit || !m_gl.glClientActiveTextureARB)
        return;
    m_gl.glClientActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
    m_clientUnit = unit;
}

void CGraphics_OGL::EnableTexturing(bool on)
{
    SUnitShadow& unit = m_units[m_activeUnit];
    if (unit.enabled == (on ? 1 : 0))
        return;
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    unit.enabled = on ? 1 : 0;
}

void CGraphics_OGL::BindTexture(SGLTexture& texture)
{
    SUnitShadow& unit = m_units[m_activeUnit];
    if (unit.bound == &texture)
        return;
    glBindTexture(GL_TEXTURE_2D, texture.name);
    unit.bound = &texture;
}

void CGraphics_OGL::SetTextureParameter(SGLTexture& texture, GLenum parameter, GLint value)
{
    GLint* held = parameter == GL_TEXTURE_MIN_FILTER   ? &texture.minFilter
                  : parameter == GL_TEXTURE_MAG_FILTER ? &texture.magFilter
                  : parameter == GL_TEXTURE_WRAP_S     ? &texture.wrapS
                  : parameter == GL_TEXTURE_WRAP_T     ? &texture.wrapT
                                                       : nullptr;
    if (held && *held == value)
        return;
    glTexParameteri(GL_TEXTURE_2D, parameter, value);
    if (held)
        *held = value;
}

void CGraphics_OGL::SetUnitParameter(GLenum parameter, GLint value)
{
    if (SGLTexture* bound = m_units[m_activeUnit].bound)
        SetTextureParameter(*bound, parameter, value);
    else
        glTexParameteri(GL_TEXTURE_2D, parameter, value); // texture 0: nothing to shadow
}

void CGraphics_OGL::ForgetTexture(const SGLTexture& texture)
{
    for (SUnitShadow& unit : m_units)
        if (unit.bound == &texture)
        {
            // OpenGL binds texture 0 in its place.
            unit.bound = nullptr;
        }
}

void CGraphics_OGL::BindStageTexture(int32_t stage, SGLTexture& texture)
{
    SelectUnit(stage);
    EnableTexturing(true);
    BindTexture(texture);
    if (stage < kStageCount)
        m_stageEmpty[stage] = 0;
}

void CGraphics_OGL::DisableStage(int32_t stage)
{
    SelectUnit(stage);
    EnableTexturing(false);
    if (stage < kStageCount)
        m_stageEmpty[stage] = 1;
}

namespace {

bool IsStage(int32_t stage) { return stage >= 0 && stage < CGraphics_OGL::kMaxUnits; }

} // namespace

void CGraphics_OGL::SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture)
{
    if (!IsStage(stage))
        return;
    auto* hardware = texture ? static_cast<CHardwareTexture_OGL*>(texture->GetTexture().Get()) : nullptr;
    if (!hardware || !hardware->GetGLTexture().Exists())
    {
        DisableStage(stage);
        return;
    }
    BindStageTexture(stage, hardware->GetGLTexture());
    // The filters belong to the texture object: the newly bound one gets them sent again.
    m_renderStates.ForgetAppliedFilters();
    RequestStageFilters(stage, FILTER_POINT, FILTER_POINT);
    m_renderStates.ApplyStates(false);
}

void CGraphics_OGL::SetRenderTargetTexture(int32_t stage, const ref_ptr<CRenderTarget>& target)
{
    if (!IsStage(stage))
        return;
    auto* glTarget = static_cast<CRenderTarget_OGL*>(target.Get());
    if (!glTarget || !glTarget->GetGLTexture().Exists())
    {
        DisableStage(stage);
        return;
    }
    BindStageTexture(stage, glTarget->GetGLTexture());
    m_renderStates.ForgetAppliedFilters();
    RequestStageFilters(stage, FILTER_POINT, FILTER_POINT);
    m_renderStates.ApplyStates(false);
}

void CGraphics_OGL::SetTextureWrap(int32_t stage, int32_t addressU, int32_t addressV)
{
    if (!IsStage(stage))
        return;
    SelectUnit(stage);
    SetUnitParameter(GL_TEXTURE_WRAP_S, GLint(OGLAddressMode(addressU)));
    SetUnitParameter(GL_TEXTURE_WRAP_T, GLint(OGLAddressMode(addressV)));
}

void CGraphics_OGL::SetTextureFilter(int32_t stage, int32_t minFilter, int32_t magFilter, int32_t mipFilter, uint32_t)
{
    if (!IsStage(stage))
        return;
    SelectUnit(stage);
    GLint glMin = GL_NEAREST;
    GLint glMag = GL_NEAREST;
    OGLTextureFilters(minFilter, magFilter, mipFilter, glMin, glMag);
    SetUnitParameter(GL_TEXTURE_MIN_FILTER, glMin);
    SetUnitParameter(GL_TEXTURE_MAG_FILTER, glMag);
}

void CGraphics_OGL::SetTexCoordGen(int32_t stage, int32_t mode)
{
    if (!IsStage(stage))
        return;
    SelectUnit(stage);
    if (mode == TEXGEN_SPHERE_MAP || mode == TEXGEN_NORMAL_MAP)
    {
        const GLint generation = mode == TEXGEN_SPHERE_MAP ? GL_SPHERE_MAP : GL_NORMAL_MAP_ARB;
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generation);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generation);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        if (mode == TEXGEN_NORMAL_MAP)
        {
            glTranslatef(0.5f, 0.5f, 0.5f);
            glScalef(0.5f, 0.5f, 0.5f);
        }
        glMatrixMode(GL_MODELVIEW);
    }
    else if (mode == TEXGEN_OFF)
    {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}

void CGraphics_OGL::SetTextureMatrix(int32_t stage, const Geometry::CMatrix34& matrix)
{
    if (!IsStage(stage))
        return;
    SelectUnit(stage);
    GLfloat m[16];
    ToGL(Geometry::CMatrix44::FromMatrix34(matrix), m);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

void CGraphics_OGL::SetTextureStageOp(int32_t stage, int32_t op, int32_t channel, int32_t arg1,
                                      const SColor4& constant1, int32_t arg2, const SColor4& constant2)
{
    if (!IsStage(stage))
        return;
    SelectUnit(stage);
    const bool color = channel == STAGE_COLOR;
    GLint combine = GL_REPLACE;
    GLfloat scale = 1.0f;
    GLint source2 = GL_CONSTANT_ARB;
    switch (op)
    {
    case STAGEOP_MODULATE: combine = GL_MODULATE; break;
    case STAGEOP_MODULATE2X: combine = GL_MODULATE, scale = 2.0f; break;
    case STAGEOP_MODULATE4X: combine = GL_MODULATE, scale = 4.0f; break;
    case STAGEOP_ADD: combine = GL_ADD; break;
    case STAGEOP_ADD_SIGNED: combine = GL_ADD_SIGNED_ARB; break;
    case STAGEOP_SUBTRACT: combine = GL_SUBTRACT_ARB; break;
    case STAGEOP_BLEND_DIFFUSE_ALPHA: combine = GL_INTERPOLATE_ARB, source2 = GL_PRIMARY_COLOR_ARB; break;
    case STAGEOP_BLEND_TEXTURE_ALPHA: combine = GL_INTERPOLATE_ARB, source2 = GL_TEXTURE; break;
    case STAGEOP_BLEND_CURRENT_ALPHA: combine = GL_INTERPOLATE_ARB, source2 = GL_PREVIOUS_ARB; break;
    case STAGEOP_DOT3: combine = GL_DOT3_RGB_ARB; break;
    default: break; // disable and the two selects: the first argument replaces
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, color ? GL_COMBINE_RGB_ARB : GL_COMBINE_ALPHA_ARB, combine);
    glTexEnvi(GL_TEXTURE_ENV, color ? GL_SOURCE0_RGB_ARB : GL_SOURCE0_ALPHA_ARB, GLint(StageArgument(arg1)));
    glTexEnvi(GL_TEXTURE_ENV, color ? GL_SOURCE1_RGB_ARB : GL_SOURCE1_ALPHA_ARB, GLint(StageArgument(arg2)));
    glTexEnvi(GL_TEXTURE_ENV, color ? GL_SOURCE2_RGB_ARB : GL_SOURCE2_ALPHA_ARB, source2);
    if (color)
    {
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_ALPHA);
    }
    else
    {
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA_ARB, GL_SRC_ALPHA);
    }
    glTexEnvf(GL_TEXTURE_ENV, color ? GL_RGB_SCALE_ARB : GL_ALPHA_SCALE, scale);
    auto setConstant = [color](const SColor4& value) {
        const GLfloat constant[4] = {color ? value.r : 0.0f, color ? value.g : 0.0f, color ? value.b : 0.0f,
                                     color ? 0.0f : value.r};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    };
    if (arg1 == STAGEARG_CONSTANT)
        setConstant(constant1);
    if (arg2 == STAGEARG_CONSTANT)
        setConstant(constant2);
}

// ---- Frame, viewport and targets ----

void CGraphics_OGL::gClear(uint32_t flags)
{
    ClearThroughTracker(flags);
    GLbitfield mask = 0;
    if (flags & CLEAR_COLOR)
        mask |= GL_COLOR_BUFFER_BIT;
    if (flags & CLEAR_DEPTH)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & CLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    if (!mask)
        return;
    if (mask & GL_COLOR_BUFFER_BIT)
        glClearColor(Quantised(m_clearColor.r), Quantised(m_clearColor.g), Quantised(m_clearColor.b),
                     Quantised(m_clearColor.a));
    GLboolean depthWrites = GL_TRUE;
    if (mask & GL_DEPTH_BUFFER_BIT)
    {
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        if (!depthWrites)
            glDepthMask(GL_TRUE);
    }
    glClear(mask);
    if (!depthWrites)
        glDepthMask(GL_FALSE);
}

void CGraphics_OGL::gEndScene()
{
    m_renderStates.DrawLetterboxBars();
    glFlush();
    m_sceneEnded = 1;
}

void CGraphics_OGL::gFlipBuffers()
{
    if (m_sceneEnded && m_dc)
        Platform::Wgl::SwapBuffers(m_dc);
}

void CGraphics_OGL::gSetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    glViewport(x, y, width, height);
}

void CGraphics_OGL::BindFramebuffer(GLuint framebuffer)
{
    if (!m_gl.glBindFramebufferEXT)
        return;
    m_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    m_boundFramebuffer = framebuffer;
}

void CGraphics_OGL::SetRenderTarget(const ref_ptr<CRenderTarget>& target)
{
    auto* glTarget = static_cast<CRenderTarget_OGL*>(target.Get());
    if (!glTarget)
        return;
    if (glTarget != m_currentTarget.Get())
        glTarget->SetActive();
    m_currentTarget = glTarget;
}

void CGraphics_OGL::GetRenderTarget(ref_ptr<CRenderTarget>& out) { out = m_currentTarget; }

void CGraphics_OGL::GetDefaultRenderTarget(ref_ptr<CRenderTarget>& out) { out = m_defaultTarget; }

// ---- Drawing ----

void CGraphics_OGL::SetArray(int32_t array, bool on, GLint size, GLenum type, int32_t stride, const void* pointer)
{
    SArrayShadow& shadow = m_arrays[array];
    GLenum capability;
    switch (array)
    {
    case ARRAY_VERTEX: capability = GL_VERTEX_ARRAY; break;
    case ARRAY_NORMAL: capability = GL_NORMAL_ARRAY; break;
    case ARRAY_COLOR: capability = GL_COLOR_ARRAY; break;
    case ARRAY_SECONDARY: capability = GL_SECONDARY_COLOR_ARRAY_EXT; break;
    default:
        capability = GL_TEXTURE_COORD_ARRAY;
        SelectClientUnit(array - ARRAY_TEXCOORD0);
        break;
    }
    if (!on)
    {
        if (shadow.enabled)
        {
            glDisableClientState(capability);
            shadow.enabled = false;
        }
        return;
    }
    if (!shadow.enabled)
    {
        glEnableClientState(capability);
        shadow.enabled = true;
    }
    if (shadow.pointer == pointer && shadow.stride == stride)
        return;
    switch (array)
    {
    case ARRAY_VERTEX: glVertexPointer(size, type, stride, pointer); break;
    case ARRAY_NORMAL: glNormalPointer(type, stride, pointer); break;
    case ARRAY_COLOR: glColorPointer(size, type, stride, pointer); break;
    case ARRAY_SECONDARY: m_gl.glSecondaryColorPointerEXT(size, type, stride, pointer); break;
    default: glTexCoordPointer(size, type, stride, pointer); break;
    }
    shadow.pointer = pointer;
    shadow.stride = stride;
}

void CGraphics_OGL::SetVertexArrays(uint32_t format, const uint8_t* data, int32_t stride)
{
    int32_t offset = 0;
    SetArray(ARRAY_VERTEX, (format & VERTEX_POSITION) != 0, 3, GL_FLOAT, stride, data + offset);
    if (format & VERTEX_POSITION)
        offset += 12;
    // A fourth position value is never read: positions are always transformed here.
    if (format & VERTEX_RHW)
        offset += 4;
    SetArray(ARRAY_NORMAL, (format & VERTEX_NORMAL) != 0, 3, GL_FLOAT, stride, data + offset);
    if (format & VERTEX_NORMAL)
        offset += 12;
    SetArray(ARRAY_COLOR, (format & VERTEX_DIFFUSE) != 0, 4, GL_UNSIGNED_BYTE, stride, data + offset);
    if (format & VERTEX_DIFFUSE)
        offset += 4;
    if (m_gl.glSecondaryColorPointerEXT)
        SetArray(ARRAY_SECONDARY, (format & VERTEX_SPECULAR) != 0, 4, GL_UNSIGNED_BYTE, stride, data + offset);
    if (format & VERTEX_SPECULAR)
        offset += 4;
    for (int32_t unit = 0; unit < kStageCount; ++unit)
    {
        const bool present = (format & (VERTEX_TEX1 << unit)) != 0;
        // Units above 0 need the client unit selector.
        const bool readable = unit == 0 || m_gl.glClientActiveTextureARB != nullptr;
        SetArray(ARRAY_TEXCOORD0 + unit, present && readable && !m_stageEmpty[unit], 2, GL_FLOAT, stride,
                 data + offset);
        if (present)
            offset += 8;
    }
}

namespace {

// Bytes of one vertex as this driver reads it: one coordinate set for each set flag.
int32_t ReadVertexBytes(uint32_t format)
{
    const uint32_t sets = format & (VERTEX_TEX1 | VERTEX_TEX2 | VERTEX_TEX3 | VERTEX_TEX4);
    return GetVertexSize(format & ~sets) + 8 * std::popcount(sets);
}

// The largest index of a run; false when one reaches past the vertices.
template <class T>
bool IndicesInside(const T* indices, int32_t count, int32_t vertexCount)
{
    for (int32_t i = 0; i < count; ++i)
        if (int64_t(indices[i]) >= vertexCount)
            return false;
    return true;
}

} // namespace

void CGraphics_OGL::DrawPrimitive(int32_t primitiveType, const ref_ptr<CVertexBuffer>& vertices, int32_t start,
                                  int32_t count, const ref_ptr<CIndexBuffer>& indices)
{
    m_renderStates.ApplyStates(true);
    auto* buffer = static_cast<CVertexBuffer_OGL*>(vertices.Get());
    if (!buffer || count <= 0 || start < 0)
        return;
    const SGLPrimitive primitive = OGLPrimitive(primitiveType, start, count);
    if (primitive.mode == 0 || primitive.count <= 0)
        return;
    const uint32_t format = buffer->GetVertexFormat();
    const int32_t stride = buffer->GetStride();
    if (ReadVertexBytes(format) > stride)
        return; // the layout does not fit the buffer's vertices
    if (!m_colorIsWhite)
    {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        m_colorIsWhite = true;
    }

    auto* indexBuffer = static_cast<CIndexBuffer_OGL*>(indices.Get());
    if (indexBuffer && indexBuffer->GetBlock())
    {
        // Indexed: the run must lie in the index buffer and name existing vertices.
        if (int64_t(primitive.first) + primitive.count > indexBuffer->GetIndexCount())
            return;
        const uint8_t* run = indexBuffer->GetBlock() + size_t(primitive.first) * size_t(indexBuffer->GetBytesPerIndex());
        const bool wide = indexBuffer->GetBytesPerIndex() == 4;
        if (wide ? !IndicesInside(reinterpret_cast<const uint32_t*>(run), primitive.count, buffer->GetVertexCount())
                 : !IndicesInside(reinterpret_cast<const uint16_t*>(run), primitive.count, buffer->GetVertexCount()))
            return;
        SetVertexArrays(format, buffer->GetBlock(), stride);
        glDrawElements(primitive.mode, primitive.count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, run);
    }
    else
    {
        if (int64_t(primitive.first) + primitive.count > buffer->GetVertexCount())
            return;
        SetVertexArrays(format, buffer->GetBlock(), stride);
        glDrawArrays(primitive.mode, primitive.first, primitive.count);
    }
    // The colour array leaves the current colour undefined.
    if (format & VERTEX_DIFFUSE)
        m_colorIsWhite = false;
}

} // namespace Engine::Graphics
