// State, matrix, texture, frame and draw operations of the Direct3D 8 driver.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Projection.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"

namespace Engine::Graphics {

using namespace Platform;

namespace {

// Engine matrices act on columns, Direct3D's on rows: every matrix crosses transposed.
D3DMATRIX ToD3D(const Geometry::CMatrix44& m)
{
    D3DMATRIX d;
    // A translation in x sits at m[0][3] in the engine and lands at d.m[3][0], the bottom row,
    // where Direct3D looks for it when it multiplies row vectors.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            d.m[i][j] = m.m[j][i];
    return d;
}

Geometry::CMatrix44 FromD3D(const D3DMATRIX& d)
{
    // The same transposition as ToD3D read the other way, so a matrix sent and read back returns
    // with its rows and columns as they were.
    Geometry::CMatrix44 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = d.m[j][i];
    return m;
}

D3DCOLORVALUE ToColorValue(const SColor4& c) { return D3DCOLORVALUE{c.r, c.g, c.b, c.a}; }

// 255 for x >= 1, 0 for x <= 0, else x * 255 + 0.5 truncated.
uint32_t FactorByte(float x)
{
    // The two range tests keep the result within one byte, since SetTextureStageOp shifts it into
    // a packed colour where a larger value would spill into its neighbour.
    if (x >= 1.0f)
        return 255;
    if (x <= 0.0f)
        return 0;
    // Adding 0.5 rounds to the nearest step: 0.5 gives 128.0 and so 128, while D3D8ColorByte gives
    // 127 for the same input. The two are not interchangeable.
    return uint32_t(x * 255.0f + 0.5f);
}

} // namespace

// ---- Translations ----

uint32_t D3D8ColorByte(float value)
{
    // The factor 255.5 lets values just below 1 reach full intensity: 0.999 scales to about 255.24
    // and gives 255, while 0.5 scales to 127.75 and gives 127. Without the clamp, 2.0 would give
    // 511 and run into the next byte of a packed colour.
    const float scaled = std::clamp(value * 255.5f, 0.0f, 255.0f);
    return uint32_t(scaled);
}

uint32_t D3D8VertexFormat(uint32_t f)
{
    // The result is what DrawPrimitive passes to SetVertexShader, so the bits must match the
    // layout of the vertex in memory.
    uint32_t fvf = 0;
    // A vertex has one kind of position. Already transformed vertices win when both flags are set,
    // because the two Direct3D codes exclude each other.
    if (f & VERTEX_RHW)
        fvf |= D3DFVF_XYZRHW;
    else if (f & VERTEX_POSITION)
        fvf |= D3DFVF_XYZ;
    if (f & VERTEX_NORMAL)
        fvf |= D3DFVF_NORMAL;
    if (f & VERTEX_DIFFUSE)
        fvf |= D3DFVF_DIFFUSE;
    if (f & VERTEX_SPECULAR)
        fvf |= D3DFVF_SPECULAR;
    // In Direct3D the number of coordinate sets is a count in a bit field, not one flag per set,
    // so a format should carry just one of these four flags. TEX1 with TEX2 would combine 0x100
    // and 0x200 into 0x300, which means three sets.
    if (f & VERTEX_TEX1)
        fvf |= D3DFVF_TEX1;
    if (f & VERTEX_TEX2)
        fvf |= D3DFVF_TEX2;
    if (f & VERTEX_TEX3)
        fvf |= D3DFVF_TEX3;
    if (f & VERTEX_TEX4)
        fvf |= D3DFVF_TEX4;
    return fvf;
}

D3DPRIMITIVETYPE D3D8PrimitiveType(int32_t type)
{
    switch (type)
    {
    case PRIMITIVE_POINT_LIST: return D3DPT_POINTLIST;
    case PRIMITIVE_LINE_LIST: return D3DPT_LINELIST;
    case PRIMITIVE_LINE_STRIP: return D3DPT_LINESTRIP;
    case PRIMITIVE_TRIANGLE_LIST: return D3DPT_TRIANGLELIST;
    case PRIMITIVE_TRIANGLE_STRIP: return D3DPT_TRIANGLESTRIP;
    case PRIMITIVE_TRIANGLE_FAN: return D3DPT_TRIANGLEFAN;
    // Each quad is drawn as two triangles through the shared quad index buffer; DrawPrimitive
    // tells the case apart by the engine type, since the Direct3D type is the same as for a
    // triangle list.
    case PRIMITIVE_QUAD_LIST: return D3DPT_TRIANGLELIST;
    default: return 0;
    }
}

uint32_t D3D8CompareFunc(int32_t func)
{
    // Serves the depth, alpha and stencil tests alike. An unknown value gives 0, which is not a
    // Direct3D comparison.
    switch (func)
    {
    case COMPARE_NEVER: return D3DCMP_NEVER;
    case COMPARE_LESS: return D3DCMP_LESS;
    case COMPARE_LESS_EQUAL: return D3DCMP_LESSEQUAL;
    case COMPARE_EQUAL: return D3DCMP_EQUAL;
    case COMPARE_GREATER: return D3DCMP_GREATER;
    case COMPARE_NOT_EQUAL: return D3DCMP_NOTEQUAL;
    case COMPARE_GREATER_EQUAL: return D3DCMP_GREATEREQUAL;
    case COMPARE_ALWAYS: return D3DCMP_ALWAYS;
    default: return 0;
    }
}

uint32_t D3D8SourceBlend(int32_t factor)
{
    // Source and destination have separate tables because they accept different factors: the
    // source may use the destination colour and the saturated alpha, the destination may use the
    // source colour. A factor from the other table gives 0.
    switch (factor)
    {
    case BLEND_ZERO: return D3DBLEND_ZERO;
    case BLEND_ONE: return D3DBLEND_ONE;
    case BLEND_DEST_COLOR: return D3DBLEND_DESTCOLOR;
    case BLEND_INV_DEST_COLOR: return D3DBLEND_INVDESTCOLOR;
    case BLEND_SRC_ALPHA: return D3DBLEND_SRCALPHA;
    case BLEND_INV_SRC_ALPHA: return D3DBLEND_INVSRCALPHA;
    case BLEND_DEST_ALPHA: return D3DBLEND_DESTALPHA;
    case BLEND_INV_DEST_ALPHA: return D3DBLEND_INVDESTALPHA;
    case BLEND_SRC_ALPHA_SAT: return D3DBLEND_SRCALPHASAT;
    default: return 0;
    }
}

uint32_t D3D8DestBlend(int32_t factor)
{
    // The counterpart of D3D8SourceBlend: BLEND_SRC_COLOR is known here but not there, and
    // BLEND_DEST_COLOR the other way round.
    switch (factor)
    {
    case BLEND_ZERO: return D3DBLEND_ZERO;
    case BLEND_ONE: return D3DBLEND_ONE;
    case BLEND_SRC_ALPHA: return D3DBLEND_SRCALPHA;
    case BLEND_INV_SRC_ALPHA: return D3DBLEND_INVSRCALPHA;
    case BLEND_DEST_ALPHA: return D3DBLEND_DESTALPHA;
    case BLEND_INV_DEST_ALPHA: return D3DBLEND_INVDESTALPHA;
    case BLEND_SRC_COLOR: return D3DBLEND_SRCCOLOR;
    case BLEND_INV_SRC_COLOR: return D3DBLEND_INVSRCCOLOR;
    default: return 0;
    }
}

uint32_t D3D8StencilOp(int32_t op)
{
    switch (op)
    {
    case STENCIL_KEEP: return D3DSTENCILOP_KEEP;
    case STENCIL_ZERO: return D3DSTENCILOP_ZERO;
    case STENCIL_INCR_SAT: return D3DSTENCILOP_INCRSAT;
    case STENCIL_REPLACE: return D3DSTENCILOP_REPLACE;
    case STENCIL_DECR_SAT: return D3DSTENCILOP_DECRSAT;
    case STENCIL_INVERT: return D3DSTENCILOP_INVERT;
    case STENCIL_INCR: return D3DSTENCILOP_INCR;
    case STENCIL_DECR: return D3DSTENCILOP_DECR;
    // An unknown operation goes to the device as its own number, so a caller may also hand in a
    // Direct3D value as long as it does not collide with an engine one.
    default: return uint32_t(op);
    }
}

uint32_t D3D8StageOp(int32_t op)
{
    switch (op)
    {
    case STAGEOP_DISABLE: return D3DTOP_DISABLE;
    // Two engine operations share one Direct3D operation, so the mapping cannot be reversed
    // without losing which one was asked for.
    case STAGEOP_SELECT_ARG1:
    case STAGEOP_SELECT_ARG1_TOO: return D3DTOP_SELECTARG1;
    case STAGEOP_MODULATE: return D3DTOP_MODULATE;
    case STAGEOP_MODULATE2X: return D3DTOP_MODULATE2X;
    case STAGEOP_MODULATE4X: return D3DTOP_MODULATE4X;
    case STAGEOP_ADD: return D3DTOP_ADD;
    case STAGEOP_ADD_SIGNED: return D3DTOP_ADDSIGNED;
    case STAGEOP_SUBTRACT: return D3DTOP_SUBTRACT;
    case STAGEOP_BLEND_DIFFUSE_ALPHA: return D3DTOP_BLENDDIFFUSEALPHA;
    case STAGEOP_BLEND_TEXTURE_ALPHA: return D3DTOP_BLENDTEXTUREALPHA;
    case STAGEOP_BLEND_CURRENT_ALPHA: return D3DTOP_BLENDCURRENTALPHA;
    case STAGEOP_DOT3: return D3DTOP_DOTPRODUCT3;
    // An unknown operation switches the stage off. On the colour channel this also ends the
    // cascade, so later stages no longer contribute.
    default: return D3DTOP_DISABLE;
    }
}

uint32_t D3D8StageArg(int32_t arg)
{
    switch (arg)
    {
    case STAGEARG_CURRENT: return D3DTA_CURRENT;
    case STAGEARG_TEXTURE: return D3DTA_TEXTURE;
    // The constant is the device's texture factor, which SetTextureStageOp has to load separately.
    case STAGEARG_CONSTANT: return D3DTA_TFACTOR;
    case STAGEARG_DIFFUSE: return D3DTA_DIFFUSE;
    case STAGEARG_SPECULAR: return D3DTA_SPECULAR;
    default: return D3DTA_CURRENT;
    }
}

namespace {

uint32_t AddressMode(int32_t mode)
{
    switch (mode)
    {
    case ADDRESS_CLAMP: return D3DTADDRESS_CLAMP;
    case ADDRESS_MIRROR: return D3DTADDRESS_MIRROR;
    // Wrapping is the fallback and agrees with what SetDefaultStates gives every stage.
    default: return D3DTADDRESS_WRAP;
    }
}

uint32_t FilterMode(int32_t filter)
{
    switch (filter)
    {
    case FILTER_POINT: return D3DTEXF_POINT;
    case FILTER_LINEAR: return D3DTEXF_LINEAR;
    case FILTER_ANISOTROPIC: return D3DTEXF_ANISOTROPIC;
    // Falls back to the nearest texel, the same filter SetTexture requests for a newly bound
    // texture.
    default: return D3DTEXF_POINT;
    }
}

uint32_t MipFilterMode(int32_t filter)
{
    switch (filter)
    {
    case FILTER_LINEAR: return D3DTEXF_LINEAR;
    case FILTER_ANISOTROPIC: return 3;
    // FILTER_POINT has no case of its own and ends here, so asking for it between mip levels turns
    // mipmapping off instead of choosing the nearest level.
    default: return D3DTEXF_NONE;
    }
}

} // namespace

// ---- Matrices ----

void CGraphics_D3D8::GetProjectionMatrix(Geometry::CMatrix44& out)
{
    D3DMATRIX d;
    // The driver keeps no copy of the projection on this path: the device is asked, and FromD3D
    // turns its answer back into the engine's layout.
    if (m_device)
        m_device->GetTransform(D3DTS_PROJECTION, &d);
    out = FromD3D(d);
}

void CGraphics_D3D8::SetProjectionMatrix(const Geometry::CMatrix44& matrix)
{
    if (!m_device)
        return;
    const D3DMATRIX d = ToD3D(matrix);
    m_device->SetTransform(D3DTS_PROJECTION, &d);
}

void CGraphics_D3D8::SetViewMatrix(const Geometry::CMatrix34& matrix)
{
    // Stored before the device test, so the engine's copy is up to date even when there is no
    // device to receive it.
    m_viewMatrix = matrix;
    if (!m_device)
        return;
    // Direct3D takes a full 4 by 4 matrix, so the 3 by 4 one is widened first and transposed
    // afterwards.
    const D3DMATRIX d = ToD3D(Geometry::CMatrix44::FromMatrix34(matrix));
    m_device->SetTransform(D3DTS_VIEW, &d);
}

void CGraphics_D3D8::SetWorldMatrix(const Geometry::CMatrix34& matrix)
{
    // As with the view matrix, the stored copy changes whether or not a device exists.
    m_worldMatrix = matrix;
    if (!m_device)
        return;
    const D3DMATRIX d = ToD3D(Geometry::CMatrix44::FromMatrix34(matrix));
    m_device->SetTransform(D3DTS_WORLD, &d);
}

void CGraphics_D3D8::BuildProjection(const Geometry::CMatrix44& box, bool centred, float width, float height)
{
    SProjectionSetup setup;
    setup.mode = &m_currentMode;
    IGraphicsApplication* app = GetApplication();
    // With no application object the orientation counts as 0.
    setup.orientation = app ? app->m_screenOrientation : 0;
    // Compares pointers, so before any target is set both are null and the back buffer case is
    // assumed.
    setup.defaultTarget = m_currentTarget.Get() == m_defaultTarget.Get();
    // The target size is filled in when there is a current target. The result is not recomputed
    // when the target changes, so set the projection again after SetRenderTarget.
    if (m_currentTarget)
    {
        setup.targetWidth = float(m_currentTarget->GetWidth());
        setup.targetHeight = float(m_currentTarget->GetHeight());
    }
    // Direct3D samples pixel centres at integer coordinates and keeps depth in 0..1.
    setup.halfPixelX = -0.5f;
    // Together with the x value this moves the picture by half a pixel, so that texels and pixels
    // line up.
    setup.halfPixelY = -0.5f;
    setup.depthZeroToOne = true;
    SetProjectionMatrix(Engine::Graphics::BuildProjection(box, centred, width, height, setup));
}

void CGraphics_D3D8::SetPerspective(float width, float height, float zNear, float zFar)
{
    // The box is symmetrical about the view axis: a width of 4 and a height of 2 give -2 to 2
    // across and -1 to 1 upwards. Width and height are passed on as well, for BuildProjection to
    // fit them to the mode and target.
    BuildProjection(FrustumBox(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, zNear, zFar), true, width,
                    height);
}

void CGraphics_D3D8::SetOrtho(float width, float height, float zNear, float zFar)
{
    SetOrtho2D(width, height, zNear, zFar);
}

void CGraphics_D3D8::SetOrtho2D(float width, float height, float zNear, float zFar)
{
    // The origin is at a corner rather than in the middle, hence the false for centred. The
    // vertical pair is passed as height, then 0, the reverse of the rising order in
    // SetPerspective.
    BuildProjection(OrthoBox(0.0f, width, height, 0.0f, zNear, zFar), false, width, height);
}

void CGraphics_D3D8::GetPixelOffset(float& x, float& y)
{
    // Reads what is stored in m_offsets and computes nothing, so the values are as recent as the
    // last write to that array.
    x = m_offsets[0];
    y = m_offsets[1];
}

void CGraphics_D3D8::GetTexelOffset(float& x, float& y)
{
    x = m_offsets[2];
    y = m_offsets[3];
}

// ---- Lights, material, fog ----

void CGraphics_D3D8::SetLight(int32_t index, const SLight& light)
{
    if (!m_device)
        return;
    D3DLIGHT8 d;
    // The directional flag is tested first and overrides any cutoff. Of the rest, only a cutoff
    // exactly equal to kNoSpotCutoff makes a point light; any other value makes a spot.
    if (light.directional)
        d.Type = D3DLIGHT_DIRECTIONAL;
    else if (light.spotCutoff == kNoSpotCutoff)
        d.Type = D3DLIGHT_POINT;
    else
        d.Type = D3DLIGHT_SPOT;
    d.Diffuse = ToColorValue(light.diffuse);
    d.Specular = ToColorValue(light.specular);
    d.Ambient = ToColorValue(light.ambient);
    d.Position = D3DVECTOR{light.position[0], light.position[1], light.position[2]};
    d.Direction = D3DVECTOR{light.direction[0], light.direction[1], light.direction[2]};
    // Direct3D ignores a light beyond its range, so a very large one leaves the fading to the
    // three attenuation factors.
    d.Range = 1000000.0f;
    d.Falloff = light.spotExponent;
    d.Attenuation0 = light.attenuation[0];
    d.Attenuation1 = light.attenuation[1];
    d.Attenuation2 = light.attenuation[2];
    // Direct3D wants the full angle of each cone while the engine keeps the half angle from the
    // axis: a cutoff of 0.5 radians becomes a Phi of 1.0. Theta is the inner cone and must not
    // exceed Phi.
    d.Theta = 2.0f * light.innerCone;
    d.Phi = 2.0f * light.spotCutoff;
    m_device->SetLight(DWORD(index), &d);
    // Setting a light also switches it on, and specular highlights with it; nothing in this method
    // turns either off again.
    m_device->LightEnable(DWORD(index), 1);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, 1);
}

void CGraphics_D3D8::SetMaterial(int32_t, const SMaterial& material)
{
    if (!m_device)
        return;
    D3DMATERIAL8 d;
    d.Diffuse = ToColorValue(material.diffuse);
    d.Ambient = ToColorValue(material.ambient);
    d.Specular = ToColorValue(material.specular);
    d.Emissive = ToColorValue(material.emissive);
    // The exponent of the highlight: a larger value makes it smaller and sharper.
    d.Power = material.shininess;
    m_device->SetMaterial(&d);
}

namespace {
DWORD FloatWord(float value)
{
    // SetRenderState takes only integers, and Direct3D reads float states from the raw bits.
    // Copying the bytes keeps the bits, so 1.0f becomes 0x3F800000, where a cast would give 1.
    DWORD word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}
} // namespace

void CGraphics_D3D8::SetFog(const SFog& fog)
{
    if (!m_device)
        return;
    // Any mode other than the two exponential ones counts as linear.
    const DWORD mode = fog.mode == FOG_EXP ? D3DFOG_EXP : fog.mode == FOG_EXP2 ? D3DFOG_EXP2 : D3DFOG_LINEAR;
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, mode);
    // The top byte stays 0, as fog has no alpha. Red 1, green 0.5 and blue 0 give 0xFF7F00.
    const D3DCOLOR color =
        (D3D8ColorByte(fog.color.r) << 16) | (D3D8ColorByte(fog.color.g) << 8) | D3D8ColorByte(fog.color.b);
    m_device->SetRenderState(D3DRS_FOGCOLOR, color);
    // Start and end matter to linear fog and density to the exponential modes, but all three are
    // sent so that no value from an earlier mode lingers.
    m_device->SetRenderState(D3DRS_FOGSTART, FloatWord(fog.start));
    m_device->SetRenderState(D3DRS_FOGEND, FloatWord(fog.end));
    m_device->SetRenderState(D3DRS_FOGDENSITY, FloatWord(fog.density));
}

void CGraphics_D3D8::SetColorMaterial(int32_t source)
{
    if (!m_device)
        return;
    // At most one of the four material colours comes from the vertex; the other three are put back
    // to the material, so each call replaces the last. The choice takes effect while
    // SWITCH_COLOR_MATERIAL is on, since that controls D3DRS_COLORVERTEX.
    m_device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE,
                             source == COLOR_MATERIAL_EMISSIVE ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE,
                             source == COLOR_MATERIAL_AMBIENT ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE,
                             source == COLOR_MATERIAL_DIFFUSE ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    m_device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE,
                             source == COLOR_MATERIAL_SPECULAR ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
}

void CGraphics_D3D8::SetLocalViewer(bool on)
{
    if (m_device)
        m_device->SetRenderState(D3DRS_LOCALVIEWER, on ? 1 : 0);
}

void CGraphics_D3D8::SetAmbientLight(float r, float g, float b, float)
{
    // The bytes do not overlap, so adding them equals combining their bits. Alpha is fixed at 255
    // and the fourth argument is ignored: 1, 0.5, 0 gives 0xFFFF7F00.
    if (m_device)
        m_device->SetRenderState(D3DRS_AMBIENT, 0xFF000000u + D3D8ColorByte(r) * 0x10000u +
                                                    D3D8ColorByte(g) * 0x100u + D3D8ColorByte(b));
}

// ---- Switches and raster states ----

void CGraphics_D3D8::gSwitch(int32_t state, bool on)
{
    D3DRENDERSTATETYPE type;
    switch (state)
    {
    case SWITCH_DEPTH_TEST: type = D3DRS_ZENABLE; break;
    case SWITCH_DEPTH_WRITE: type = D3DRS_ZWRITEENABLE; break;
    case SWITCH_ALPHA_BLEND: type = D3DRS_ALPHABLENDENABLE; break;
    case SWITCH_LIGHTING: type = D3DRS_LIGHTING; break;
    case SWITCH_FOG: type = D3DRS_FOGENABLE; break;
    case SWITCH_COLOR_MATERIAL: type = D3DRS_COLORVERTEX; break;
    // An unknown switch is logged and dropped before the device is looked at, so the message
    // appears even without a device, and type is never used unset.
    default: CLog::Get().WriteLine("CGraphics_D3D8::gSwitch(%d) : Undefined value", state); return;
    }
    if (m_device)
        m_device->SetRenderState(type, on ? 1 : 0);
}

void CGraphics_D3D8::SetBlendFunc(int32_t source, int32_t dest, uint32_t unchangedMask)
{
    if (!m_device)
        return;
    // Each half can be left as it is through its mask bit, which lets a caller change one factor
    // without knowing the other.
    if (!(unchangedMask & BLEND_KEEP_SOURCE))
        m_device->SetRenderState(D3DRS_SRCBLEND, D3D8SourceBlend(source));
    if (!(unchangedMask & BLEND_KEEP_DEST))
        m_device->SetRenderState(D3DRS_DESTBLEND, D3D8DestBlend(dest));
}

void CGraphics_D3D8::SetDepthFunc(int32_t func)
{
    if (m_device)
        m_device->SetRenderState(D3DRS_ZFUNC, D3D8CompareFunc(func));
}

void CGraphics_D3D8::SetCullMode(int32_t mode)
{
    if (!m_device)
        return;
    // Names the winding that is thrown away, not the one that is kept. Any value other than the
    // two windings draws both sides.
    const DWORD value = mode == CULL_CCW ? D3DCULL_CCW : mode == CULL_CW ? D3DCULL_CW : D3DCULL_NONE;
    m_device->SetRenderState(D3DRS_CULLMODE, value);
}

void CGraphics_D3D8::SetColorMask(bool r, bool g, bool b, bool a)
{
    // The bits are Direct3D's own order of red, green, blue and alpha: writing colour but not
    // alpha gives 1 + 2 + 4 = 7.
    if (m_device)
        m_device->SetRenderState(D3DRS_COLORWRITEENABLE, (r ? 1u : 0u) | (g ? 2u : 0u) | (b ? 4u : 0u) | (a ? 8u : 0u));
}

void CGraphics_D3D8::SetAlphaFunc(int32_t func, float reference)
{
    if (!m_device)
        return;
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3D8CompareFunc(func));
    // The device compares in steps of a byte, so the reference is scaled to 0..255: 0.5 becomes
    // 127.
    m_device->SetRenderState(D3DRS_ALPHAREF, D3D8ColorByte(reference));
}

void CGraphics_D3D8::SetShadeModel(int32_t model)
{
    if (m_device)
        m_device->SetRenderState(D3DRS_SHADEMODE, model == SHADE_SMOOTH ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
}

void CGraphics_D3D8::SetStencilMask(uint32_t mask)
{
    // Limits which stencil bits may be written. The mask used when comparing is a different state,
    // set by SetStencilFunc.
    if (m_device)
        m_device->SetRenderState(D3DRS_STENCILWRITEMASK, mask);
}

void CGraphics_D3D8::SetStencilOp(int32_t onFail, int32_t onDepthFail, int32_t onPass)
{
    if (!m_device)
        return;
    // The three outcomes are the stencil test failing, the stencil test passing but depth failing,
    // and both passing.
    m_device->SetRenderState(D3DRS_STENCILFAIL, D3D8StencilOp(onFail));
    m_device->SetRenderState(D3DRS_STENCILZFAIL, D3D8StencilOp(onDepthFail));
    m_device->SetRenderState(D3DRS_STENCILPASS, D3D8StencilOp(onPass));
}

void CGraphics_D3D8::SetStencilFunc(int32_t func, int32_t reference, uint32_t mask)
{
    if (!m_device)
        return;
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3D8CompareFunc(func));
    m_device->SetRenderState(D3DRS_STENCILREF, DWORD(reference));
    // Applied to both the reference and the stored value before they are compared; it does not
    // protect bits from being written.
    m_device->SetRenderState(D3DRS_STENCILMASK, mask);
}

// ---- Textures ----

void CGraphics_D3D8::SetRenderTargetTexture(int32_t stage, const ref_ptr<CRenderTarget>& target)
{
    if (!m_device)
        return;
    // The cast is unchecked, so the target must have been made by this driver. A null target
    // unbinds the stage.
    auto* d3dTarget = static_cast<CRenderTarget_D3D8*>(target.Get());
    m_device->SetTexture(DWORD(stage), d3dTarget ? d3dTarget->GetD3DTexture() : nullptr);
}

void CGraphics_D3D8::SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture)
{
    if (!m_device)
        return;
    // Both an empty handle and a handle without a hardware texture end up as null and unbind the
    // stage. The unchecked cast requires a texture made by this driver.
    auto* hardware = texture ? static_cast<CHardwareTexture_D3D8*>(texture->GetTexture().Get()) : nullptr;
    if (!hardware)
    {
        m_device->SetTexture(DWORD(stage), nullptr);
        return;
    }
    // Must precede GetD3DTexture, because the upload may be what creates the texture. If it
    // throws, the stage keeps its former texture.
    hardware->UploadIfDeferred();
    m_device->SetTexture(DWORD(stage), hardware->GetD3DTexture());
    // A bound texture samples with the nearest texel until its user asks for more.
    RequestStageFilters(stage, FILTER_POINT, FILTER_POINT);
}

void CGraphics_D3D8::SetTextureWrap(int32_t stage, int32_t addressU, int32_t addressV)
{
    if (!m_device)
        return;
    // Only the two axes of a flat texture are set.
    m_device->SetTextureStageState(DWORD(stage), D3DTSS_ADDRESSU, AddressMode(addressU));
    m_device->SetTextureStageState(DWORD(stage), D3DTSS_ADDRESSV, AddressMode(addressV));
}

void CGraphics_D3D8::SetTextureFilter(int32_t stage, int32_t minFilter, int32_t magFilter, int32_t mipFilter,
                                      uint32_t unchangedMask)
{
    if (!m_device)
        return;
    // The mask names the filters to leave alone, so 0 sets all three. Minification and
    // magnification share one translation, while the mip filter has its own with a different
    // fallback.
    if (!(unchangedMask & FILTER_KEEP_MIN))
        m_device->SetTextureStageState(DWORD(stage), D3DTSS_MINFILTER, FilterMode(minFilter));
    if (!(unchangedMask & FILTER_KEEP_MAG))
        m_device->SetTextureStageState(DWORD(stage), D3DTSS_MAGFILTER, FilterMode(magFilter));
    if (!(unchangedMask & FILTER_KEEP_MIP))
        m_device->SetTextureStageState(DWORD(stage), D3DTSS_MIPFILTER, MipFilterMode(mipFilter));
}

void CGraphics_D3D8::SetTexCoordGen(int32_t stage, int32_t mode)
{
    if (!m_device)
        return;
    // Both modes take coordinates from a camera-space vector, whose components run from -1 to 1,
    // and need them moved into the 0 to 1 range of a texture.
    if (mode == TEXGEN_SPHERE_MAP || mode == TEXGEN_NORMAL_MAP)
    {
        D3DMATRIX d;
        // With row vectors this gives u = 0.5x + 0.5 and v = -0.5y + 0.5. The y axis is flipped
        // because v grows downwards: a vector with x = 1 and y = 1 reads u = 1, v = 0, the top
        // right corner.
        d.m[0][0] = 0.5f;
        d.m[1][1] = -0.5f;
        d.m[2][2] = 1.0f;
        d.m[3][0] = 0.5f;
        d.m[3][1] = 0.5f;
        d.m[3][3] = 1.0f;
        // This is the same transform slot and flag that SetTextureMatrix writes for the stage, so
        // whichever is called last decides.
        m_device->SetTransform(D3DTS_TEXTURE0 + DWORD(stage), &d);
        m_device->SetTextureStageState(DWORD(stage), D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        // The sphere map follows the reflected view direction, the normal map the surface normal,
        // and both pass through the matrix above.
        m_device->SetTextureStageState(DWORD(stage), D3DTSS_TEXCOORDINDEX,
                                       mode == TEXGEN_SPHERE_MAP ? D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR
                                                                 : D3DTSS_TCI_CAMERASPACENORMAL);
    }
    else
        m_device->SetTextureStageState(DWORD(stage), D3DTSS_TEXCOORDINDEX, 0);
}

void CGraphics_D3D8::SetTextureMatrix(int32_t stage, const Geometry::CMatrix34& matrix)
{
    if (!m_device)
        return;
    const Geometry::CMatrix34 identity;
    bool isIdentity = true;
    // The comparison is exact, so a matrix that differs from identity by rounding still goes
    // through the transform.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            isIdentity = isIdentity && matrix.m[i][j] == identity.m[i][j];
    if (isIdentity)
    {
        // Switching the transform off saves work and also clears what SetTexCoordGen may have
        // enabled on this stage.
        m_device->SetTextureStageState(DWORD(stage), D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        return;
    }
    // Three components are needed because Direct3D extends a pair of coordinates to u, v, 1, and
    // that third component carries the translation.
    m_device->SetTextureStageState(DWORD(stage), D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    Geometry::CMatrix44 m;
    m.m[0][0] = matrix.m[0][0];
    m.m[0][1] = matrix.m[0][1];
    // The translation moves from the fourth column to the third, where it is multiplied by the 1
    // that follows u and v. A shift of 0.25 at matrix.m[0][3] goes to m.m[0][2], crosses to
    // d.m[2][0] and gives u + 0.25. The z column and the third row are not used.
    m.m[0][2] = matrix.m[0][3];
    m.m[1][0] = matrix.m[1][0];
    m.m[1][1] = matrix.m[1][1];
    m.m[1][2] = matrix.m[1][3];
    const D3DMATRIX d = ToD3D(m);
    m_device->SetTransform(D3DTS_TEXTURE0 + DWORD(stage), &d);
}

void CGraphics_D3D8::SetTextureStageOp(int32_t stage, int32_t op, int32_t channel, int32_t arg1,
                                       const SColor4& constant1, int32_t arg2, const SColor4& constant2)
{
    if (!m_device)
        return;
    // Any channel other than STAGE_COLOR is treated as alpha.
    const bool color = channel == STAGE_COLOR;
    m_device->SetTextureStageState(DWORD(stage), color ? D3DTSS_COLOROP : D3DTSS_ALPHAOP, D3D8StageOp(op));
    m_device->SetTextureStageState(DWORD(stage), color ? D3DTSS_COLORARG1 : D3DTSS_ALPHAARG1, D3D8StageArg(arg1));
    m_device->SetTextureStageState(DWORD(stage), color ? D3DTSS_COLORARG2 : D3DTSS_ALPHAARG2, D3D8StageArg(arg2));
    // The texture factor is a single value for the whole device, shared by all stages and both
    // channels, so each write replaces the one before. For alpha the amount is read from the r
    // member, not from a: r = 0.5 gives 0x80000000.
    auto setFactor = [&](const SColor4& value) {
        const D3DCOLOR factor = color ? (255u << 24) | (FactorByte(value.r) << 16) | (FactorByte(value.g) << 8) |
                                            FactorByte(value.b)
                                      : FactorByte(value.r) << 24;
        m_device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    };
    if (arg1 == STAGEARG_CONSTANT)
        setFactor(constant1);
    // Done second, so when both arguments are constants constant2 is the one that remains.
    if (arg2 == STAGEARG_CONSTANT)
        setFactor(constant2);
}

// ---- Frame, viewport and targets ----

void CGraphics_D3D8::gClear(uint32_t flags)
{
    // Receives the flags before they are masked and runs even when no device exists.
    ClearThroughTracker(flags);
    // Keeps Direct3D's three clear bits: target 1, depth 2 and stencil 4. Passing other bits on
    // would make Clear fail.
    flags &= 7;
    if (!flags || !m_device)
        return;
    const D3DCOLOR color = (D3D8ColorByte(m_clearColor.a) << 24) | (D3D8ColorByte(m_clearColor.r) << 16) |
                           (D3D8ColorByte(m_clearColor.g) << 8) | D3D8ColorByte(m_clearColor.b);
    // Without rectangles the whole viewport is cleared, so the viewport has to be set first. Depth
    // goes to 1, the far end of the 0..1 range, and stencil to 0.
    if (FAILED(m_device->Clear(0, nullptr, flags, color, 1.0f, 0)))
        throw CException(CString("CGraphics_D3D8::gClear(...) : FAILED"));
}

void CGraphics_D3D8::gEndScene()
{
    // The bars are drawn while the scene is still open, since Direct3D accepts draw calls only
    // between BeginScene and EndScene.
    m_renderStates.DrawLetterboxBars();
    if (m_device)
        m_device->EndScene();
    // Lets gFlipBuffers present; it is set even without a device.
    m_sceneEnded = 1;
}

void CGraphics_D3D8::gFlipBuffers()
{
    // Nothing is presented until a scene has ended. The null arguments mean the whole back buffer,
    // shown in the device's own window, and the result of Present is not examined here.
    if (m_sceneEnded && m_device)
        m_device->Present(nullptr, nullptr, 0, nullptr);
}

void CGraphics_D3D8::gSetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    D3DVIEWPORT8 viewport;
    // Negative values are raised to 0 before the conversion to unsigned, where -1 would otherwise
    // become 4294967295.
    viewport.X = DWORD(std::max(x, 0));
    viewport.Y = DWORD(std::max(y, 0));
    viewport.Width = DWORD(std::max(width, 0));
    viewport.Height = DWORD(std::max(height, 0));
    // The full depth range, matching the 0..1 depth that BuildProjection asks for.
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    // A missing device is an error here, unlike in the state setters, which return quietly.
    if (!m_device || FAILED(m_device->SetViewport(&viewport)))
        throw CException(CString("gSetViewport() : SetViewport(...) : FAILED"));
}

void CGraphics_D3D8::SetRenderTarget(const ref_ptr<CRenderTarget>& target)
{
    auto* d3dTarget = static_cast<CRenderTarget_D3D8*>(target.Get());
    // Null is ignored and does not mean the back buffer; to go back to that, pass the target from
    // GetDefaultRenderTarget.
    if (!d3dTarget)
        return;
    // The device switches first and the record follows, so an exception leaves m_currentTarget as
    // it was.
    d3dTarget->SetActive();
    m_currentTarget = d3dTarget;
}

void CGraphics_D3D8::GetRenderTarget(ref_ptr<CRenderTarget>& out) { out = m_currentTarget; }

void CGraphics_D3D8::GetDefaultRenderTarget(ref_ptr<CRenderTarget>& out) { out = m_defaultTarget; }

// ---- Device objects ----

void CGraphics_D3D8::CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t vertexCount, int32_t stride,
                                        uint32_t vertexFormat, bool dynamic)
{
    out = new CVertexBuffer_D3D8(this, vertexCount, stride, vertexFormat, dynamic);
}

void CGraphics_D3D8::CreateIndexBuffer(ref_ptr<CIndexBuffer>& out, int32_t indexKind, int32_t indexCount,
                                       bool dynamic)
{
    out = new CIndexBuffer_D3D8(this, indexKind, indexCount, dynamic);
}

void CGraphics_D3D8::CreatePixelShader(ref_ptr<CPixelShader>& out, const char*)
{
    // The caller's pointer is emptied before the throw, so a handler does not find an earlier
    // shader still in it.
    out.Reset();
    throw CException(CString("Engine::Graphics::CPixelShader_D3D8 : FAILED : NOT IMPLEMENTED"));
}

void CGraphics_D3D8::CreateVertexShader(ref_ptr<CVertexShader>& out, const char*)
{
    // Empties the pointer first for the same reason as CreatePixelShader.
    out.Reset();
    throw CException(CString("Engine::Graphics::CVertexShader_D3D8 : FAILED : NOT IMPLEMENTED"));
}

void CGraphics_D3D8::CreateHardwareTexture(ref_ptr<CHardwareTexture>& out, const CTextureDescription& description)
{
    // Held by a local reference until it is initialised: if InitFromDescription throws, the object
    // is freed and out keeps its former value.
    ref_ptr<CHardwareTexture_D3D8> texture = new CHardwareTexture_D3D8(this);
    texture->InitFromDescription(description);
    out = texture;
}

int32_t CGraphics_D3D8::GetMaxTextureSize() const
{
    Platform::D3DCAPS8 caps;
    if (!m_device || FAILED(m_device->GetDeviceCaps(&caps)))
        return 0;
    // Textures here are square, so the smaller limit decides: a device allowing 2048 by 1024 gives
    // 1024. Zero means no device or no answer.
    return int32_t(std::min(caps.MaxTextureWidth, caps.MaxTextureHeight));
}

int64_t CGraphics_D3D8::GetAvailableTextureMemory() const
{
    // The wider signed type leaves room for -1 as "no device" while amounts of 2 GB and more stay
    // positive.
    return m_device ? int64_t(m_device->GetAvailableTextureMem()) : -1;
}

void CGraphics_D3D8::CreateRenderTarget(ref_ptr<CRenderTarget>& out, int32_t width, int32_t height,
                                        CTextureFormat* format)
{
    ref_ptr<CRenderTarget_D3D8> target = new CRenderTarget_D3D8(this);
    target->Create(width, height, format);
    out = target;
}

// ---- Drawing ----

void CGraphics_D3D8::DrawPrimitive(int32_t primitiveType, const ref_ptr<CVertexBuffer>& vertices, int32_t start,
                                   int32_t count, const ref_ptr<CIndexBuffer>& indices)
{
    // Comes first so that the states requested through the engine reach the device before the draw
    // that depends on them. It runs even if the checks below then drop the draw.
    m_renderStates.ApplyStates(true);
    auto* buffer = static_cast<CVertexBuffer_D3D8*>(vertices.Get());
    // The count is in primitives, not vertices, and zero or less draws nothing.
    if (!m_device || !buffer || !buffer->GetD3DBuffer() || count <= 0)
        return;
    const D3DPRIMITIVETYPE type = D3D8PrimitiveType(primitiveType);
    if (type == 0)
        return;
    if (primitiveType == PRIMITIVE_LINE_LIST)
        start *= 2;
    else if (primitiveType == PRIMITIVE_TRIANGLE_LIST)
        start *= 3;
    // In Direct3D 8 a vertex format code passed here selects the fixed-function pipeline.
    m_device->SetVertexShader(D3D8VertexFormat(buffer->GetVertexFormat()));
    m_device->SetStreamSource(0, buffer->GetD3DBuffer(), UINT(buffer->GetStride()));
    if (primitiveType == PRIMITIVE_QUAD_LIST)
    {
        // A positive capacity is needed for the loop as well: with 0, n would stay 0 and done
        // would never reach count.
        if (!m_quadIndexBuffer || m_quadCapacity <= 0)
            return;
        for (int32_t done = 0; done < count;)
        {
            // Splits large draws to fit the shared buffer: 5000 quads with a capacity of 2048 go
            // out as 2048, 2048 and 904.
            const int32_t n = std::min(count - done, m_quadCapacity);
            const int32_t first = start + done;
            // Each batch starts at its own base vertex, four per quad, so the same indices from 0
            // serve them all. With start 10 and done 2048 the base is 2058 * 4 = 8232. The
            // caller's index buffer is not used for quads.
            m_device->SetIndices(m_quadIndexBuffer, UINT(first) * 4);
            m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(n) * 4, 0, UINT(n) * 2);
            done += n;
        }
        return;
    }
    auto* indexBuffer = static_cast<CIndexBuffer_D3D8*>(indices.Get());
    if (indexBuffer && indexBuffer->GetD3DBuffer())
    {
        // The base vertex is 0, so the indices address the buffer from its beginning, and start
        // selects a position among the indices.
        m_device->SetIndices(indexBuffer->GetD3DBuffer(), 0);
        // The vertex range given is the whole buffer, which covers any valid index without having
        // to scan them.
        m_device->DrawIndexedPrimitive(type, 0, UINT(buffer->GetVertexCount()), UINT(start), UINT(count));
        return;
    }
    m_device->DrawPrimitive(type, UINT(start), UINT(count));
}

void CGraphics_D3D8::SetDefaultStates()
{
    if (!m_device)
        return;
    // These calls go straight to the device and do not pass through m_renderStates.
    m_device->SetRenderState(D3DRS_LIGHTING, 0);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // Blending is off at this point, but the usual alpha factors are in place, so turning on
    // SWITCH_ALPHA_BLEND alone gives ordinary transparency.
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Eight is the number of texture stages in Direct3D 8.
    for (DWORD stage = 0; stage < 8; ++stage)
    {
        m_device->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        m_device->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        // The same nearest-texel filtering that SetTexture requests, without mipmaps.
        m_device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_POINT);
        m_device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        m_device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        // With the arguments set below, the colour of a stage is its texture multiplied by the
        // vertex's diffuse colour.
        m_device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    }
    // Hides the cursor that the Direct3D device draws, which is separate from the Windows one.
    m_device->ShowCursor(0);
}

} // namespace Engine::Graphics
