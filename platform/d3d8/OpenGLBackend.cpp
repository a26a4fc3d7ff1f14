// The backend that draws: OpenGL 2.1 (compatibility profile) through SDL.
//
// The context lives on the device window itself (every window of the window layer carries an
// OpenGL surface); without a device window it lives on a hidden window of its own. Every
// colour surface that can be drawn into (the back buffer and render-target textures) is a
// texture behind a framebuffer object, stored with Direct3D's row order: row 0 of the GL
// texture is the top row of the surface. Drawing into it therefore mirrors y, which the
// projection adjustment below takes into account (together with the half-pixel shift that
// puts pixel centres on integer coordinates as Direct3D does). Present blits the back buffer
// into the window, turned the right way up, and swaps: nothing is read back on the way.
//
// The frame path is lean: vertex and index data live in GL buffer objects, refreshed at a
// draw with what was written since (a discarding lock replaces the buffer's storage, writes
// behind NOOVERWRITE locks go in without waiting for earlier draws); textures send only the
// rectangles written since their last upload; every GL state the draws touch is shadowed, so
// only real changes reach GL; and nothing on that path takes memory from the heap once the
// objects it uses exist. Vertex layouts that fixed-function arrays cannot read as they are
// (pre-transformed positions, texture-coordinate transforms, one-component coordinate sets,
// a GL without BGRA colour arrays) are converted on the CPU into reused arrays instead.
// Pixels are read back only where a caller asks for them (ReadSurface).
#include <SDL.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Internal.h"
#include "platform/d3d8/ShownCells.h"

namespace Platform::D3D8Impl {

namespace {

float FloatOf(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void ColourToFloats(D3DCOLOR c, float out[4])
{
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>(c >> 24) / 255.0f;
}

void ValueToFloats(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

GLenum CompareFunction(DWORD f)
{
    switch (f)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum BlendFactor(DWORD b)
{
    switch (b)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum StencilOperation(DWORD op)
{
    switch (op)
    {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

GLenum AddressMode(DWORD mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

struct SUploadFormat
{
    GLint internalFormat;
    GLenum format;
    GLenum type;
    GLenum compressed; // 0 for plain formats
};

bool UploadFormatOf(D3DFORMAT format, SUploadFormat& out)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 0};
        return true;
    case D3DFMT_X8R8G8B8:
        out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 0};
        return true;
    case D3DFMT_R8G8B8:
        out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 0};
        return true;
    case D3DFMT_R5G6B5:
        out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
        return true;
    case D3DFMT_X1R5G5B5:
        out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 0};
        return true;
    case D3DFMT_A1R5G5B5:
        out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 0};
        return true;
    case D3DFMT_A4R4G4B4:
        out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 0};
        return true;
    case D3DFMT_X4R4G4B4:
        out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 0};
        return true;
    case D3DFMT_A8:
        out = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
        return true;
    case D3DFMT_L8:
        out = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0};
        return true;
    case D3DFMT_DXT1:
        out = {0, 0, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT};
        return true;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
        out = {0, 0, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT};
        return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        out = {0, 0, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
        return true;
    default:
        return false;
    }
}

// Entry points above OpenGL 1.1, fetched from the context.
struct SGLFunctions
{
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
    PFNGLMULTITEXCOORD4FARBPROC MultiTexCoord4f = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D = nullptr;
    PFNGLSECONDARYCOLORPOINTERPROC SecondaryColorPointer = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
    PFNGLMAPBUFFERRANGEPROC MapBufferRange = nullptr; // optional
    PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;       // optional
    PFNGLPROVOKINGVERTEXPROC ProvokingVertex = nullptr; // optional
    PFNGLDRAWELEMENTSBASEVERTEXPROC DrawElementsBaseVertex = nullptr; // optional
    PFNGLMULTIDRAWARRAYSPROC MultiDrawArrays = nullptr;               // optional

    template <class T>
    static void Load(T& slot, const char* name, const char* fallback = nullptr)
    {
        slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
        if (slot == nullptr && fallback != nullptr)
            slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(fallback));
    }

    bool LoadAll()
    {
        Load(ActiveTexture, "glActiveTexture", "glActiveTextureARB");
        Load(ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
        Load(MultiTexCoord4f, "glMultiTexCoord4f", "glMultiTexCoord4fARB");
        Load(CompressedTexImage2D, "glCompressedTexImage2D", "glCompressedTexImage2DARB");
        Load(SecondaryColorPointer, "glSecondaryColorPointer", "glSecondaryColorPointerEXT");
        Load(GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
        Load(DeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT");
        Load(BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
        Load(FramebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT");
        Load(FramebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
        Load(CheckFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
        Load(GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT");
        Load(DeleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT");
        Load(BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT");
        Load(RenderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
        Load(BlitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
        Load(GenBuffers, "glGenBuffers", "glGenBuffersARB");
        Load(DeleteBuffers, "glDeleteBuffers", "glDeleteBuffersARB");
        Load(BindBuffer, "glBindBuffer", "glBindBufferARB");
        Load(BufferData, "glBufferData", "glBufferDataARB");
        Load(BufferSubData, "glBufferSubData", "glBufferSubDataARB");
        Load(MapBufferRange, "glMapBufferRange");
        Load(UnmapBuffer, "glUnmapBuffer", "glUnmapBufferARB");
        Load(ProvokingVertex, "glProvokingVertex", "glProvokingVertexEXT");
        Load(DrawElementsBaseVertex, "glDrawElementsBaseVertex");
        Load(MultiDrawArrays, "glMultiDrawArrays", "glMultiDrawArraysEXT");
        if (MapBufferRange == nullptr || UnmapBuffer == nullptr)
            MapBufferRange = nullptr, UnmapBuffer = nullptr;
        return ActiveTexture && ClientActiveTexture && MultiTexCoord4f && CompressedTexImage2D && GenFramebuffers &&
               DeleteFramebuffers && BindFramebuffer && FramebufferTexture2D && FramebufferRenderbuffer &&
               CheckFramebufferStatus && GenRenderbuffers && DeleteRenderbuffers && BindRenderbuffer &&
               RenderbufferStorage && BlitFramebuffer && GenBuffers && DeleteBuffers && BindBuffer && BufferData &&
               BufferSubData;
    }
};

// A value last sent to GL; unknown until the first time.
template <class T>
struct SShadow
{
    T value{};
    bool known = false;
};

// Sampler states live in GL's texture objects, not in the units: each object keeps what
// was last set on it.
struct SSampler
{
    GLint minFilter = 0;
    GLint magFilter = 0;
    GLint wrapS = 0;
    GLint wrapT = 0;
    D3DCOLOR border = 0;
    bool operator==(const SSampler&) const = default;
};

struct STarget
{
    GLuint texture = 0;
    GLuint framebuffer = 0;
    // The window's own framebuffer (a back buffer of the window's size): no texture, and rows
    // from the bottom as GL keeps them.
    bool window = false;
    UINT width = 0;
    UINT height = 0;
    std::uint64_t attachedDepth = 0;
    SShadow<SSampler> sampler;
};

struct STextureObject
{
    GLuint name = 0;
    std::uint64_t version = 0;
    SShadow<SSampler> sampler;
    CTextureCoverage coverage; // made when a draw first asks where the texture shows
};

struct SBufferObject
{
    GLuint name = 0;
};

// Vertices converted on the CPU, in the shapes OpenGL's arrays take. Kept between draws so
// that they reach their largest size once.
struct SVertexArrays
{
    std::vector<float> positions; // 4 per vertex
    std::vector<float> normals;   // 3 per vertex
    std::vector<std::uint8_t> diffuse;  // RGBA
    std::vector<std::uint8_t> specular; // RGB(A)
    std::array<std::vector<float>, kD3DMaxTextureStages> texCoords; // 4 per vertex, per stage
    std::array<bool, kD3DMaxTextureStages> hasTexCoords{};
    std::vector<GLuint> indices;
};

// The switches the draws turn on and off.
enum ECap
{
    CAP_BLEND,
    CAP_ALPHA_TEST,
    CAP_DEPTH_TEST,
    CAP_STENCIL_TEST,
    CAP_CULL_FACE,
    CAP_FOG,
    CAP_LIGHTING,
    CAP_COLOR_MATERIAL,
    CAP_NORMALIZE,
    CAP_SCISSOR_TEST,
    CAP_DITHER,
    CAP_COLOR_SUM,
    CAP_LIGHT0,
    CAP_COUNT = CAP_LIGHT0 + 8,
};

constexpr GLenum kCapNames[CAP_COUNT] = {
    GL_BLEND,     GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_FOG,    GL_LIGHTING,
    GL_COLOR_MATERIAL, GL_NORMALIZE, GL_SCISSOR_TEST, GL_DITHER, GL_COLOR_SUM, GL_LIGHT0, GL_LIGHT1,
    GL_LIGHT2,    GL_LIGHT3,     GL_LIGHT4,     GL_LIGHT5,       GL_LIGHT6,    GL_LIGHT7};

enum EClientArray
{
    ARRAY_VERTEX,
    ARRAY_NORMAL,
    ARRAY_COLOR,
    ARRAY_SECONDARY_COLOR,
    ARRAY_COUNT,
};

constexpr GLenum kClientArrayNames[ARRAY_COUNT] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                                                   GL_SECONDARY_COLOR_ARRAY};

struct SStencil
{
    GLenum func = 0;
    GLint reference = 0;
    GLuint mask = 0;
    GLenum fail = 0, depthFail = 0, pass = 0;
    bool operator==(const SStencil&) const = default;
};

struct SFog
{
    GLint mode = 0;
    float start = 0.0f, end = 0.0f, density = 0.0f;
    D3DCOLOR colour = 0;
    bool operator==(const SFog&) const = default;
};

struct SRect4
{
    GLint x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SRect4&) const = default;
};

// What a stage's texture environment was built from.
struct SCombine
{
    DWORD colorOp = 0, colorArg1 = 0, colorArg2 = 0, alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    bool operator==(const SCombine&) const = default;
};

// What the projection and model-view matrices were built from.
struct SProjectionKey
{
    float width = 0.0f, height = 0.0f;
    bool transformed = false;
    bool bottomUp = false;
    D3DMATRIX projection;
    bool operator==(const SProjectionKey& other) const
    {
        return width == other.width && height == other.height && transformed == other.transformed &&
               bottomUp == other.bottomUp &&
               (transformed || std::memcmp(&projection, &other.projection, sizeof(projection)) == 0);
    }
};

struct SModelViewKey
{
    bool transformed = false;
    D3DMATRIX view, world;
    bool operator==(const SModelViewKey& other) const
    {
        return transformed == other.transformed &&
               (transformed || (std::memcmp(&view, &other.view, sizeof(view)) == 0 &&
                                std::memcmp(&world, &other.world, sizeof(world)) == 0));
    }
};

struct SLightingKey
{
    std::uint64_t version = 0;
    D3DMATRIX view;
    DWORD ambient = 0, localViewer = 0, normalize = 0, specular = 0, colorVertex = 0;
    DWORD sources[4] = {};
    bool vertexDiffuse = false;
    bool operator==(const SLightingKey& other) const
    {
        return version == other.version && std::memcmp(&view, &other.view, sizeof(view)) == 0 &&
               ambient == other.ambient && localViewer == other.localViewer && normalize == other.normalize &&
               specular == other.specular && colorVertex == other.colorVertex &&
               std::memcmp(sources, other.sources, sizeof(sources)) == 0 && vertexDiffuse == other.vertexDiffuse;
    }
};

// Where the vertex arrays of a draw from buffer objects point. A unit's set is -1 when its
// stage is in use without coordinates of the vertices (it reads a constant), kUnusedUnit when
// its stage is off (its coordinates feed nothing).
constexpr int kUnusedUnit = -2;
struct SPointerKey
{
    GLuint buffer = 0;
    DWORD fvf = 0;
    UINT stride = 0;
    size_t base = 0;
    bool secondary = false;
    std::array<int, kD3DMaxTextureStages> unitSets{};
    bool operator==(const SPointerKey&) const = default;
};

struct SUnitShadow
{
    SShadow<bool> texture2D;
    SShadow<GLuint> texture;
    SShadow<bool> combineMode;
    SShadow<SCombine> combine;
    SShadow<D3DCOLOR> factor;
    SShadow<DWORD> generate;
    SShadow<bool> texCoordArray;
    SShadow<std::array<float, 16>> matrix;
};

// Everything the backend last sent to its context.
struct SGLShadow
{
    std::array<SShadow<bool>, CAP_COUNT> caps;
    std::array<SShadow<bool>, ARRAY_COUNT> arrays;
    SShadow<GLuint> framebuffer;
    SShadow<GLuint> arrayBuffer;
    SShadow<GLuint> elementBuffer;
    SShadow<int> activeUnit;
    SShadow<int> clientUnit;
    SShadow<SRect4> viewport;
    SShadow<SRect4> scissor;
    SShadow<std::array<float, 2>> depthRange;
    SShadow<std::array<GLenum, 2>> blend;
    SShadow<std::array<float, 2>> alphaFunc;
    SShadow<GLenum> depthFunc;
    SShadow<bool> depthMask;
    SShadow<SStencil> stencil;
    SShadow<GLuint> stencilWriteMask;
    SShadow<GLenum> cullFace;
    SShadow<GLenum> polygonMode;
    SShadow<GLenum> shadeModel;
    SShadow<GLenum> provokingVertex;
    SShadow<DWORD> colorMask;
    SShadow<SFog> fog;
    SShadow<float> pointSize;
    SShadow<D3DCOLOR> clearColor;
    SShadow<float> clearDepth;
    SShadow<GLint> clearStencil;
    SShadow<SProjectionKey> projection;
    SShadow<SModelViewKey> modelView;
    SShadow<SLightingKey> lighting;
    SShadow<SPointerKey> pointers;
    std::array<SUnitShadow, kD3DMaxTextureStages> units;
};

class COpenGLBackend final : public IBackend
{
public:
    explicit COpenGLBackend(bool cutClearParts) : m_cutClearParts(cutClearParts) {}
    ~COpenGLBackend() override { Close(); }

    HRESULT Open(HWND window, const D3DPRESENT_PARAMETERS& parameters, CSurface8* backBuffer,
                 CSurface8* depthStencil) override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                return D3DERR_NOTAVAILABLE;
            m_startedVideo = true;
        }
        SDL_Window* existing = window != 0 ? GetSdlWindow(window) : nullptr;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The window's framebuffer takes no depth or stencil buffer: a device that asks for
        // one gets a renderbuffer on a framebuffer object (see Reset), so one on the window
        // would only be allocated and cleared by the rasteriser for nothing.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        if (existing != nullptr)
        {
            // The window layer gives every window an OpenGL surface; one without it (no
            // usable GL when it was made) cannot show what is drawn.
            if ((SDL_GetWindowFlags(existing) & SDL_WINDOW_OPENGL) == 0)
            {
                Close();
                return D3DERR_NOTAVAILABLE;
            }
            m_window = existing;
            m_deviceWindow = existing;
        }
        else
        {
            // No window to show the frames in: draw in a hidden window of our own.
            m_window = SDL_CreateWindow("Direct3D 8", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        static_cast<int>(parameters.BackBufferWidth),
                                        static_cast<int>(parameters.BackBufferHeight),
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (m_window == nullptr)
            {
                Close();
                return D3DERR_NOTAVAILABLE;
            }
            m_ownWindow = true;
        }
        m_context = SDL_GL_CreateContext(m_window);
        // The requests hold for every context SDL makes next: they go back to SDL's defaults,
        // which the other OpenGL users of the process expect.
        SDL_GL_ResetAttributes();
        if (m_context == nullptr)
        {
            Close();
            return D3DERR_NOTAVAILABLE;
        }
        MakeCurrent();
        if (!m_gl.LoadAll())
        {
            Close();
            return D3DERR_NOTAVAILABLE;
        }
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        auto has = [extensions](const char* name) {
            return extensions != nullptr && std::strstr(extensions, name) != nullptr;
        };
        m_s3tc = has("GL_EXT_texture_compression_s3tc");
        m_bgraArrays = has("GL_ARB_vertex_array_bgra") || has("GL_EXT_vertex_array_bgra");
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        m_units = std::clamp<GLint>(units, 1, static_cast<GLint>(kD3DMaxTextureStages));
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        m_maxTextureSize = static_cast<UINT>(std::max<GLint>(maxSize, 0));
        GLint maxLights = 8;
        glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
        m_maxLights = std::clamp<GLint>(maxLights, 0, 8);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGenTextures(1, &m_white);
        BindTexture(m_white);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        // Our targets hold rows from the top, which mirrors the winding that OpenGL sees;
        // the cull modes below are chosen for front faces counter-clockwise to it.
        glFrontFace(GL_CCW);
        return Reset(parameters, backBuffer, depthStencil);
    }

    HRESULT Reset(const D3DPRESENT_PARAMETERS& parameters, CSurface8* backBuffer, CSurface8* depthStencil) override
    {
        MakeCurrent();
        FlushJoined();
        if (m_ownWindow)
            SDL_SetWindowSize(m_window, static_cast<int>(parameters.BackBufferWidth),
                              static_cast<int>(parameters.BackBufferHeight));
        const bool vsync = !parameters.Windowed && parameters.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
        if (m_deviceWindow != nullptr)
        {
            SDL_Window* const window = m_deviceWindow;
            // A fullscreen device takes the display in the back buffer's size; a windowed one
            // gives it back. The window stays usable when the display refuses.
            if (!parameters.Windowed)
            {
                SDL_DisplayMode wanted{};
                wanted.w = static_cast<int>(parameters.BackBufferWidth);
                wanted.h = static_cast<int>(parameters.BackBufferHeight);
                wanted.refresh_rate = static_cast<int>(parameters.FullScreen_RefreshRateInHz);
                SDL_DisplayMode closest{};
                const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
                if (SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr)
                    SDL_SetWindowDisplayMode(window, &closest);
                SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
            }
            else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0)
            {
                SDL_SetWindowFullscreen(window, 0);
            }
        }
        // The back buffer is the device window's own framebuffer when it has the window's size
        // and no depth buffer goes with it (ours attach to framebuffer objects only): Present
        // then only swaps. Otherwise it is a framebuffer object that Present blits (and
        // stretches) into the window.
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(m_window, &width, &height);
        m_windowBackBuffer = m_deviceWindow != nullptr && depthStencil == nullptr &&
                             width == static_cast<int>(parameters.BackBufferWidth) &&
                             height == static_cast<int>(parameters.BackBufferHeight);
        if (EnsureTarget(backBuffer) == nullptr)
            return D3DERR_OUTOFVIDEOMEMORY;
        if (depthStencil != nullptr && DepthBuffer(depthStencil) == 0)
            return D3DERR_OUTOFVIDEOMEMORY;
        return D3D_OK;
    }

    void Clear(const SDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
               DWORD stencil) override
    {
        MakeCurrent();
        FlushJoined();
        if (!BindTarget(state))
            return;
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET)
        {
            SetClearColor(color);
            SetColorMask(0xF);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER)
        {
            Send(m_shadow.clearDepth, z, [z] { glClearDepth(z); });
            SetDepthMask(true);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL)
        {
            const GLint value = static_cast<GLint>(stencil);
            Send(m_shadow.clearStencil, value, [value] { glClearStencil(value); });
            SetStencilWriteMask(0xFFFFFFFFu);
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        const D3DVIEWPORT8& vp = state.viewport;
        const D3DRECT viewport{static_cast<std::int32_t>(vp.X), static_cast<std::int32_t>(vp.Y),
                               static_cast<std::int32_t>(vp.X + vp.Width), static_cast<std::int32_t>(vp.Y + vp.Height)};
        const D3DSURFACE_DESC& desc = state.renderTarget->Desc();
        const DWORD areas = count == 0 ? 1 : count;
        for (DWORD i = 0; i < areas; ++i)
        {
            const D3DRECT area = count == 0 ? viewport : rects[i];
            const std::int32_t x1 = std::max(area.x1, viewport.x1), y1 = std::max(area.y1, viewport.y1);
            const std::int32_t x2 = std::min(area.x2, viewport.x2), y2 = std::min(area.y2, viewport.y2);
            if (x1 >= x2 || y1 >= y2)
                continue;
            // A clear of the whole target goes without scissors: GL clears that at once,
            // where a scissored clear is drawn.
            const bool whole = x1 == 0 && y1 == 0 && x2 == static_cast<std::int32_t>(desc.Width) &&
                               y2 == static_cast<std::int32_t>(desc.Height);
            SetCap(CAP_SCISSOR_TEST, !whole);
            // Rows of our targets run from the top, as the surface's do; the window's from
            // the bottom.
            if (!whole)
                SetScissor(SRect4{x1, m_bottomUp ? static_cast<std::int32_t>(desc.Height) - y2 : y1, x2 - x1, y2 - y1});
            glClear(mask);
        }
    }

    void Draw(const SDeviceState& state, const SDrawCall& call) override
    {
        MakeCurrent();
        if (Join(state, call) || JoinCut(state, call))
            return;
        FlushJoined();
        if (!BindTarget(state))
            return;
        const DWORD fvf = state.fvf;
        const bool transformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
        const bool lit = !transformed && state.renderStates[D3DRS_LIGHTING] != 0;
        ApplyRasterStates(state, transformed);
        ApplyTransforms(state, transformed);
        ApplyLighting(state, lit, (fvf & D3DFVF_DIFFUSE) != 0);
        const int stages = ApplyStages(state, transformed);
        const bool secondary = !lit && (fvf & D3DFVF_SPECULAR) && state.renderStates[D3DRS_SPECULARENABLE] &&
                               m_gl.SecondaryColorPointer != nullptr;
        SetCap(CAP_COLOR_SUM, secondary);
        if (!lit && !secondary && DrawWhereTextureShows(state, call, stages))
            ++m_statistics.cutDraws;
        else if (CanDrawFromBuffers(state, stages, transformed))
            DrawFromBuffers(state, call, stages, secondary, MayDrawQuads(state, lit, stages));
        else
            DrawFromMemory(state, call, stages, transformed, secondary);
        ++m_statistics.draws;
        m_statistics.primitives += call.primitiveCount;
    }

    void Present() override
    {
        MakeCurrent();
        FlushJoined();
        auto found = m_targets.find(m_backBufferId);
        if (found == m_targets.end())
            return;
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(m_window, &width, &height);
        const bool sameSize = width == static_cast<int>(found->second.width) &&
                              height == static_cast<int>(found->second.height);
        if (found->second.window)
        {
            SDL_GL_SwapWindow(m_window);
            ++m_statistics.presents;
            // A window whose size no longer matches (a mode change still under way) gets its
            // frames through the framebuffer object from the next frame on.
            if (!sameSize)
                LeaveWindowBackBuffer();
            return;
        }
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, found->second.framebuffer);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        SetCap(CAP_SCISSOR_TEST, false);
        // Our rows run from the top; the window's from the bottom.
        m_gl.BlitFramebuffer(0, 0, static_cast<GLint>(found->second.width), static_cast<GLint>(found->second.height), 0,
                             height, width, 0, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        m_shadow.framebuffer = SShadow<GLuint>{0, true};
        SDL_GL_SwapWindow(m_window);
        if (m_deviceWindow != nullptr)
            ++m_statistics.presents;
    }

    bool ReadSurface(CSurface8* surface, const RECT& rect, std::uint8_t* destination, UINT pitch) override
    {
        const SFormatInfo* info = FindFormat(surface->Desc().Format);
        if (info == nullptr || info->blockBytes != 0 || info->depth)
            return false;
        MakeCurrent();
        FlushJoined();
        STarget* target = EnsureTarget(surface);
        if (target == nullptr)
            return false;
        const UINT width = static_cast<UINT>(rect.right - rect.left), height = static_cast<UINT>(rect.bottom - rect.top);
        std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        BindFramebuffer(target->framebuffer);
        const GLint top = target->window ? static_cast<GLint>(target->height) - rect.bottom : rect.top;
        glReadPixels(rect.left, top, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.data());
        ++m_statistics.readBacks;
        for (UINT y = 0; y < height; ++y)
        {
            const UINT row = target->window ? height - 1 - y : y;
            for (UINT x = 0; x < width; ++x)
            {
                D3DCOLOR argb;
                std::memcpy(&argb, pixels.data() + (static_cast<size_t>(row) * width + x) * 4, 4);
                WritePixel(surface->Desc().Format, argb,
                           destination + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * info->bytesPerPixel);
            }
        }
        return true;
    }

    bool WriteSurface(CSurface8* surface, const POINT& point, const std::uint8_t* source, UINT pitch, UINT width,
                      UINT height) override
    {
        const SFormatInfo* info = FindFormat(surface->Desc().Format);
        if (info == nullptr || info->blockBytes != 0 || info->depth)
            return false;
        MakeCurrent();
        FlushJoined();
        STarget* target = EnsureTarget(surface);
        if (target == nullptr)
            return false;
        std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        for (UINT y = 0; y < height; ++y)
        {
            for (UINT x = 0; x < width; ++x)
            {
                D3DCOLOR argb = 0;
                ReadPixel(surface->Desc().Format,
                          source + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * info->bytesPerPixel, &argb);
                std::memcpy(pixels.data() + (static_cast<size_t>(y) * width + x) * 4, &argb, 4);
            }
        }
        SetActiveUnit(0);
        if (target->window)
        {
            // Into the window's framebuffer: through a texture of the rectangle, turned over.
            GLuint texture = 0, framebuffer = 0;
            glGenTextures(1, &texture);
            BindTexture(texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                         GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            m_gl.GenFramebuffers(1, &framebuffer);
            m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
            m_gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            SetCap(CAP_SCISSOR_TEST, false);
            SetColorMask(0xF);
            const GLint bottom = static_cast<GLint>(target->height) - point.y;
            m_gl.BlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), point.x, bottom,
                                 point.x + static_cast<GLint>(width), bottom - static_cast<GLint>(height),
                                 GL_COLOR_BUFFER_BIT, GL_NEAREST);
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            m_shadow.framebuffer = SShadow<GLuint>{0, true};
            m_gl.DeleteFramebuffers(1, &framebuffer);
            DeleteTexture(texture);
        }
        else
        {
            BindTexture(target->texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, point.x, point.y, static_cast<GLsizei>(width),
                            static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        }
        m_statistics.texelsUploaded += static_cast<std::uint64_t>(width) * height;
        return true;
    }

    UINT MaxTextureSize() const override { return m_maxTextureSize; }

    std::string Describe() const override
    {
        return m_ownWindow ? "OpenGL in a window of its own" : "OpenGL in the device window";
    }

    bool IsWindowAway() const override
    {
        if (m_deviceWindow == nullptr)
            return false;
        const Uint32 flags = SDL_GetWindowFlags(m_deviceWindow);
        return (flags & SDL_WINDOW_MINIMIZED) != 0 || (flags & SDL_WINDOW_INPUT_FOCUS) == 0;
    }

    void ForgetTexture(CTexture8* texture) override
    {
        auto found = m_textures.find(texture->GetId());
        if (found == m_textures.end())
            return;
        MakeCurrent();
        FlushJoined();
        DeleteTexture(found->second.name);
        m_textures.erase(found);
    }

    void ForgetSurface(CSurface8* surface) override
    {
        if (m_context == nullptr)
            return;
        MakeCurrent();
        FlushJoined();
        auto target = m_targets.find(surface->GetId());
        if (target != m_targets.end())
        {
            MakeCurrent();
            if (!target->second.window)
            {
                if (m_shadow.framebuffer.value == target->second.framebuffer)
                    m_shadow.framebuffer.known = false;
                m_gl.DeleteFramebuffers(1, &target->second.framebuffer);
                DeleteTexture(target->second.texture);
            }
            m_targets.erase(target);
        }
        auto depth = m_depthBuffers.find(surface->GetId());
        if (depth != m_depthBuffers.end())
        {
            MakeCurrent();
            m_gl.DeleteRenderbuffers(1, &depth->second);
            m_depthBuffers.erase(depth);
            // Framebuffers that had it attached must attach again.
            for (auto& entry : m_targets)
            {
                if (entry.second.attachedDepth == surface->GetId())
                {
                    BindFramebuffer(entry.second.framebuffer);
                    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
                    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                    entry.second.attachedDepth = 0;
                }
            }
        }
    }

    void ForgetBuffer(CBuffer8* buffer) override
    {
        auto found = m_buffers.find(buffer->GetId());
        if (found == m_buffers.end())
            return;
        if (m_context != nullptr)
        {
            MakeCurrent();
            FlushJoined();
            // Deleting a bound buffer unbinds it.
            const GLuint name = found->second.name;
            if (m_shadow.arrayBuffer.value == name)
                m_shadow.arrayBuffer.value = 0;
            if (m_shadow.elementBuffer.value == name)
                m_shadow.elementBuffer.value = 0;
            if (m_shadow.pointers.value.buffer == name)
                m_shadow.pointers.known = false;
            m_gl.DeleteBuffers(1, &name);
        }
        m_buffers.erase(found);
    }

    D3D8BackendStatistics Statistics() const override { return m_statistics; }

private:
    void MakeCurrent()
    {
        if (m_context != nullptr && SDL_GL_GetCurrentContext() != m_context)
            SDL_GL_MakeCurrent(m_window, m_context);
    }

    void Close()
    {
        m_joined.ranges = 0;
        m_staged.bytes.clear();
        if (m_context != nullptr)
        {
            MakeCurrent();
            glFinish(); // the rasteriser's threads are idle before the context goes
            for (auto& entry : m_targets)
            {
                if (entry.second.window)
                    continue;
                m_gl.DeleteFramebuffers(1, &entry.second.framebuffer);
                glDeleteTextures(1, &entry.second.texture);
            }
            for (auto& entry : m_depthBuffers)
                m_gl.DeleteRenderbuffers(1, &entry.second);
            for (auto& entry : m_textures)
                glDeleteTextures(1, &entry.second.name);
            for (auto& entry : m_buffers)
                m_gl.DeleteBuffers(1, &entry.second.name);
            if (m_cutBuffer != 0)
                m_gl.DeleteBuffers(1, &m_cutBuffer);
            m_cutBuffer = 0;
            m_cutBufferSize = 0;
            if (m_white != 0)
                glDeleteTextures(1, &m_white);
            SDL_GL_MakeCurrent(m_window, nullptr);
            SDL_GL_DeleteContext(m_context);
            m_context = nullptr;
        }
        m_targets.clear();
        m_depthBuffers.clear();
        m_textures.clear();
        m_buffers.clear();
        if (m_ownWindow && m_window != nullptr)
            SDL_DestroyWindow(m_window);
        m_window = nullptr;
        m_deviceWindow = nullptr;
        m_ownWindow = false;
        if (m_startedVideo)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_startedVideo = false;
    }

    // ---- Shadowed state ----

    template <class T, class F>
    void Send(SShadow<T>& shadow, const T& value, F&& send)
    {
        if (shadow.known && shadow.value == value)
            return;
        shadow.value = value;
        shadow.known = true;
        send();
        ++m_statistics.stateChanges;
    }

    void SetCap(ECap cap, bool on)
    {
        Send(m_shadow.caps[cap], on, [&] { on ? glEnable(kCapNames[cap]) : glDisable(kCapNames[cap]); });
    }

    void SetClientArray(EClientArray array, bool on)
    {
        Send(m_shadow.arrays[array], on, [&] {
            on ? glEnableClientState(kClientArrayNames[array]) : glDisableClientState(kClientArrayNames[array]);
        });
    }

    void SetActiveUnit(int unit)
    {
        Send(m_shadow.activeUnit, unit, [&] { m_gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit)); });
    }

    void SetClientUnit(int unit)
    {
        Send(m_shadow.clientUnit, unit, [&] { m_gl.ClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit)); });
    }

    // Binds on the active unit.
    void BindTexture(GLuint name)
    {
        const int unit = m_shadow.activeUnit.known ? m_shadow.activeUnit.value : -1;
        if (unit < 0)
        {
            glBindTexture(GL_TEXTURE_2D, name);
            ++m_statistics.stateChanges;
            ++m_statistics.textureBinds;
            return;
        }
        Send(m_shadow.units[static_cast<size_t>(unit)].texture, name, [&] {
            glBindTexture(GL_TEXTURE_2D, name);
            ++m_statistics.textureBinds;
        });
    }

    void DeleteTexture(GLuint name)
    {
        // Deleting a bound texture unbinds it from every unit.
        for (SUnitShadow& unit : m_shadow.units)
        {
            if (unit.texture.value == name)
                unit.texture.value = 0;
        }
        glDeleteTextures(1, &name);
    }

    void BindFramebuffer(GLuint name)
    {
        Send(m_shadow.framebuffer, name, [&] { m_gl.BindFramebuffer(GL_FRAMEBUFFER, name); });
    }

    void BindBuffer(GLenum target, GLuint name)
    {
        Send(target == GL_ARRAY_BUFFER ? m_shadow.arrayBuffer : m_shadow.elementBuffer, name,
             [&] { m_gl.BindBuffer(target, name); });
    }

    void SetColorMask(DWORD mask)
    {
        Send(m_shadow.colorMask, mask,
             [mask] { glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0); });
    }

    void SetDepthMask(bool on)
    {
        Send(m_shadow.depthMask, on, [on] { glDepthMask(on ? GL_TRUE : GL_FALSE); });
    }

    void SetStencilWriteMask(GLuint mask)
    {
        Send(m_shadow.stencilWriteMask, mask, [mask] { glStencilMask(mask); });
    }

    void SetClearColor(D3DCOLOR color)
    {
        Send(m_shadow.clearColor, color, [color] {
            float c[4];
            ColourToFloats(color, c);
            glClearColor(c[0], c[1], c[2], c[3]);
        });
    }

    void SetScissor(const SRect4& rect)
    {
        Send(m_shadow.scissor, rect, [&] { glScissor(rect.x, rect.y, rect.width, rect.height); });
    }

    void SetSampler(SShadow<SSampler>& shadow, const SSampler& sampler)
    {
        if (shadow.known && shadow.value == sampler)
            return;
        const SSampler before = shadow.value;
        const bool known = shadow.known;
        shadow.value = sampler;
        shadow.known = true;
        auto set = [&](GLint was, GLint now, GLenum name) {
            if (!known || was != now)
            {
                glTexParameteri(GL_TEXTURE_2D, name, now);
                ++m_statistics.stateChanges;
            }
        };
        set(before.minFilter, sampler.minFilter, GL_TEXTURE_MIN_FILTER);
        set(before.magFilter, sampler.magFilter, GL_TEXTURE_MAG_FILTER);
        set(before.wrapS, sampler.wrapS, GL_TEXTURE_WRAP_S);
        set(before.wrapT, sampler.wrapT, GL_TEXTURE_WRAP_T);
        if (!known || before.border != sampler.border)
        {
            float border[4];
            ColourToFloats(sampler.border, border);
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
            ++m_statistics.stateChanges;
        }
    }

    // ---- Targets ----

    // The back buffer becomes a framebuffer object (made at the next use).
    void LeaveWindowBackBuffer()
    {
        m_windowBackBuffer = false;
        m_targets.erase(m_backBufferId);
        m_shadow.framebuffer.known = false;
    }

    STarget* EnsureTarget(CSurface8* surface)
    {
        auto found = m_targets.find(surface->GetId());
        if (found != m_targets.end())
            return &found->second;
        const D3DSURFACE_DESC& desc = surface->Desc();
        const SFormatInfo* info = FindFormat(desc.Format);
        if (info == nullptr || info->blockBytes != 0 || info->depth)
            return nullptr;
        STarget target;
        target.width = desc.Width;
        target.height = desc.Height;
        if (surface->GetKind() == CSurface8::EKind::BackBuffer && m_windowBackBuffer)
        {
            // New targets start black, as the memory of a fresh surface does.
            target.window = true;
            const SShadow<GLuint> drawing = m_shadow.framebuffer;
            BindFramebuffer(0);
            SetCap(CAP_SCISSOR_TEST, false);
            SetColorMask(0xF);
            SetClearColor(0);
            glClear(GL_COLOR_BUFFER_BIT);
            if (drawing.known)
                BindFramebuffer(drawing.value);
            m_backBufferId = surface->GetId();
            return &m_targets.emplace(surface->GetId(), target).first->second;
        }
        glGenTextures(1, &target.texture);
        SetActiveUnit(0);
        BindTexture(target.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, info->hasAlpha ? GL_RGBA8 : GL_RGB8, static_cast<GLsizei>(desc.Width),
                     static_cast<GLsizei>(desc.Height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Making a target may happen in the middle of a draw (a target first used as a
        // texture): the draw's framebuffer is bound again afterwards.
        const SShadow<GLuint> drawing = m_shadow.framebuffer;
        m_gl.GenFramebuffers(1, &target.framebuffer);
        BindFramebuffer(target.framebuffer);
        m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
        const bool complete = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete)
        {
            // New targets start black, as the memory of a fresh surface does.
            SetCap(CAP_SCISSOR_TEST, false);
            SetColorMask(0xF);
            SetClearColor(0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (drawing.known)
            BindFramebuffer(drawing.value);
        if (!complete)
        {
            BindFramebuffer(0);
            m_gl.DeleteFramebuffers(1, &target.framebuffer);
            DeleteTexture(target.texture);
            return nullptr;
        }
        if (surface->GetKind() == CSurface8::EKind::BackBuffer)
            m_backBufferId = surface->GetId();
        return &m_targets.emplace(surface->GetId(), target).first->second;
    }

    GLuint DepthBuffer(CSurface8* surface)
    {
        auto found = m_depthBuffers.find(surface->GetId());
        if (found != m_depthBuffers.end())
            return found->second;
        GLuint name = 0;
        m_gl.GenRenderbuffers(1, &name);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, name);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(surface->Desc().Width),
                                 static_cast<GLsizei>(surface->Desc().Height));
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        m_depthBuffers.emplace(surface->GetId(), name);
        return name;
    }

    bool BindTarget(const SDeviceState& state)
    {
        STarget* target = EnsureTarget(state.renderTarget);
        if (target == nullptr)
            return false;
        BindFramebuffer(target->framebuffer);
        m_bottomUp = target->window;
        // The window's framebuffer takes no depth buffer of ours: draws into it go without.
        const std::uint64_t depthId = state.depthStencil != nullptr && !target->window ? state.depthStencil->GetId() : 0;
        if (target->attachedDepth != depthId)
        {
            const GLuint depth = state.depthStencil != nullptr ? DepthBuffer(state.depthStencil) : 0;
            m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
            target->attachedDepth = depthId;
            ++m_statistics.stateChanges;
        }
        m_hasDepth = depthId != 0;
        const D3DVIEWPORT8& vp = state.viewport;
        const GLint y = target->window ? static_cast<GLint>(target->height - vp.Y - vp.Height) : static_cast<GLint>(vp.Y);
        const SRect4 viewport{static_cast<GLint>(vp.X), y, static_cast<GLint>(vp.Width), static_cast<GLint>(vp.Height)};
        Send(m_shadow.viewport, viewport, [&] { glViewport(viewport.x, viewport.y, viewport.width, viewport.height); });
        const std::array<float, 2> range{vp.MinZ, vp.MaxZ};
        Send(m_shadow.depthRange, range, [&] { glDepthRange(range[0], range[1]); });
        return true;
    }

    // ---- Raster states, matrices, lights ----

    void ApplyRasterStates(const SDeviceState& state, bool transformed)
    {
        const auto& rs = state.renderStates;
        SetCap(CAP_SCISSOR_TEST, false);
        SetCap(CAP_DITHER, false);
        SetCap(CAP_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
        if (rs[D3DRS_ALPHABLENDENABLE])
        {
            const std::array<GLenum, 2> blend{BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND])};
            Send(m_shadow.blend, blend, [&] { glBlendFunc(blend[0], blend[1]); });
        }
        SetCap(CAP_ALPHA_TEST, rs[D3DRS_ALPHATESTENABLE] != 0);
        if (rs[D3DRS_ALPHATESTENABLE])
        {
            const std::array<float, 2> alpha{static_cast<float>(CompareFunction(rs[D3DRS_ALPHAFUNC])),
                                             static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f};
            Send(m_shadow.alphaFunc, alpha, [&] { glAlphaFunc(static_cast<GLenum>(alpha[0]), alpha[1]); });
        }
        const bool depthTest = m_hasDepth && rs[D3DRS_ZENABLE] != 0;
        SetCap(CAP_DEPTH_TEST, depthTest);
        if (depthTest)
        {
            const GLenum func = CompareFunction(rs[D3DRS_ZFUNC]);
            Send(m_shadow.depthFunc, func, [func] { glDepthFunc(func); });
            SetDepthMask(rs[D3DRS_ZWRITEENABLE] != 0);
        }
        const bool stencilTest = m_hasDepth && rs[D3DRS_STENCILENABLE] != 0;
        SetCap(CAP_STENCIL_TEST, stencilTest);
        if (stencilTest)
        {
            const SStencil stencil{CompareFunction(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]),
                                   rs[D3DRS_STENCILMASK],   StencilOperation(rs[D3DRS_STENCILFAIL]),
                                   StencilOperation(rs[D3DRS_STENCILZFAIL]), StencilOperation(rs[D3DRS_STENCILPASS])};
            Send(m_shadow.stencil, stencil, [&] {
                glStencilFunc(stencil.func, stencil.reference, stencil.mask);
                glStencilOp(stencil.fail, stencil.depthFail, stencil.pass);
            });
            SetStencilWriteMask(rs[D3DRS_STENCILWRITEMASK]);
        }
        // Our targets hold rows from the top, which mirrors the winding that OpenGL sees:
        // a triangle clockwise on screen is counter-clockwise to it. The window's framebuffer
        // keeps GL's rows, and the winding as it is.
        const DWORD cull = rs[D3DRS_CULLMODE];
        SetCap(CAP_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW)
        {
            const GLenum face = (cull == D3DCULL_CW) != m_bottomUp ? GL_FRONT : GL_BACK;
            Send(m_shadow.cullFace, face, [face] { glCullFace(face); });
        }
        const DWORD fill = rs[D3DRS_FILLMODE];
        const GLenum polygon = fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
        Send(m_shadow.polygonMode, polygon, [polygon] { glPolygonMode(GL_FRONT_AND_BACK, polygon); });
        const GLenum shade = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH;
        Send(m_shadow.shadeModel, shade, [shade] { glShadeModel(shade); });
        // Flat shading takes the colour of a primitive's first vertex, as Direct3D does. The
        // convention is asked for only then: with it the rasteriser leaves its fast path for
        // rectangles, and smooth shading does not depend on it.
        if (m_gl.ProvokingVertex != nullptr)
        {
            const GLenum provoking = shade == GL_FLAT ? GL_FIRST_VERTEX_CONVENTION : GL_LAST_VERTEX_CONVENTION;
            Send(m_shadow.provokingVertex, provoking, [&] { m_gl.ProvokingVertex(provoking); });
        }
        SetColorMask(rs[D3DRS_COLORWRITEENABLE] & 0xF);
        const DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        const bool fog = rs[D3DRS_FOGENABLE] && !transformed && fogMode != D3DFOG_NONE;
        SetCap(CAP_FOG, fog);
        if (fog)
        {
            const SFog values{fogMode == D3DFOG_EXP ? GL_EXP : fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR,
                              FloatOf(rs[D3DRS_FOGSTART]), FloatOf(rs[D3DRS_FOGEND]), FloatOf(rs[D3DRS_FOGDENSITY]),
                              rs[D3DRS_FOGCOLOR] | 0xFF000000u};
            Send(m_shadow.fog, values, [&] {
                glFogi(GL_FOG_MODE, values.mode);
                glFogf(GL_FOG_START, values.start);
                glFogf(GL_FOG_END, values.end);
                glFogf(GL_FOG_DENSITY, values.density);
                float colour[4];
                ColourToFloats(values.colour, colour);
                glFogfv(GL_FOG_COLOR, colour);
            });
        }
        const float pointSize = std::max(1.0f, FloatOf(rs[D3DRS_POINTSIZE]));
        Send(m_shadow.pointSize, pointSize, [pointSize] { glPointSize(pointSize); });
    }

    // OpenGL's projection is Direct3D's followed by an adjustment: x and y move by half a
    // pixel (pixel centres on integers), y is mirrored (rows from the top; not in the
    // window's framebuffer), and depth 0…1 becomes -1…1. The model-view matrix is the world matrix followed by the view.
    void ApplyTransforms(const SDeviceState& state, bool transformed)
    {
        SProjectionKey projection;
        projection.width = static_cast<float>(state.viewport.Width);
        projection.height = static_cast<float>(state.viewport.Height);
        projection.transformed = transformed;
        projection.bottomUp = m_bottomUp;
        projection.projection = state.projection;
        Send(m_shadow.projection, projection, [&] {
            const float w = projection.width, h = projection.height;
            // Column-major: columns are (1,0,0,0), (0,-1,0,0), (0,0,2,0), (1/w, 1/h, -1, 1);
            // in the window's framebuffer, whose rows run from the bottom, y is not mirrored
            // and its half-pixel shift goes the other way.
            const float flip = projection.bottomUp ? 1.0f : -1.0f;
            const float adjust[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, flip, 0.0f, 0.0f,
                                      0.0f, 0.0f, 2.0f, 0.0f, 1.0f / w, -flip / h, -1.0f, 1.0f};
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(adjust);
            if (!transformed)
                glMultMatrixf(&state.projection.m[0][0]); // row-vector matrices read as column-major: the same map
            glMatrixMode(GL_MODELVIEW);
        });
        SModelViewKey modelView;
        modelView.transformed = transformed;
        modelView.view = state.view;
        modelView.world = state.world;
        Send(m_shadow.modelView, modelView, [&] {
            if (transformed)
            {
                glLoadIdentity();
                return;
            }
            // World then view: with column-major reading, load the view and multiply by the world.
            glLoadMatrixf(&state.view.m[0][0]);
            glMultMatrixf(&state.world.m[0][0]);
        });
    }

    void ApplyLighting(const SDeviceState& state, bool lit, bool vertexDiffuse)
    {
        // Colour-material tracking is left as it is while unlit: it changes nothing then.
        SetCap(CAP_LIGHTING, lit);
        if (!lit)
            return;
        const auto& rs = state.renderStates;
        SLightingKey key;
        key.version = state.lightingVersion;
        key.view = state.view;
        key.ambient = rs[D3DRS_AMBIENT];
        key.localViewer = rs[D3DRS_LOCALVIEWER];
        key.normalize = rs[D3DRS_NORMALIZENORMALS];
        key.specular = rs[D3DRS_SPECULARENABLE];
        key.colorVertex = rs[D3DRS_COLORVERTEX];
        key.sources[0] = rs[D3DRS_DIFFUSEMATERIALSOURCE];
        key.sources[1] = rs[D3DRS_AMBIENTMATERIALSOURCE];
        key.sources[2] = rs[D3DRS_EMISSIVEMATERIALSOURCE];
        key.sources[3] = rs[D3DRS_SPECULARMATERIALSOURCE];
        key.vertexDiffuse = vertexDiffuse;
        if (m_shadow.lighting.known && m_shadow.lighting.value == key)
            return;
        m_shadow.lighting.value = key;
        m_shadow.lighting.known = true;
        ++m_statistics.stateChanges;
        SendLighting(state, vertexDiffuse);
    }

    void SendLighting(const SDeviceState& state, bool vertexDiffuse)
    {
        const auto& rs = state.renderStates;
        float ambient[4];
        ColourToFloats(rs[D3DRS_AMBIENT], ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
        SetCap(CAP_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);
        const D3DMATERIAL8& m = state.material;
        float c[4];
        ValueToFloats(m.Diffuse, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
        ValueToFloats(m.Ambient, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
        ValueToFloats(m.Emissive, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
        if (rs[D3DRS_SPECULARENABLE])
            ValueToFloats(m.Specular, c);
        else
            c[0] = c[1] = c[2] = 0.0f, c[3] = 1.0f;
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
        // Vertex colour standing in for material colours: OpenGL follows one choice at a time.
        GLenum follow = 0;
        if (rs[D3DRS_COLORVERTEX] && vertexDiffuse)
        {
            const bool diffuse = rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
            const bool ambientSource = rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
            if (diffuse && ambientSource)
                follow = GL_AMBIENT_AND_DIFFUSE;
            else if (diffuse)
                follow = GL_DIFFUSE;
            else if (ambientSource)
                follow = GL_AMBIENT;
            else if (rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1)
                follow = GL_EMISSION;
            else if (rs[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1 && rs[D3DRS_SPECULARENABLE])
                follow = GL_SPECULAR;
        }
        if (follow != 0)
            glColorMaterial(GL_FRONT_AND_BACK, follow);
        SetCap(CAP_COLOR_MATERIAL, follow != 0);
        // Lights live in world space: place them under the view matrix alone.
        glPushMatrix();
        glLoadMatrixf(&state.view.m[0][0]);
        int used = 0;
        for (const auto& entry : state.lights)
        {
            if (!entry.second.enabled || used >= m_maxLights)
                continue;
            const GLenum light = GL_LIGHT0 + static_cast<GLenum>(used);
            SetCap(static_cast<ECap>(CAP_LIGHT0 + used), true);
            ++used;
            const D3DLIGHT8& l = entry.second.light;
            ValueToFloats(l.Diffuse, c);
            glLightfv(light, GL_DIFFUSE, c);
            ValueToFloats(l.Specular, c);
            glLightfv(light, GL_SPECULAR, c);
            ValueToFloats(l.Ambient, c);
            glLightfv(light, GL_AMBIENT, c);
            if (l.Type == D3DLIGHT_DIRECTIONAL)
            {
                const float position[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
                glLightfv(light, GL_POSITION, position);
                glLightf(light, GL_SPOT_CUTOFF, 180.0f);
                glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
                glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
                glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
                continue;
            }
            const float position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            glLightfv(light, GL_POSITION, position);
            const bool noAttenuation = l.Attenuation0 == 0.0f && l.Attenuation1 == 0.0f && l.Attenuation2 == 0.0f;
            glLightf(light, GL_CONSTANT_ATTENUATION, noAttenuation ? 1.0f : l.Attenuation0);
            glLightf(light, GL_LINEAR_ATTENUATION, l.Attenuation1);
            glLightf(light, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
            if (l.Type == D3DLIGHT_SPOT)
            {
                const float direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                glLightfv(light, GL_SPOT_DIRECTION, direction);
                const float cutoff = std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f);
                glLightf(light, GL_SPOT_CUTOFF, cutoff);
                glLightf(light, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            }
            else
            {
                glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        for (int i = used; i < m_maxLights; ++i)
            SetCap(static_cast<ECap>(CAP_LIGHT0 + i), false);
        glPopMatrix();
    }

    // ---- Texture stages ----

    static void CombineArgument(DWORD argument, bool alpha, GLenum& source, GLenum& operand)
    {
        switch (argument & D3DTA_SELECTMASK)
        {
        case D3DTA_CURRENT:
            source = GL_PREVIOUS;
            break;
        case D3DTA_TEXTURE:
            source = GL_TEXTURE;
            break;
        case D3DTA_TFACTOR:
            source = GL_CONSTANT;
            break;
        default: // diffuse; specular and temporary registers have no combiner source
            source = GL_PRIMARY_COLOR;
            break;
        }
        const bool complement = (argument & D3DTA_COMPLEMENT) != 0;
        if (alpha || (argument & D3DTA_ALPHAREPLICATE))
            operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        else
            operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    }

    // One channel (colour or alpha) of a stage as a GL_COMBINE set-up.
    static void Combine(DWORD op, DWORD arg1, DWORD arg2, bool alpha)
    {
        const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
        const GLenum sources[3] = {static_cast<GLenum>(alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB),
                                   static_cast<GLenum>(alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB),
                                   static_cast<GLenum>(alpha ? GL_SOURCE2_ALPHA : GL_SOURCE2_RGB)};
        const GLenum operands[3] = {static_cast<GLenum>(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                                    static_cast<GLenum>(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                                    static_cast<GLenum>(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
        auto setArgument = [&](int slot, DWORD argument) {
            GLenum source, operand;
            CombineArgument(argument, alpha, source, operand);
            glTexEnvi(GL_TEXTURE_ENV, sources[slot], static_cast<GLint>(source));
            glTexEnvi(GL_TEXTURE_ENV, operands[slot], static_cast<GLint>(operand));
        };
        auto setBlendFactor = [&](GLenum source) {
            glTexEnvi(GL_TEXTURE_ENV, sources[2], static_cast<GLint>(source));
            glTexEnvi(GL_TEXTURE_ENV, operands[2], GL_SRC_ALPHA);
        };
        float scale = 1.0f;
        GLenum mode = GL_MODULATE;
        switch (op)
        {
        case D3DTOP_DISABLE: // alpha only: keep the alpha of the stage before
            mode = GL_REPLACE;
            arg1 = D3DTA_CURRENT;
            break;
        case D3DTOP_SELECTARG1:
            mode = GL_REPLACE;
            break;
        case D3DTOP_SELECTARG2:
            mode = GL_REPLACE;
            arg1 = arg2;
            break;
        case D3DTOP_MODULATE4X:
            scale = 4.0f;
            break;
        case D3DTOP_MODULATE2X:
            scale = 2.0f;
            break;
        case D3DTOP_ADD:
        case D3DTOP_ADDSMOOTH:
            mode = GL_ADD;
            break;
        case D3DTOP_ADDSIGNED2X:
            scale = 2.0f;
            mode = GL_ADD_SIGNED;
            break;
        case D3DTOP_ADDSIGNED:
            mode = GL_ADD_SIGNED;
            break;
        case D3DTOP_SUBTRACT:
            mode = GL_SUBTRACT;
            break;
        case D3DTOP_BLENDDIFFUSEALPHA:
        case D3DTOP_BLENDTEXTUREALPHA:
        case D3DTOP_BLENDFACTORALPHA:
        case D3DTOP_BLENDCURRENTALPHA:
            mode = GL_INTERPOLATE;
            break;
        case D3DTOP_DOTPRODUCT3:
            mode = alpha ? GL_MODULATE : GL_DOT3_RGBA;
            break;
        default:
            break;
        }
        glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
        setArgument(0, arg1);
        setArgument(1, arg2);
        if (mode == GL_INTERPOLATE)
        {
            setBlendFactor(op == D3DTOP_BLENDDIFFUSEALPHA   ? GL_PRIMARY_COLOR
                           : op == D3DTOP_BLENDTEXTUREALPHA ? GL_TEXTURE
                           : op == D3DTOP_BLENDFACTORALPHA  ? GL_CONSTANT
                                                            : GL_PREVIOUS);
        }
        glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
    }

    // Sends one level, or its written part, of a texture to the bound GL texture.
    void UploadLevel(CTexture8* texture, UINT level, const SUploadFormat& upload, bool whole)
    {
        CSurface8* surface = texture->Level(level);
        const D3DSURFACE_DESC& desc = surface->Desc();
        RECT dirty{0, 0, static_cast<std::int32_t>(desc.Width), static_cast<std::int32_t>(desc.Height)};
        if (!surface->TakeDirty(dirty) && !whole)
            return;
        const D3DFORMAT format = texture->Format();
        const GLint glLevel = static_cast<GLint>(level);
        const GLsizei width = static_cast<GLsizei>(desc.Width), height = static_cast<GLsizei>(desc.Height);
        if (upload.compressed != 0 && m_s3tc)
        {
            m_gl.CompressedTexImage2D(GL_TEXTURE_2D, glLevel, upload.compressed, width, height, 0,
                                      static_cast<GLsizei>(surface->Data().size()), surface->Data().data());
            m_statistics.texelsUploaded += static_cast<std::uint64_t>(desc.Width) * desc.Height;
            return;
        }
        if (upload.compressed != 0)
        {
            // No compressed textures in this GL: decode the blocks here.
            m_decoded.resize(static_cast<size_t>(desc.Width) * desc.Height);
            for (UINT y = 0; y < desc.Height; ++y)
            {
                for (UINT x = 0; x < desc.Width; x += 4)
                {
                    D3DCOLOR block[16];
                    DecodeBlock(format,
                                surface->Data().data() + static_cast<size_t>(y / 4) * surface->Pitch() +
                                    static_cast<size_t>(x / 4) * FindFormat(format)->blockBytes,
                                block);
                    for (UINT i = 0; i < 4 && x + i < desc.Width; ++i)
                        m_decoded[static_cast<size_t>(y) * desc.Width + x + i] = block[(y % 4) * 4 + i];
                }
            }
            glTexImage2D(GL_TEXTURE_2D, glLevel, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         m_decoded.data());
            m_statistics.texelsUploaded += static_cast<std::uint64_t>(desc.Width) * desc.Height;
            return;
        }
        if (whole)
        {
            glTexImage2D(GL_TEXTURE_2D, glLevel, upload.internalFormat, width, height, 0, upload.format, upload.type,
                         surface->Data().data());
            m_statistics.texelsUploaded += static_cast<std::uint64_t>(desc.Width) * desc.Height;
            return;
        }
        // Rows of the level are padded to 4 bytes, as GL's unpacking alignment expects.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, dirty.left);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, dirty.top);
        glTexSubImage2D(GL_TEXTURE_2D, glLevel, dirty.left, dirty.top, dirty.right - dirty.left,
                        dirty.bottom - dirty.top, upload.format, upload.type, surface->Data().data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        m_statistics.texelsUploaded +=
            static_cast<std::uint64_t>(dirty.right - dirty.left) * static_cast<std::uint64_t>(dirty.bottom - dirty.top);
    }

    // The GL texture of a Direct3D texture, brought up to date and bound on the active unit;
    // with the sampler shadow of its GL object.
    GLuint TextureName(CTexture8* texture, int unit, SShadow<SSampler>*& sampler)
    {
        sampler = &m_whiteSampler;
        if (texture == nullptr)
            return m_white;
        if (texture->IsRenderTarget())
        {
            STarget* target = EnsureTarget(texture->Level(0));
            if (target == nullptr)
                return m_white;
            sampler = &target->sampler;
            return target->texture;
        }
        SUploadFormat upload;
        if (!UploadFormatOf(texture->Format(), upload))
            return m_white;
        STextureObject& object = m_textures[texture->GetId()];
        sampler = &object.sampler;
        if (object.name != 0 && object.version == texture->Version())
            return object.name;
        const bool whole = object.name == 0;
        if (whole)
            glGenTextures(1, &object.name);
        SetActiveUnit(unit);
        BindTexture(object.name);
        for (UINT level = 0; level < texture->LevelCount(); ++level)
            UploadLevel(texture, level, upload, whole);
        if (whole)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture->LevelCount() - 1));
        object.version = texture->Version();
        return object.name;
    }

    // Sets the texture units for the stages in use; returns how many units are in use.
    //
    // The cascade runs up to the first stage whose colour operation is DISABLE, and ends
    // as well at the first stage after stage 0 that has no texture bound: such a stage adds
    // nothing, so that all stages may be left on their operations with only the first few
    // textured. Stage 0 takes part without a texture (sampling white), which is what lets
    // untextured draws show their diffuse colour through the usual TEXTURE × DIFFUSE.
    int ApplyStages(const SDeviceState& state, bool transformed)
    {
        int active = 0;
        while (active < m_units && state.stageStates[static_cast<size_t>(active)][D3DTSS_COLOROP] != D3DTOP_DISABLE &&
               (active == 0 || state.textures[static_cast<size_t>(active)] != nullptr))
            ++active;
        const D3DCOLOR factor = state.renderStates[D3DRS_TEXTUREFACTOR];
        // Uploads and new targets bind textures of their own: finish them before the units
        // are set up.
        GLuint names[kD3DMaxTextureStages] = {};
        SShadow<SSampler>* samplers[kD3DMaxTextureStages] = {};
        for (int unit = 0; unit < active; ++unit)
            names[unit] = TextureName(state.textures[static_cast<size_t>(unit)], unit, samplers[unit]);
        for (int unit = 0; unit < m_units; ++unit)
        {
            SUnitShadow& shadow = m_shadow.units[static_cast<size_t>(unit)];
            if (unit >= active)
            {
                if (!shadow.texture2D.known || shadow.texture2D.value || !shadow.generate.known ||
                    shadow.generate.value != 0)
                {
                    SetActiveUnit(unit);
                    Send(shadow.texture2D, false, [] { glDisable(GL_TEXTURE_2D); });
                    SetGeneration(shadow, 0);
                }
                continue;
            }
            // The unit is made active only when something of it changes.
            const auto& ts = state.stageStates[static_cast<size_t>(unit)];
            CTexture8* texture = state.textures[static_cast<size_t>(unit)];
            Send(shadow.texture2D, true, [&] {
                SetActiveUnit(unit);
                glEnable(GL_TEXTURE_2D);
            });
            if (!shadow.texture.known || shadow.texture.value != names[unit])
            {
                SetActiveUnit(unit);
                BindTexture(names[unit]);
            }
            const bool mipmapped = texture != nullptr && texture->LevelCount() > 1;
            const bool linearMin = ts[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
            GLenum minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
            if (mipmapped && ts[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
                minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (mipmapped && ts[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
                minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            SSampler sampler;
            sampler.minFilter = static_cast<GLint>(minFilter);
            sampler.magFilter = ts[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
            sampler.wrapS = static_cast<GLint>(AddressMode(ts[D3DTSS_ADDRESSU]));
            sampler.wrapT = static_cast<GLint>(AddressMode(ts[D3DTSS_ADDRESSV]));
            sampler.border = ts[D3DTSS_BORDERCOLOR];
            if (!samplers[unit]->known || !(samplers[unit]->value == sampler))
            {
                SetActiveUnit(unit);
                SetSampler(*samplers[unit], sampler);
            }
            Send(shadow.combineMode, true, [&] {
                SetActiveUnit(unit);
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            });
            Send(shadow.factor, factor, [&] {
                SetActiveUnit(unit);
                float values[4];
                ColourToFloats(factor, values);
                glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values);
            });
            const SCombine combine{ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2],
                                   ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2]};
            Send(shadow.combine, combine, [&] {
                SetActiveUnit(unit);
                Combine(combine.colorOp, combine.colorArg1, combine.colorArg2, false);
                Combine(combine.alphaOp, combine.alphaArg1, combine.alphaArg2, true);
            });
            // Coordinates generated in camera space; the texture matrix then applies to them.
            // Otherwise transforms of vertex coordinates are applied when reading them.
            const DWORD generate = transformed ? 0 : ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
            if (!shadow.generate.known || shadow.generate.value != generate)
            {
                SetActiveUnit(unit);
                SetGeneration(shadow, generate);
            }
            const bool useMatrix = generate != 0 && (ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE;
            std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            if (useMatrix)
                std::memcpy(matrix.data(), &state.textureMatrices[static_cast<size_t>(unit)].m[0][0], sizeof(float) * 16);
            Send(shadow.matrix, matrix, [&] {
                SetActiveUnit(unit);
                glMatrixMode(GL_TEXTURE);
                glLoadMatrixf(matrix.data());
                glMatrixMode(GL_MODELVIEW);
            });
        }
        return active;
    }

    // Camera-space coordinate generation of the active unit: 0 for none.
    void SetGeneration(SUnitShadow& shadow, DWORD generate)
    {
        Send(shadow.generate, generate, [generate] {
            const GLenum enables[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
            if (generate == 0)
            {
                for (GLenum enable : enables)
                    glDisable(enable);
                return;
            }
            const GLint gl = generate == D3DTSS_TCI_CAMERASPACENORMAL              ? GL_NORMAL_MAP
                             : generate == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR ? GL_REFLECTION_MAP
                                                                                  : GL_EYE_LINEAR;
            glPushMatrix();
            glLoadIdentity();
            static const float planes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
            const GLenum coords[3] = {GL_S, GL_T, GL_R};
            for (int i = 0; i < 3; ++i)
            {
                glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, gl);
                if (gl == GL_EYE_LINEAR)
                    glTexGenfv(coords[i], GL_EYE_PLANE, planes[i]);
                glEnable(enables[i]);
            }
            glPopMatrix();
        });
    }

    // ---- Vertices ----

    // Floats of each texture-coordinate set of an FVF code.
    static void SetSizes(DWORD fvf, UINT& sets, UINT setSize[8])
    {
        sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
        for (UINT set = 0; set < 8; ++set)
        {
            static constexpr UINT kFloats[4] = {2, 3, 4, 1};
            setSize[set] = set < sets ? kFloats[(fvf >> (16 + 2 * set)) & 3] : 0;
        }
    }

    // The set a stage reads its coordinates from, -1 for none (generated, or a set the
    // vertices lack).
    static int StageSet(const SDeviceState& state, UINT stage, UINT sets)
    {
        const DWORD index = state.stageStates[stage][D3DTSS_TEXCOORDINDEX];
        return (index & 0xFFFF0000u) == 0 && (index & 0xFFFFu) < sets ? static_cast<int>(index & 0xFFFF) : -1;
    }

    // Whether fixed-function arrays can read the stream's vertices as they are.
    bool CanDrawFromBuffers(const SDeviceState& state, int stages, bool transformed) const
    {
        const DWORD fvf = state.fvf;
        if (transformed || (!m_bgraArrays && (fvf & (D3DFVF_DIFFUSE | D3DFVF_SPECULAR)) != 0))
            return false;
        UINT sets, setSize[8];
        SetSizes(fvf, sets, setSize);
        for (int unit = 0; unit < stages; ++unit)
        {
            const int set = StageSet(state, static_cast<UINT>(unit), sets);
            if (set < 0)
                continue;
            if (setSize[set] < 2 ||
                (state.stageStates[static_cast<size_t>(unit)][D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE)
                return false;
        }
        return true;
    }

    // The GL buffer of a vertex or index buffer, bound and holding what was written to it.
    GLuint BufferName(CBuffer8* buffer, GLenum target)
    {
        SBufferObject& object = m_buffers[buffer->GetId()];
        const auto& data = buffer->Data();
        const GLenum usage = (buffer->Usage() & D3DUSAGE_DYNAMIC) != 0 ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        UINT begin = 0, end = 0;
        bool discard = false, noOverwrite = false;
        if (object.name == 0)
        {
            m_gl.GenBuffers(1, &object.name);
            BindBuffer(target, object.name);
            buffer->TakePendingWrite(begin, end, discard, noOverwrite);
            m_gl.BufferData(target, static_cast<GLsizeiptr>(data.size()), data.data(), usage);
            m_statistics.bufferBytesUploaded += data.size();
            ++m_statistics.bufferWrites;
            return object.name;
        }
        BindBuffer(target, object.name);
        if (!buffer->HasPendingWrite())
            return object.name;
        buffer->TakePendingWrite(begin, end, discard, noOverwrite);
        if (discard)
        {
            // New storage: the draws still reading the old one need not finish first. Only
            // what was written since goes into it: the rest of a discarded buffer holds
            // nothing a draw may read, and a sprite queue discards a large buffer to write a
            // few quads at its start.
            if (end > begin && WriteInvalidating(target, begin, end - begin, data.data() + begin))
            {
                m_statistics.bufferBytesUploaded += end - begin;
                return object.name;
            }
            m_gl.BufferData(target, static_cast<GLsizeiptr>(data.size()), nullptr, usage);
            if (end > begin)
            {
                m_gl.BufferSubData(target, static_cast<GLintptr>(begin), static_cast<GLsizeiptr>(end - begin),
                                   data.data() + begin);
                ++m_statistics.bufferWrites;
            }
            m_statistics.bufferBytesUploaded += end - begin;
            return object.name;
        }
        WriteRange(target, begin, end - begin, data.data() + begin, noOverwrite);
        m_statistics.bufferBytesUploaded += end - begin;
        return object.name;
    }

    // Bytes written into the bound buffer at `begin`, the rest of its contents given up (the
    // draws sent still read the old ones). Through a map that invalidates the whole buffer
    // rather than new storage from glBufferData: the library may then keep its storage (a
    // software rasteriser, whose draws have read their vertices by the time they return,
    // does), where new storage is allocated and cleared at every call. False when the map
    // is not there or fails: nothing was written.
    bool WriteInvalidating(GLenum target, UINT begin, UINT size, const std::uint8_t* bytes)
    {
        if (m_gl.MapBufferRange == nullptr || size == 0)
            return false;
        void* mapped = m_gl.MapBufferRange(target, static_cast<GLintptr>(begin), static_cast<GLsizeiptr>(size),
                                           GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        if (mapped == nullptr)
            return false;
        std::memcpy(mapped, bytes, size);
        m_gl.UnmapBuffer(target);
        ++m_statistics.bufferWrites;
        return true;
    }

    // Bytes written into the bound buffer at `begin`; `noOverwrite`: no draw sent reads them.
    void WriteRange(GLenum target, UINT begin, UINT size, const std::uint8_t* bytes, bool noOverwrite)
    {
        const GLsizeiptr length = static_cast<GLsizeiptr>(size);
        void* mapped = nullptr;
        if (noOverwrite && m_gl.MapBufferRange != nullptr)
            mapped = m_gl.MapBufferRange(target, static_cast<GLintptr>(begin), length,
                                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        if (mapped != nullptr)
        {
            std::memcpy(mapped, bytes, size);
            m_gl.UnmapBuffer(target);
        }
        else
        {
            m_gl.BufferSubData(target, static_cast<GLintptr>(begin), length, bytes);
        }
        ++m_statistics.bufferWrites;
    }

    // The GL buffer of the vertex stream, bound. Bytes only appended since (every lock
    // promised not to overwrite) are kept aside instead of sent: the draws after it in a row
    // write theirs behind them, and the whole run goes in one write before the draws that
    // read it (SendStaged). They are copied here, as the memory they are in may be written
    // again (discarded) before then.
    GLuint StreamName(CBuffer8* buffer)
    {
        const auto found = m_buffers.find(buffer->GetId());
        if (found == m_buffers.end() || found->second.name == 0 || !buffer->HasPendingWrite() ||
            !buffer->PendingWriteOnlyAppends())
        {
            SendStaged();
            return BufferName(buffer, GL_ARRAY_BUFFER);
        }
        const GLuint name = found->second.name;
        UINT begin = 0, end = 0;
        bool discard = false, noOverwrite = false;
        buffer->TakePendingWrite(begin, end, discard, noOverwrite);
        SStaged& staged = m_staged;
        if (!staged.bytes.empty() &&
            (staged.name != name || begin != staged.begin + static_cast<UINT>(staged.bytes.size())))
            SendStaged();
        if (staged.bytes.empty())
        {
            staged.name = name;
            staged.begin = begin;
        }
        const std::uint8_t* data = buffer->Data().data();
        staged.bytes.insert(staged.bytes.end(), data + begin, data + end);
        m_statistics.bufferBytesUploaded += end - begin;
        BindBuffer(GL_ARRAY_BUFFER, name);
        return name;
    }

    // Sends the bytes kept aside by StreamName (counted as uploaded when kept).
    void SendStaged()
    {
        SStaged& staged = m_staged;
        if (staged.bytes.empty())
            return;
        BindBuffer(GL_ARRAY_BUFFER, staged.name);
        WriteRange(GL_ARRAY_BUFFER, staged.begin, static_cast<UINT>(staged.bytes.size()), staged.bytes.data(), true);
        staged.bytes.clear();
    }

    // Whether a draw in these states may go as quads: OpenGL cuts a quad along the other
    // diagonal than the quad pattern's triangles do, which changes nothing only while every
    // value of a fragment is interpolated from the vertices (smooth shading, unlit, no fog,
    // no generated texture coordinates) and the quads are filled.
    bool MayDrawQuads(const SDeviceState& state, bool lit, int stages) const
    {
        const auto& rs = state.renderStates;
        if (lit || rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT || rs[D3DRS_FILLMODE] != D3DFILL_SOLID ||
            m_shadow.caps[CAP_FOG].value)
            return false;
        for (int unit = 0; unit < stages; ++unit)
        {
            if ((state.stageStates[static_cast<size_t>(unit)][D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u) != 0)
                return false;
        }
        return true;
    }

    // Whether every quad of a vertex range is a parallelogram in each of its values (v0 + v2
    // equals v1 + v3 in every float and every colour channel): each value is then one linear
    // function over the quad, and either diagonal gives the same pixels.
    static bool QuadsAreLinear(const SDeviceState& state, UINT firstVertex, UINT quads)
    {
        const DWORD fvf = state.fvf;
        const UINT words = state.fvfStride / 4;
        // Which words hold packed colours: after the position, the normal and the point size.
        UINT colourWord = (fvf & D3DFVF_NORMAL) ? 6 : 3;
        if (fvf & D3DFVF_PSIZE)
            ++colourWord;
        const UINT colours = ((fvf & D3DFVF_DIFFUSE) ? 1 : 0) + ((fvf & D3DFVF_SPECULAR) ? 1 : 0);
        const std::uint8_t* vertex = state.stream->Data().data() +
                                     (static_cast<size_t>(state.baseVertex) + firstVertex) * state.stride;
        const size_t stride = state.stride;
        for (UINT q = 0; q < quads; ++q, vertex += 4 * stride)
        {
            for (UINT w = 0; w < words; ++w)
            {
                const size_t at = static_cast<size_t>(w) * 4;
                if (w >= colourWord && w < colourWord + colours)
                {
                    for (size_t c = 0; c < 4; ++c)
                    {
                        if (vertex[at + c] + vertex[2 * stride + at + c] !=
                            vertex[stride + at + c] + vertex[3 * stride + at + c])
                            return false;
                    }
                    continue;
                }
                float v[4];
                for (size_t i = 0; i < 4; ++i)
                    std::memcpy(&v[i], vertex + i * stride + at, 4);
                if (!(v[0] + v[2] == v[1] + v[3]))
                    return false;
            }
        }
        return true;
    }

    // The first vertex and the number of quads of an indexed draw that can go as quads from
    // the same vertex buffer: its indices follow the quad pattern, and its quads are linear.
    static bool QuadRange(const SDeviceState& state, const SDrawCall& call, UINT& firstVertex, UINT& quads)
    {
        if (call.type != D3DPT_TRIANGLELIST || call.primitiveCount % 2 != 0 || call.startIndex % 6 != 0)
            return false;
        const UINT group = call.startIndex / 6;
        quads = call.primitiveCount / 2;
        firstVertex = 4 * group;
        return state.indices->QuadPatternRun(group) >= quads && QuadsAreLinear(state, firstVertex, quads);
    }

    void DrawFromBuffers(const SDeviceState& state, const SDrawCall& call, int stages, bool secondary, bool mayDrawQuads)
    {
        const DWORD fvf = state.fvf;
        const GLuint vertices = StreamName(state.stream);
        UINT sets, setSize[8];
        SetSizes(fvf, sets, setSize);
        SPointerKey key;
        key.buffer = vertices;
        key.fvf = fvf;
        key.stride = state.stride;
        UINT firstVertex = 0, quads = 0;
        const bool asQuads = call.indexed && mayDrawQuads && QuadRange(state, call, firstVertex, quads);
        // The base vertex goes into the draw call where OpenGL takes it there: the arrays then
        // stay where they point from one batch of a buffer to the next (a sprite queue draws
        // each run of one texture at its own base vertex), and need not be set again.
        const bool baseInDraw = call.indexed && (asQuads || m_gl.DrawElementsBaseVertex != nullptr);
        key.base = call.indexed && !baseInDraw ? static_cast<size_t>(state.baseVertex) * state.stride : 0;
        key.secondary = secondary;
        for (int unit = 0; unit < m_units; ++unit)
            key.unitSets[static_cast<size_t>(unit)] =
                unit < stages ? StageSet(state, static_cast<UINT>(unit), sets) : kUnusedUnit;
        Send(m_shadow.pointers, key, [&] { SetPointers(key, setSize); });
        const GLenum mode = PrimitiveMode(call.type);
        const UINT count = VertexCountOf(call.type, call.primitiveCount);
        if (asQuads)
        {
            // Quads straight from the vertex buffer: no index buffer to read, and the
            // rasteriser sees each quad whole.
            StartJoined(state, stages, mayDrawQuads, GL_QUADS, static_cast<GLint>(state.baseVertex + firstVertex),
                        static_cast<GLsizei>(4 * quads));
            ++m_statistics.quadDraws;
        }
        else if (call.indexed)
        {
            SendStaged();
            BindBuffer(GL_ELEMENT_ARRAY_BUFFER, BufferName(state.indices, GL_ELEMENT_ARRAY_BUFFER));
            const UINT size = state.indices->IndexSize();
            const GLenum type = size == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
            const void* first = reinterpret_cast<const void*>(static_cast<uintptr_t>(call.startIndex) * size);
            if (baseInDraw)
                m_gl.DrawElementsBaseVertex(mode, static_cast<GLsizei>(count), type, first,
                                            static_cast<GLint>(state.baseVertex));
            else
                glDrawElements(mode, static_cast<GLsizei>(count), type, first);
            ++m_statistics.batches;
        }
        else if (IsList(call.type))
        {
            StartJoined(state, stages, mayDrawQuads, mode, static_cast<GLint>(call.startVertex),
                        static_cast<GLsizei>(count));
        }
        else
        {
            SendStaged();
            glDrawArrays(mode, static_cast<GLint>(call.startVertex), static_cast<GLsizei>(count));
            ++m_statistics.batches;
        }
    }

    // ---- Drawn only where the texture shows (ShownCells.h) ----

    // A draw covering at least this many pixels of its target is cut when its texture is
    // clear over enough of it; smaller ones are not worth the pieces.
    static constexpr double kLeastCutArea = 65536.0;
    static constexpr UINT kMostCutTriangles = 64;
    // A triangle is cut when its pieces leave clear at least half of the texels under it, and
    // at least this many for each piece (each costs the library a few triangles).
    static constexpr float kLeastClearShare = 0.5f;
    static constexpr float kLeastClearPerPiece = 2048.0f;

    // Whether the draw's pixels stay as they are wherever its texture is clear: blended by the
    // source alpha onto the destination (kept in full where the alpha is 0), its alpha the
    // texture's (alone or multiplied), one texture of one level, sampled from the vertices'
    // coordinates as they are, repeating on both axes.
    static bool ClearTexelsChangeNothing(const SDeviceState& state, int stages)
    {
        const auto& rs = state.renderStates;
        const auto& ts = state.stageStates[0];
        const CTexture8* texture = state.textures[0];
        // The pieces go as quads: every value linear over each, whichever diagonal OpenGL cuts.
        if (rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT || rs[D3DRS_FILLMODE] != D3DFILL_SOLID || rs[D3DRS_FOGENABLE] != 0)
            return false;
        if (stages != 1 || texture == nullptr || texture->IsRenderTarget() ||
            (texture->LevelCount() > 1 && ts[D3DTSS_MIPFILTER] != D3DTEXF_NONE))
            return false;
        if (rs[D3DRS_ALPHABLENDENABLE] == 0 || rs[D3DRS_SRCBLEND] != D3DBLEND_SRCALPHA ||
            (rs[D3DRS_DESTBLEND] != D3DBLEND_INVSRCALPHA && rs[D3DRS_DESTBLEND] != D3DBLEND_ONE) ||
            rs[D3DRS_BLENDOP] != D3DBLENDOP_ADD)
            return false;
        const DWORD op = ts[D3DTSS_ALPHAOP], arg1 = ts[D3DTSS_ALPHAARG1], arg2 = ts[D3DTSS_ALPHAARG2];
        const bool textureAlpha = (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) ||
                                  (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_TEXTURE) ||
                                  (op == D3DTOP_MODULATE && ((arg1 | arg2) & ~D3DTA_SELECTMASK) == 0 &&
                                   (arg1 == D3DTA_TEXTURE || arg2 == D3DTA_TEXTURE));
        const bool address = ts[D3DTSS_ADDRESSU] == D3DTADDRESS_WRAP && ts[D3DTSS_ADDRESSV] == D3DTADDRESS_WRAP;
        return textureAlpha && address && (ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u) == 0 &&
               (ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) == D3DTTFF_DISABLE;
    }

    // The pixels a list of triangles covers on the target, roughly (their transformed area).
    static double TargetArea(const SDeviceState& state, const std::uint32_t* order, UINT count)
    {
        D3DMATRIX m = state.world;
        for (const D3DMATRIX* next : {&state.view, &state.projection})
        {
            D3DMATRIX r;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    r.m[i][j] = m.m[i][0] * next->m[0][j] + m.m[i][1] * next->m[1][j] + m.m[i][2] * next->m[2][j] +
                                m.m[i][3] * next->m[3][j];
            m = r;
        }
        const std::uint8_t* data = state.stream->Data().data();
        const double halfWidth = 0.5 * state.viewport.Width, halfHeight = 0.5 * state.viewport.Height;
        double area = 0.0;
        for (UINT i = 0; i + 2 < count; i += 3)
        {
            double x[3], y[3];
            for (int k = 0; k < 3; ++k)
            {
                float p[3];
                std::memcpy(p, data + static_cast<size_t>(order[i + k]) * state.stride, 12);
                const double w = p[0] * m.m[0][3] + p[1] * m.m[1][3] + p[2] * m.m[2][3] + m.m[3][3];
                const double scale = w != 0.0 ? 1.0 / w : 1.0;
                x[k] = (p[0] * m.m[0][0] + p[1] * m.m[1][0] + p[2] * m.m[2][0] + m.m[3][0]) * scale * halfWidth;
                y[k] = (p[0] * m.m[0][1] + p[1] * m.m[1][1] + p[2] * m.m[2][1] + m.m[3][1]) * scale * halfHeight;
            }
            area += std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) * 0.5;
        }
        return area;
    }

    // Whether the two triangles at `order` share an edge and make a parallelogram over which
    // position and texture coordinates are linear (opposite corners sum alike, but for
    // rounding); its corners then in order round it.
    static bool Parallelogram(const std::uint32_t* order, const std::uint8_t* data, UINT stride, UINT uvOffset,
                              const std::uint8_t* corners[4])
    {
        auto at = [&](std::uint32_t index) { return data + static_cast<size_t>(index) * stride; };
        // A corner is shared when the other triangle has it, by index or (a list drawn without
        // indices) as a vertex of the same bytes.
        auto same = [&](std::uint32_t i, std::uint32_t j) { return i == j || std::memcmp(at(i), at(j), stride) == 0; };
        // The vertex of each triangle that the other lacks.
        int lone[2] = {-1, -1};
        for (int t = 0; t < 2; ++t)
        {
            for (int k = 0; k < 3; ++k)
            {
                const std::uint32_t index = order[3 * t + k];
                const std::uint32_t* other = order + 3 * (1 - t);
                if (!same(index, other[0]) && !same(index, other[1]) && !same(index, other[2]))
                {
                    if (lone[t] >= 0)
                        return false;
                    lone[t] = k;
                }
            }
            if (lone[t] < 0)
                return false;
        }
        // Round the first triangle from its lone corner: lone, next, the second's lone, last.
        const std::uint32_t r = order[lone[0]], p = order[(lone[0] + 1) % 3], q = order[(lone[0] + 2) % 3];
        const std::uint32_t s = order[3 + lone[1]];
        for (UINT offset : {0u, 4u, 8u, uvOffset, uvOffset + 4})
        {
            float a, b, c, d;
            std::memcpy(&a, at(r) + offset, 4);
            std::memcpy(&b, at(s) + offset, 4);
            std::memcpy(&c, at(p) + offset, 4);
            std::memcpy(&d, at(q) + offset, 4);
            if (!SumsAlike(a, b, c, d))
                return false;
        }
        corners[0] = at(r), corners[1] = at(p), corners[2] = at(s), corners[3] = at(q);
        return true;
    }

    // A large list of triangles whose texture is mostly clear is drawn only where it shows
    // (ShownCells.h), from vertices made here. False when the draw goes as it is. The pieces
    // wait like joined draws (see Join): the pieces of the draws right after it in the same
    // states (the layers of falling snow) go with them in one call.
    bool DrawWhereTextureShows(const SDeviceState& state, const SDrawCall& call, int stages)
    {
        if (!CutPieces(state, call, stages))
            return false;
        if (m_cutVertices.empty())
            return true; // nothing of it shows
        m_cut.waiting = true;
        m_cut.version = state.version;
        m_cut.texture = state.textures[0];
        m_cut.textureVersion = state.textures[0]->Version();
        m_cut.stages = stages;
        m_cut.fvf = state.fvf;
        m_cut.stride = state.stride;
        return true;
    }

    // Adds a draw's pieces to the waiting ones when it is in their states and is cut; false
    // otherwise (nothing of it then waits).
    bool JoinCut(const SDeviceState& state, const SDrawCall& call)
    {
        if (!m_cut.waiting || state.version != m_cut.version || state.textures[0] != m_cut.texture ||
            m_cut.texture->Version() != m_cut.textureVersion)
            return false;
        if (!CutPieces(state, call, m_cut.stages))
            return false;
        ++m_statistics.cutDraws;
        ++m_statistics.joinedDraws;
        ++m_statistics.draws;
        m_statistics.primitives += call.primitiveCount;
        return true;
    }

    // Sends the waiting pieces.
    void FlushCut()
    {
        if (!m_cut.waiting)
            return;
        m_cut.waiting = false;
        UINT sets, setSize[8];
        SetSizes(m_cut.fvf, sets, setSize);
        const size_t vertices = m_cutVertices.size() / m_cut.stride;
        if (m_cutBuffer == 0)
            m_gl.GenBuffers(1, &m_cutBuffer), m_cutBufferSize = 0;
        BindBuffer(GL_ARRAY_BUFFER, m_cutBuffer);
        // The buffer keeps its size while the pieces fit (they vary from frame to frame as
        // the snow moves) and is refilled in place; it grows with room to spare.
        const size_t bytes = m_cutVertices.size();
        if (bytes > m_cutBufferSize ||
            !WriteInvalidating(GL_ARRAY_BUFFER, 0, static_cast<UINT>(bytes), m_cutVertices.data()))
        {
            m_cutBufferSize = std::max(bytes + bytes / 2, m_cutBufferSize);
            m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_cutBufferSize), nullptr, GL_STREAM_DRAW);
            m_gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_cutVertices.data());
            ++m_statistics.bufferWrites;
        }
        m_statistics.bufferBytesUploaded += bytes;
        SPointerKey key;
        key.buffer = m_cutBuffer;
        key.fvf = m_cut.fvf;
        key.stride = m_cut.stride;
        for (int unit = 0; unit < m_units; ++unit)
            key.unitSets[static_cast<size_t>(unit)] = unit == 0 ? m_cut.set : kUnusedUnit;
        Send(m_shadow.pointers, key, [&] { SetPointers(key, setSize); });
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices));
        ++m_statistics.batches;
        m_cutVertices.clear();
    }

    // The pieces of a draw where its texture shows, behind those waiting in m_cutVertices;
    // false (and nothing added) when the draw goes as it is.
    bool CutPieces(const SDeviceState& state, const SDrawCall& call, int stages)
    {
        const DWORD fvf = state.fvf;
        if (!m_cutClearParts || call.type != D3DPT_TRIANGLELIST || call.primitiveCount > kMostCutTriangles ||
            (fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ ||
            (fvf & (D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_SPECULAR)) != 0 ||
            (!m_bgraArrays && (fvf & D3DFVF_DIFFUSE) != 0) || !ClearTexelsChangeNothing(state, stages))
            return false;
        UINT sets, setSize[8];
        SetSizes(fvf, sets, setSize);
        const int set = StageSet(state, 0, sets);
        if (set < 0 || setSize[set] != 2)
            return false;
        SCutLayout layout;
        layout.stride = state.stride;
        layout.uvOffset = 12 + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0);
        for (int i = 0; i < set; ++i)
            layout.uvOffset += setSize[i] * 4;
        if (layout.uvOffset + 8 > layout.stride)
            return false;
        // The triangles' vertices in the stream, in drawing order.
        const UINT count = 3 * call.primitiveCount;
        std::uint32_t order[3 * kMostCutTriangles];
        for (UINT i = 0; i < count; ++i)
        {
            if (!call.indexed)
                order[i] = call.startVertex + i;
            else
            {
                const CIndexBuffer8* indices = state.indices;
                order[i] = indices->IndexAt(indices->Data().data() +
                                                static_cast<size_t>(call.startIndex) * indices->IndexSize(),
                                            i) +
                           state.baseVertex;
            }
        }
        if (TargetArea(state, order, count) < kLeastCutArea)
            return false;
        CTexture8* texture = state.textures[0];
        CTextureCoverage& coverage = m_textures[texture->GetId()].coverage;
        if (coverage.Version() != texture->Version())
            coverage.Build(*texture);
        // Over a texture that may show everywhere every polygon keeps no clear texels (its one
        // piece is its whole bounds), fewer than the least a piece must leave: none is cut, and
        // the draw goes as it is without its polygons being looked at one by one.
        static_assert(kLeastClearPerPiece > 0.0f);
        if (!coverage.IsUsable() || coverage.ShowsEverywhere())
            return false;
        const std::uint8_t* data = state.stream->Data().data();
        const UINT stride = state.stride;
        auto vertex = [&](UINT i) { return data + static_cast<size_t>(order[i]) * stride; };
        const size_t waiting = m_cutVertices.size();
        bool cut = false;
        // A polygon drawn whole adds its triangles only once a polygon of the draw is cut: most
        // draws that come here have none cut and go as they are.
        auto addWhole = [&](UINT from, UINT to, std::vector<std::uint8_t>& into) {
            for (UINT k = from; k < to; k += 3)
                for (UINT corner : {k, k + 1, k + 2, k + 2})
                    into.insert(into.end(), vertex(corner), vertex(corner) + stride);
        };
        for (UINT i = 0; i < count;)
        {
            // Two triangles of a parallelogram over which every value is linear go as one
            // polygon (the cut then has no diagonal to follow).
            const std::uint8_t* polygon[4];
            UINT taken = 3;
            int corners = 3;
            if (i + 6 <= count && Parallelogram(order + i, data, stride, layout.uvOffset, polygon))
                taken = 6, corners = 4;
            else
                polygon[0] = vertex(i), polygon[1] = vertex(i + 1), polygon[2] = vertex(i + 2);
            const size_t before = m_cutVertices.size();
            if (CutPolygon(polygon, corners, layout, coverage, kLeastClearShare, kLeastClearPerPiece, m_cutVertices) ==
                ECut::Pieces)
            {
                // The first cut: the polygons before it (all whole) go in front of its pieces.
                if (!cut && i > 0)
                {
                    m_cutWhole.clear();
                    addWhole(0, i, m_cutWhole);
                    m_cutVertices.insert(m_cutVertices.begin() + static_cast<std::ptrdiff_t>(before), m_cutWhole.begin(),
                                         m_cutWhole.end());
                }
                cut = true;
            }
            else if (cut)
            {
                // Whole: its triangles as they came, each a quad with its last corner twice.
                addWhole(i, i + taken, m_cutVertices);
            }
            i += taken;
        }
        if (!cut)
        {
            m_cutVertices.resize(waiting);
            return false;
        }
        m_cut.set = set;
        return true;
    }

    // ---- Joined draws ----
    //
    // A draw that goes to OpenGL as one range of the vertex buffer's array (quads of the quad
    // pattern, or a list of triangles, lines or points) waits, so that the draws right after
    // it in the same states join it: "draw what is queued now, in order". The draws are sent
    // as one call (the ranges one after the other, joined where they meet) when a draw in
    // other states or of another kind comes, and before anything else reaches the context
    // (a clear, a present, pixels read or written, an object deleted, a reset). The pixels are
    // those of the draws one by one: the ranges are drawn in their order, in the states that
    // were set for the first, which the device's state version shows unchanged, with the
    // textures' contents unchanged, and from vertex bytes that later writes did not touch
    // (only writes that promised not to overwrite are sent while draws wait).

    static bool IsList(D3DPRIMITIVETYPE type)
    {
        return type == D3DPT_TRIANGLELIST || type == D3DPT_LINELIST || type == D3DPT_POINTLIST;
    }

    void StartJoined(const SDeviceState& state, int stages, bool mayDrawQuads, GLenum mode, GLint first, GLsizei count)
    {
        SJoined& joined = m_joined;
        joined.version = state.version;
        joined.stream = state.stream;
        joined.stages = stages;
        for (int unit = 0; unit < stages; ++unit)
        {
            const CTexture8* texture = state.textures[static_cast<size_t>(unit)];
            joined.textureVersions[static_cast<size_t>(unit)] = texture != nullptr ? texture->Version() : 0;
        }
        joined.mayDrawQuads = mayDrawQuads;
        joined.mode = mode;
        joined.ranges = 0;
        AddJoinedRange(first, count);
    }

    void AddJoinedRange(GLint first, GLsizei count)
    {
        SJoined& joined = m_joined;
        if (joined.ranges > 0 && joined.firsts[joined.ranges - 1] + joined.counts[joined.ranges - 1] == first)
        {
            joined.counts[joined.ranges - 1] += count;
            return;
        }
        if (joined.ranges == joined.firsts.size())
        {
            joined.firsts.push_back(0);
            joined.counts.push_back(0);
        }
        joined.firsts[joined.ranges] = first;
        joined.counts[joined.ranges] = count;
        ++joined.ranges;
    }

    // Adds the draw to the waiting ones when it can join them; false otherwise.
    bool Join(const SDeviceState& state, const SDrawCall& call)
    {
        SJoined& joined = m_joined;
        if (joined.ranges == 0 || state.version != joined.version || state.stream != joined.stream)
            return false;
        // More ranges than one call should carry: they go, and this draw starts anew.
        if (joined.ranges >= kMostJoinedRanges || (joined.ranges > 1 && m_gl.MultiDrawArrays == nullptr))
            return false;
        for (int unit = 0; unit < joined.stages; ++unit)
        {
            const CTexture8* texture = state.textures[static_cast<size_t>(unit)];
            if ((texture != nullptr ? texture->Version() : 0) != joined.textureVersions[static_cast<size_t>(unit)])
                return false;
        }
        if (state.stream->HasPendingWrite() && !state.stream->PendingWriteOnlyAppends())
            return false;
        GLenum mode = 0;
        GLint first = 0;
        GLsizei count = 0;
        bool quads = false;
        if (call.indexed)
        {
            UINT firstVertex = 0, quadCount = 0;
            if (!joined.mayDrawQuads || !QuadRange(state, call, firstVertex, quadCount))
                return false;
            mode = GL_QUADS;
            first = static_cast<GLint>(state.baseVertex + firstVertex);
            count = static_cast<GLsizei>(4 * quadCount);
            quads = true;
        }
        else
        {
            if (!IsList(call.type))
                return false;
            mode = PrimitiveMode(call.type);
            first = static_cast<GLint>(call.startVertex);
            count = static_cast<GLsizei>(VertexCountOf(call.type, call.primitiveCount));
        }
        if (mode != joined.mode)
            return false;
        // The bytes written since behind the waiting ranges.
        StreamName(state.stream);
        AddJoinedRange(first, count);
        ++m_statistics.draws;
        ++m_statistics.joinedDraws;
        m_statistics.primitives += call.primitiveCount;
        if (quads)
            ++m_statistics.quadDraws;
        return true;
    }

    // Sends the waiting draws.
    void FlushJoined()
    {
        FlushCut();
        SJoined& joined = m_joined;
        if (joined.ranges == 0)
            return;
        SendStaged();
        if (joined.ranges == 1)
            glDrawArrays(joined.mode, joined.firsts[0], joined.counts[0]);
        else
            m_gl.MultiDrawArrays(joined.mode, joined.firsts.data(), joined.counts.data(),
                                 static_cast<GLsizei>(joined.ranges));
        ++m_statistics.batches;
        joined.ranges = 0;
    }

    // The arrays of a draw from the bound vertex buffer, laid out as the FVF code says.
    void SetPointers(const SPointerKey& key, const UINT setSize[8])
    {
        const DWORD fvf = key.fvf;
        const GLsizei stride = static_cast<GLsizei>(key.stride);
        size_t offset = key.base;
        auto at = [](size_t bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); };
        SetClientArray(ARRAY_VERTEX, true);
        glVertexPointer(3, GL_FLOAT, stride, at(offset));
        offset += 12;
        if (fvf & D3DFVF_NORMAL)
        {
            SetClientArray(ARRAY_NORMAL, true);
            glNormalPointer(GL_FLOAT, stride, at(offset));
            offset += 12;
        }
        else
        {
            SetClientArray(ARRAY_NORMAL, false);
            glNormal3f(0.0f, 0.0f, -1.0f);
        }
        if (fvf & D3DFVF_PSIZE)
            offset += 4;
        if (fvf & D3DFVF_DIFFUSE)
        {
            SetClientArray(ARRAY_COLOR, true);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(offset));
            offset += 4;
        }
        else
        {
            SetClientArray(ARRAY_COLOR, false);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
        SetClientArray(ARRAY_SECONDARY_COLOR, key.secondary);
        if (fvf & D3DFVF_SPECULAR)
        {
            if (key.secondary)
                m_gl.SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(offset));
            offset += 4;
        }
        size_t setOffset[8] = {};
        for (UINT set = 0; set < 8; ++set)
        {
            setOffset[set] = offset;
            offset += setSize[set] * 4;
        }
        for (int unit = 0; unit < m_units; ++unit)
        {
            const int set = key.unitSets[static_cast<size_t>(unit)];
            SetTexCoordArray(unit, set >= 0);
            if (set >= 0)
            {
                // With the transform off a stage reads (u, v) of its set.
                SetClientUnit(unit);
                glTexCoordPointer(2, GL_FLOAT, stride, at(setOffset[set]));
            }
            else if (set != kUnusedUnit)
            {
                m_gl.MultiTexCoord4f(GL_TEXTURE0 + static_cast<GLenum>(unit), 0.0f, 0.0f, 0.0f, 1.0f);
            }
        }
        m_statistics.stateChanges += 4;
    }

    // The client unit is switched only when the unit's array changes.
    void SetTexCoordArray(int unit, bool on)
    {
        SShadow<bool>& shadow = m_shadow.units[static_cast<size_t>(unit)].texCoordArray;
        if (shadow.known && shadow.value == on)
            return;
        SetClientUnit(unit);
        Send(shadow, on, [on] {
            on ? glEnableClientState(GL_TEXTURE_COORD_ARRAY) : glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        });
    }

    // Draws from vertices converted on the CPU (the layouts fixed-function arrays cannot read).
    void DrawFromMemory(const SDeviceState& state, const SDrawCall& call, int stages, bool transformed, bool secondary)
    {
        const UINT count = VertexCountOf(call.type, call.primitiveCount);
        SVertexArrays& arrays = m_arrays;
        // The vertices the draw touches, and the indices rebased onto them.
        UINT first = call.startVertex;
        UINT last = call.startVertex + count; // one past
        if (call.indexed)
        {
            const CIndexBuffer8* ib = state.indices;
            const UINT size = ib->IndexSize();
            const std::uint8_t* data = ib->Data().data() + static_cast<size_t>(call.startIndex) * size;
            arrays.indices.resize(count);
            first = ~0u;
            last = 0;
            for (UINT i = 0; i < count; ++i)
            {
                const std::uint32_t index = ib->IndexAt(data, i) + state.baseVertex;
                arrays.indices[i] = index;
                first = std::min(first, index);
                last = std::max(last, index + 1);
            }
            for (UINT i = 0; i < count; ++i)
                arrays.indices[i] -= first;
        }
        const UINT vertexCount = last - first;
        ReadVertices(state, first, vertexCount, transformed, arrays);

        const DWORD fvf = state.fvf;
        BindBuffer(GL_ARRAY_BUFFER, 0);
        m_shadow.pointers.known = false;
        SetClientArray(ARRAY_VERTEX, true);
        glVertexPointer(4, GL_FLOAT, 0, arrays.positions.data());
        // Normals feed lighting and the camera-space texture coordinates alike.
        if (!transformed && (fvf & D3DFVF_NORMAL))
        {
            SetClientArray(ARRAY_NORMAL, true);
            glNormalPointer(GL_FLOAT, 0, arrays.normals.data());
        }
        else
        {
            SetClientArray(ARRAY_NORMAL, false);
            glNormal3f(0.0f, 0.0f, -1.0f);
        }
        if (fvf & D3DFVF_DIFFUSE)
        {
            SetClientArray(ARRAY_COLOR, true);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, arrays.diffuse.data());
        }
        else
        {
            SetClientArray(ARRAY_COLOR, false);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
        SetClientArray(ARRAY_SECONDARY_COLOR, secondary);
        if (secondary)
            m_gl.SecondaryColorPointer(3, GL_UNSIGNED_BYTE, 4, arrays.specular.data());
        for (int unit = 0; unit < m_units; ++unit)
        {
            const bool coords = unit < stages && arrays.hasTexCoords[static_cast<size_t>(unit)];
            SetTexCoordArray(unit, coords);
            if (coords)
            {
                SetClientUnit(unit);
                glTexCoordPointer(4, GL_FLOAT, 0, arrays.texCoords[static_cast<size_t>(unit)].data());
            }
            else
                m_gl.MultiTexCoord4f(GL_TEXTURE0 + static_cast<GLenum>(unit), 0.0f, 0.0f, 0.0f, 1.0f);
        }
        const GLenum mode = PrimitiveMode(call.type);
        if (call.indexed)
        {
            BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT, arrays.indices.data());
        }
        else
        {
            glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
        }
        ++m_statistics.batches;
    }

    void ReadVertices(const SDeviceState& state, UINT first, UINT count, bool transformed, SVertexArrays& out) const
    {
        const DWORD fvf = state.fvf;
        const std::uint8_t* base = state.stream->Data().data() + static_cast<size_t>(first) * state.stride;
        UINT sets, setSize[8];
        SetSizes(fvf, sets, setSize);
        out.positions.resize(static_cast<size_t>(count) * 4);
        if (fvf & D3DFVF_NORMAL)
            out.normals.resize(static_cast<size_t>(count) * 3);
        out.diffuse.assign(static_cast<size_t>(count) * 4, 255);
        out.specular.assign(static_cast<size_t>(count) * 4, 0);
        // Stage inputs: which vertex set, and how it is transformed.
        int stageSet[kD3DMaxTextureStages];
        for (UINT stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            stageSet[stage] = StageSet(state, stage, sets);
            out.hasTexCoords[stage] = stageSet[stage] >= 0;
            if (stageSet[stage] >= 0)
                out.texCoords[stage].resize(static_cast<size_t>(count) * 4);
        }
        const D3DVIEWPORT8& vp = state.viewport;
        for (UINT v = 0; v < count; ++v)
        {
            const std::uint8_t* p = base + static_cast<size_t>(v) * state.stride;
            float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(position, p, transformed ? 16 : 12);
            p += transformed ? 16 : 12;
            float* pos = &out.positions[static_cast<size_t>(v) * 4];
            if (transformed)
            {
                // Screen position back to Direct3D's clip space; the projection adjustment
                // then does the rest, as for any other vertex.
                const float rhw = position[3];
                const float w = (std::isfinite(rhw) && rhw > 0.0f) ? 1.0f / rhw : 1.0f;
                const float nx = (position[0] - static_cast<float>(vp.X)) * 2.0f / static_cast<float>(vp.Width) - 1.0f;
                const float ny = 1.0f - (position[1] - static_cast<float>(vp.Y)) * 2.0f / static_cast<float>(vp.Height);
                pos[0] = nx * w, pos[1] = ny * w, pos[2] = position[2] * w, pos[3] = w;
            }
            else
            {
                pos[0] = position[0], pos[1] = position[1], pos[2] = position[2], pos[3] = 1.0f;
            }
            if (fvf & D3DFVF_NORMAL)
            {
                std::memcpy(&out.normals[static_cast<size_t>(v) * 3], p, 12);
                p += 12;
            }
            if (fvf & D3DFVF_PSIZE)
                p += 4;
            // Colours arrive as 0xAARRGGBB words and leave as R, G, B, A bytes.
            auto colour = [&p](std::uint8_t* rgba) {
                D3DCOLOR c;
                std::memcpy(&c, p, 4);
                p += 4;
                rgba[0] = static_cast<std::uint8_t>(c >> 16), rgba[1] = static_cast<std::uint8_t>(c >> 8);
                rgba[2] = static_cast<std::uint8_t>(c), rgba[3] = static_cast<std::uint8_t>(c >> 24);
            };
            if (fvf & D3DFVF_DIFFUSE)
                colour(&out.diffuse[static_cast<size_t>(v) * 4]);
            if (fvf & D3DFVF_SPECULAR)
                colour(&out.specular[static_cast<size_t>(v) * 4]);
            float coords[8][4];
            for (UINT set = 0; set < sets; ++set)
            {
                // Missing components are filled as (…, 1, 0), the way a texture transform expects.
                float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                std::memcpy(c, p, setSize[set] * 4);
                p += setSize[set] * 4;
                if (setSize[set] < 4)
                    c[setSize[set]] = 1.0f;
                std::memcpy(coords[set], c, sizeof(c));
            }
            for (UINT stage = 0; stage < kD3DMaxTextureStages; ++stage)
            {
                if (stageSet[stage] < 0)
                    continue;
                const float* c = coords[stageSet[stage]];
                float* t = &out.texCoords[stage][static_cast<size_t>(v) * 4];
                const DWORD flags = state.stageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
                const DWORD components = flags & 0xFF;
                if (components == D3DTTFF_DISABLE)
                {
                    t[0] = c[0], t[1] = c[1], t[2] = 0.0f, t[3] = 1.0f;
                    continue;
                }
                const D3DMATRIX& m = state.textureMatrices[stage];
                float r[4];
                for (int col = 0; col < 4; ++col)
                    r[col] = c[0] * m.m[0][col] + c[1] * m.m[1][col] + c[2] * m.m[2][col] + c[3] * m.m[3][col];
                float divide = 1.0f;
                if ((flags & D3DTTFF_PROJECTED) && components >= 2 && components <= 4 && r[components - 1] != 0.0f)
                    divide = r[components - 1];
                t[0] = r[0] / divide;
                t[1] = components >= 2 ? r[1] / divide : 0.0f;
                t[2] = 0.0f;
                t[3] = 1.0f;
            }
        }
    }

    SDL_Window* m_window = nullptr;       // the window of the GL context
    SDL_Window* m_deviceWindow = nullptr; // the device's window, when it has an SDL window
    bool m_ownWindow = false;
    bool m_startedVideo = false;
    SDL_GLContext m_context = nullptr;
    SGLFunctions m_gl;
    bool m_s3tc = false;
    bool m_bgraArrays = false;
    int m_units = 1;
    int m_maxLights = 8;
    UINT m_maxTextureSize = 0;
    GLuint m_white = 0;
    SShadow<SSampler> m_whiteSampler;
    bool m_hasDepth = false;
    bool m_windowBackBuffer = false; // the back buffer is the window's own framebuffer
    bool m_bottomUp = false;         // the bound target keeps GL's rows (the window's framebuffer)
    std::uint64_t m_backBufferId = 0;
    SGLShadow m_shadow;
    SVertexArrays m_arrays;
    std::vector<D3DCOLOR> m_decoded;
    // The pieces of a draw cut to where its texture shows, and their buffer.
    bool m_cutClearParts;
    std::vector<std::uint8_t> m_cutVertices;
    GLuint m_cutBuffer = 0;
    size_t m_cutBufferSize = 0; // bytes of storage m_cutBuffer has
    std::vector<std::uint8_t> m_cutWhole; // whole polygons' vertices on their way in front of a cut
    // The cut draws waiting to go as one (see DrawWhereTextureShows): their states, and how
    // their pieces' vertices are laid out.
    struct SCutWaiting
    {
        bool waiting = false;
        std::uint64_t version = 0;
        const CTexture8* texture = nullptr;
        std::uint64_t textureVersion = 0;
        int stages = 0;
        DWORD fvf = 0;
        UINT stride = 0;
        int set = 0;
    };
    SCutWaiting m_cut;
    D3D8BackendStatistics m_statistics;
    // The draws waiting to go as one (see Join).
    static constexpr size_t kMostJoinedRanges = 256;
    struct SJoined
    {
        std::uint64_t version = 0;
        const CVertexBuffer8* stream = nullptr;
        std::array<std::uint64_t, kD3DMaxTextureStages> textureVersions{};
        int stages = 0;
        bool mayDrawQuads = false;
        GLenum mode = 0;
        std::vector<GLint> firsts;
        std::vector<GLsizei> counts;
        size_t ranges = 0;
    };
    SJoined m_joined;
    // Vertex bytes appended to one buffer, not sent yet (see StreamName).
    struct SStaged
    {
        GLuint name = 0;
        UINT begin = 0;
        std::vector<std::uint8_t> bytes;
    };
    SStaged m_staged;
    std::map<std::uint64_t, STarget> m_targets;
    std::map<std::uint64_t, GLuint> m_depthBuffers;
    std::map<std::uint64_t, STextureObject> m_textures;
    std::map<std::uint64_t, SBufferObject> m_buffers;
};

} // namespace

std::unique_ptr<IBackend> CreateOpenGLBackend(bool cutClearParts)
{
    return std::make_unique<COpenGLBackend>(cutClearParts);
}

} // namespace Platform::D3D8Impl
