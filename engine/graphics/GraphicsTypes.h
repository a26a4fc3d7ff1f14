#pragma once
// The enumerations and records of the driver interface. The numbering is the
// engine's own; each driver translates it to its platform.
#include <cstdint>

namespace Engine::Graphics {

// DrawPrimitive's primitive types. The count is a number of primitives; the start is
// a number of primitives for the list types and a vertex (or index) number otherwise.
enum EPrimitiveType : int32_t
{
    PRIMITIVE_POINT_LIST = 1,
    PRIMITIVE_LINE_LIST = 2,
    PRIMITIVE_LINE_STRIP = 3,
    PRIMITIVE_TRIANGLE_LIST = 4,
    PRIMITIVE_TRIANGLE_STRIP = 5,
    PRIMITIVE_TRIANGLE_FAN = 6,
    PRIMITIVE_QUAD_LIST = 7,
};

struct SVertexRange
{
    int32_t first = 0; // first vertex (or index) used
    int32_t count = 0; // number of vertices (or indices) used
};

// The vertices a DrawPrimitive call uses; count 0 for an unknown type or a count below 1.
SVertexRange GetPrimitiveVertexRange(int32_t primitiveType, int32_t start, int32_t primitiveCount);

// Vertex format flags; fields follow in this order when their flag is set.
enum EVertexFormat : uint32_t
{
    VERTEX_POSITION = 0x001,
    VERTEX_RHW = 0x002,
    VERTEX_NORMAL = 0x004,
    VERTEX_DIFFUSE = 0x008,
    VERTEX_SPECULAR = 0x010,
    VERTEX_TEX1 = 0x020,
    VERTEX_TEX2 = 0x040,
    VERTEX_TEX3 = 0x080,
    VERTEX_TEX4 = 0x100,
};
// The 2D vertex of the draw queue (x, y, z, colour, u, v: 24 bytes) and the line vertex
// (x, y, z, colour: 16 bytes).
constexpr uint32_t kVertexFormat2D = 0x029;
constexpr uint32_t kVertexFormatLine = 0x009;
// Bytes of one vertex of a format.
int32_t GetVertexSize(uint32_t vertexFormat);

// Red and blue exchanged in a packed colour; alpha and green stay.
constexpr uint32_t SwapRedBlue(uint32_t color)
{
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

enum EIndexKind : int32_t
{
    INDEX_16 = 2,
    INDEX_32 = 3,
};

enum EClearFlags : uint32_t
{
    CLEAR_COLOR = 1,
    CLEAR_DEPTH = 2,
    CLEAR_STENCIL = 4,
};

enum ESwitchState : int32_t
{
    SWITCH_NONE = 0,
    SWITCH_DEPTH_TEST = 1,
    SWITCH_DEPTH_WRITE = 2,
    SWITCH_ALPHA_BLEND = 3,
    SWITCH_LIGHTING = 4,
    SWITCH_NONE_5 = 5,
    SWITCH_FOG = 6,
    SWITCH_NORMALIZE = 7,
    SWITCH_STENCIL_TEST = 8,
    SWITCH_COLOR_MATERIAL = 9,
    SWITCH_ALPHA_TEST = 10,
    SWITCH_DITHER = 11,
    SWITCH_CULL_2D = 12, // the engine's 2D culling switch; never reaches a driver
};

enum EBlendFactor : int32_t
{
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_DEST_COLOR = 3,
    BLEND_INV_DEST_COLOR = 4,
    BLEND_SRC_ALPHA = 5,
    BLEND_INV_SRC_ALPHA = 6,
    BLEND_DEST_ALPHA = 7,
    BLEND_INV_DEST_ALPHA = 8,
    BLEND_SRC_ALPHA_SAT = 9,
    BLEND_SRC_COLOR = 10,
    BLEND_INV_SRC_COLOR = 11,
};

enum ECompareFunc : int32_t
{
    COMPARE_NEVER = 1,
    COMPARE_LESS = 2,
    COMPARE_LESS_EQUAL = 3,
    COMPARE_EQUAL = 4,
    COMPARE_GREATER = 5,
    COMPARE_NOT_EQUAL = 6,
    COMPARE_GREATER_EQUAL = 7,
    COMPARE_ALWAYS = 8,
};

enum EStencilOp : int32_t
{
    STENCIL_KEEP = 1,
    STENCIL_ZERO = 2,
    STENCIL_INCR_SAT = 3,
    STENCIL_REPLACE = 4,
    STENCIL_DECR_SAT = 5,
    STENCIL_INVERT = 6,
    STENCIL_INCR = 7,
    STENCIL_DECR = 8,
};

enum ETextureAddress : int32_t
{
    ADDRESS_WRAP = 1,
    ADDRESS_CLAMP = 2,
    ADDRESS_MIRROR = 3,
};

enum ETextureFilter : int32_t
{
    FILTER_NONE = 1, // mip filter only
    FILTER_POINT = 1,
    FILTER_LINEAR = 2,
    FILTER_ANISOTROPIC = 3,
};

// Bits of SetTextureFilter's unchanged mask.
enum EFilterMask : uint32_t
{
    FILTER_KEEP_MIN = 1,
    FILTER_KEEP_MAG = 2,
    FILTER_KEEP_MIP = 4,
};

// Bits of SetBlendFunc's unchanged mask.
enum EBlendMask : uint32_t
{
    BLEND_KEEP_SOURCE = 1,
    BLEND_KEEP_DEST = 2,
};

enum ECullMode : int32_t
{
    CULL_NONE = 0,
    CULL_CCW = 1,
    CULL_CW = 2,
};

enum EFrontFace : int32_t
{
    FRONT_CW = 1,
    FRONT_CCW = 2,
};

enum EShadeModel : int32_t
{
    SHADE_FLAT = 1,
    SHADE_SMOOTH = 2,
};

enum EColorMaterialSource : int32_t
{
    COLOR_MATERIAL_EMISSIVE = 1,
    COLOR_MATERIAL_AMBIENT = 2,
    COLOR_MATERIAL_DIFFUSE = 3,
    COLOR_MATERIAL_SPECULAR = 4,
};

enum ETexCoordGen : int32_t
{
    TEXGEN_OFF = 1,
    TEXGEN_SPHERE_MAP = 2,
    TEXGEN_NORMAL_MAP = 3,
};

enum EStageChannel : int32_t
{
    STAGE_COLOR = 1,
    STAGE_ALPHA = 2,
};

enum EStageOp : int32_t
{
    STAGEOP_DISABLE = 0,
    STAGEOP_SELECT_ARG1 = 1,
    STAGEOP_SELECT_ARG1_TOO = 2,
    STAGEOP_MODULATE = 3,
    STAGEOP_MODULATE2X = 4,
    STAGEOP_MODULATE4X = 5,
    STAGEOP_ADD = 6,
    STAGEOP_ADD_SIGNED = 7,
    STAGEOP_SUBTRACT = 8,
    STAGEOP_BLEND_DIFFUSE_ALPHA = 9,
    STAGEOP_BLEND_TEXTURE_ALPHA = 10,
    STAGEOP_BLEND_CURRENT_ALPHA = 11,
    STAGEOP_DOT3 = 12,
};

enum EStageArg : int32_t
{
    STAGEARG_CURRENT = 1,
    STAGEARG_TEXTURE = 2,
    STAGEARG_CONSTANT = 3,
    STAGEARG_DIFFUSE = 4,
    STAGEARG_SPECULAR = 5,
};

struct SColor4
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

enum EFogMode : int32_t
{
    FOG_LINEAR = 1,
    FOG_EXP = 2,
    FOG_EXP2 = 3,
};

struct SFog
{
    int32_t mode = FOG_LINEAR;
    float density = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    SColor4 color;
};

// A spot cut-off of exactly this value means a point light.
constexpr float kNoSpotCutoff = 3.1415927f;

struct SLight
{
    uint8_t directional = 0;
    float spotExponent = 0.0f;
    float spotCutoff = kNoSpotCutoff; // half angle in radians
    float innerCone = 0.0f;           // half angle in radians
    float attenuation[3] = {1.0f, 0.0f, 0.0f}; // constant, linear, quadratic
    SColor4 ambient;
    SColor4 diffuse;
    SColor4 specular;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 1.0f};
};

enum EMaterialFace : int32_t
{
    FACE_FRONT = 1,
    FACE_BACK = 2,
    FACE_FRONT_AND_BACK = 3,
};

struct SMaterial
{
    SColor4 ambient;
    SColor4 diffuse;
    SColor4 specular;
    SColor4 emissive;
    float shininess = 0.0f;
};

} // namespace Engine::Graphics
