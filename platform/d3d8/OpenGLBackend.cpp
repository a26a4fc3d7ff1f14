// The backend that draws: OpenGL 2.1 (compatibility profile) in an SDL window.
//
// Every colour surface that can be drawn into (the back buffer and render-target textures)
// is a texture behind a framebuffer object, stored with Direct3D's row order: row 0 of the
// GL texture is the top row of the surface. Drawing into it therefore mirrors y, which the
// projection adjustment below takes into account (together with the half-pixel shift that
// puts pixel centres on integer coordinates as Direct3D does). Present copies the back
// buffer into the window, turned the right way up.
#include <SDL.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Internal.h"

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
    PFNGLPROVOKINGVERTEXPROC ProvokingVertex = nullptr; // optional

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
        Load(ProvokingVertex, "glProvokingVertex", "glProvokingVertexEXT");
        return ActiveTexture && ClientActiveTexture && MultiTexCoord4f && CompressedTexImage2D && GenFramebuffers &&
               DeleteFramebuffers && BindFramebuffer && FramebufferTexture2D && FramebufferRenderbuffer &&
               CheckFramebufferStatus && GenRenderbuffers && DeleteRenderbuffers && BindRenderbuffer &&
               RenderbufferStorage && BlitFramebuffer;
    }
};

struct STarget
{
    GLuint texture = 0;
    GLuint framebuffer = 0;
    UINT width = 0;
    UINT height = 0;
    std::uint64_t attachedDepth = 0;
};

struct STextureObject
{
    GLuint name = 0;
    std::uint64_t version = 0;
};

// Vertices after reading the FVF layout, in the shapes OpenGL's arrays take.
struct SVertexArrays
{
    std::vector<float> positions; // 4 per vertex
    std::vector<float> normals;   // 3 per vertex
    std::vector<std::uint8_t> diffuse;  // RGBA
    std::vector<std::uint8_t> specular; // RGB(A)
    std::array<std::vector<float>, kD3DMaxTextureStages> texCoords; // 4 per vertex, per stage
};

class COpenGLBackend final : public IBackend
{
public:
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
        m_deviceWindow = existing;
        if (existing != nullptr && (SDL_GetWindowFlags(existing) & SDL_WINDOW_OPENGL) != 0)
        {
            m_window = existing;
        }
        else
        {
            // No GL-capable window to attach to: draw in a hidden window of our own, and
            // present into the device window's surface when there is one.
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
        m_s3tc = extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_compression_s3tc") != nullptr;
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        m_units = std::clamp<GLint>(units, 1, static_cast<GLint>(kD3DMaxTextureStages));
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        m_maxTextureSize = static_cast<UINT>(std::max<GLint>(maxSize, 0));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGenTextures(1, &m_white);
        glBindTexture(GL_TEXTURE_2D, m_white);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        // Flat shading takes the colour of a primitive's first vertex, as Direct3D does.
        if (m_gl.ProvokingVertex != nullptr)
            m_gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
        return Reset(parameters, backBuffer, depthStencil);
    }

    HRESULT Reset(const D3DPRESENT_PARAMETERS& parameters, CSurface8* backBuffer, CSurface8* depthStencil) override
    {
        MakeCurrent();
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
        if (!BindTarget(state))
            return;
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET)
        {
            float c[4];
            ColourToFloats(color, c);
            glClearColor(c[0], c[1], c[2], c[3]);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER)
        {
            glClearDepth(z);
            glDepthMask(GL_TRUE);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL)
        {
            glClearStencil(static_cast<GLint>(stencil));
            glStencilMask(0xFFFFFFFFu);
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        const D3DVIEWPORT8& vp = state.viewport;
        const D3DRECT viewport{static_cast<std::int32_t>(vp.X), static_cast<std::int32_t>(vp.Y),
                               static_cast<std::int32_t>(vp.X + vp.Width), static_cast<std::int32_t>(vp.Y + vp.Height)};
        glEnable(GL_SCISSOR_TEST);
        const DWORD areas = count == 0 ? 1 : count;
        for (DWORD i = 0; i < areas; ++i)
        {
            const D3DRECT area = count == 0 ? viewport : rects[i];
            const std::int32_t x1 = std::max(area.x1, viewport.x1), y1 = std::max(area.y1, viewport.y1);
            const std::int32_t x2 = std::min(area.x2, viewport.x2), y2 = std::min(area.y2, viewport.y2);
            if (x1 >= x2 || y1 >= y2)
                continue;
            // Rows of our targets run from the top, as the surface's do.
            glScissor(x1, y1, x2 - x1, y2 - y1);
            glClear(mask);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    void Draw(const SDeviceState& state, const SDrawCall& call) override
    {
        MakeCurrent();
        if (!BindTarget(state))
            return;
        const DWORD fvf = state.fvf;
        const bool transformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
        const UINT count = VertexCountOf(call.type, call.primitiveCount);

        // The vertices the draw touches, and the indices rebased onto them.
        UINT first = call.startVertex;
        UINT last = call.startVertex + count; // one past
        std::vector<GLuint> indices;
        if (call.indexed)
        {
            const CIndexBuffer8* ib = state.indices;
            const UINT size = ib->IndexSize();
            const std::uint8_t* data = ib->Data().data() + static_cast<size_t>(call.startIndex) * size;
            indices.resize(count);
            first = ~0u;
            last = 0;
            for (UINT i = 0; i < count; ++i)
            {
                const std::uint32_t index = ib->IndexAt(data, i) + state.baseVertex;
                indices[i] = index;
                first = std::min(first, index);
                last = std::max(last, index + 1);
            }
            for (GLuint& index : indices)
                index -= first;
        }
        const UINT vertexCount = last - first;
        SVertexArrays arrays;
        ReadVertices(state, first, vertexCount, transformed, arrays);

        ApplyRasterStates(state, transformed);
        ApplyTransforms(state, transformed);
        const bool lit = !transformed && state.renderStates[D3DRS_LIGHTING] != 0;
        ApplyLighting(state, lit, (fvf & D3DFVF_DIFFUSE) != 0);
        const int stages = ApplyStages(state, transformed);

        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, arrays.positions.data());
        // Normals feed lighting and the camera-space texture coordinates alike.
        if (!transformed && (fvf & D3DFVF_NORMAL))
        {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, arrays.normals.data());
        }
        else
        {
            glDisableClientState(GL_NORMAL_ARRAY);
            glNormal3f(0.0f, 0.0f, -1.0f);
        }
        if (fvf & D3DFVF_DIFFUSE)
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, arrays.diffuse.data());
        }
        else
        {
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
        const bool secondary = !lit && (fvf & D3DFVF_SPECULAR) && state.renderStates[D3DRS_SPECULARENABLE] &&
                               m_gl.SecondaryColorPointer != nullptr;
        if (secondary)
        {
            glEnable(GL_COLOR_SUM);
            glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
            m_gl.SecondaryColorPointer(3, GL_UNSIGNED_BYTE, 4, arrays.specular.data());
        }
        for (int unit = 0; unit < m_units; ++unit)
        {
            m_gl.ClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            if (unit < stages && !arrays.texCoords[static_cast<size_t>(unit)].empty())
            {
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(4, GL_FLOAT, 0, arrays.texCoords[static_cast<size_t>(unit)].data());
            }
            else
            {
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                m_gl.MultiTexCoord4f(GL_TEXTURE0 + static_cast<GLenum>(unit), 0.0f, 0.0f, 0.0f, 1.0f);
            }
        }
        const GLenum mode = PrimitiveMode(call.type);
        if (call.indexed)
            glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
        else
            glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
        if (secondary)
        {
            glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
            glDisable(GL_COLOR_SUM);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        for (int unit = 0; unit < m_units; ++unit)
        {
            m_gl.ClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }

    void Present() override
    {
        MakeCurrent();
        auto found = m_targets.find(m_backBufferId);
        if (found == m_targets.end())
            return;
        if (m_ownWindow && m_deviceWindow != nullptr)
        {
            PresentToSurface(found->second);
            return;
        }
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(m_window, &width, &height);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, found->second.framebuffer);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        // Our rows run from the top; the window's from the bottom.
        const bool sameSize = width == static_cast<int>(found->second.width) &&
                              height == static_cast<int>(found->second.height);
        m_gl.BlitFramebuffer(0, 0, static_cast<GLint>(found->second.width), static_cast<GLint>(found->second.height), 0,
                             height, width, 0, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        m_boundTarget = 0;
        SDL_GL_SwapWindow(m_window);
    }

    bool ReadSurface(CSurface8* surface, const RECT& rect, std::uint8_t* destination, UINT pitch) override
    {
        const SFormatInfo* info = FindFormat(surface->Desc().Format);
        if (info == nullptr || info->blockBytes != 0 || info->depth)
            return false;
        MakeCurrent();
        STarget* target = EnsureTarget(surface);
        if (target == nullptr)
            return false;
        const UINT width = static_cast<UINT>(rect.right - rect.left), height = static_cast<UINT>(rect.bottom - rect.top);
        std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        m_boundTarget = target->framebuffer;
        glReadPixels(rect.left, rect.top, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.data());
        for (UINT y = 0; y < height; ++y)
        {
            for (UINT x = 0; x < width; ++x)
            {
                D3DCOLOR argb;
                std::memcpy(&argb, pixels.data() + (static_cast<size_t>(y) * width + x) * 4, 4);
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
        m_gl.ActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, target->texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, point.x, point.y, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                        GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return true;
    }

    UINT MaxTextureSize() const override { return m_maxTextureSize; }

    std::string Describe() const override
    {
        if (!m_ownWindow)
            return "OpenGL in the device window";
        return m_deviceWindow != nullptr ? "OpenGL presented into the device window's surface"
                                         : "OpenGL in a window of its own";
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
        glDeleteTextures(1, &found->second.name);
        m_textures.erase(found);
    }

    void ForgetSurface(CSurface8* surface) override
    {
        if (m_context == nullptr)
            return;
        auto target = m_targets.find(surface->GetId());
        if (target != m_targets.end())
        {
            MakeCurrent();
            if (m_boundTarget == target->second.framebuffer)
                m_boundTarget = 0;
            m_gl.DeleteFramebuffers(1, &target->second.framebuffer);
            glDeleteTextures(1, &target->second.texture);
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
                    m_gl.BindFramebuffer(GL_FRAMEBUFFER, entry.second.framebuffer);
                    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
                    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                    entry.second.attachedDepth = 0;
                }
            }
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            m_boundTarget = 0;
        }
    }

private:
    // A device window without a GL surface gets the back buffer through its window
    // surface: read back, stretched to the client size.
    void PresentToSurface(const STarget& backBuffer)
    {
        std::vector<std::uint8_t> pixels(static_cast<size_t>(backBuffer.width) * backBuffer.height * 4);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, backBuffer.framebuffer);
        m_boundTarget = backBuffer.framebuffer;
        glReadPixels(0, 0, static_cast<GLsizei>(backBuffer.width), static_cast<GLsizei>(backBuffer.height), GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.data());
        // The window surface may be kept by a renderer with a GL context of its own, which
        // then is the current one: every later call of ours makes our context current again.
        SDL_Surface* surface = SDL_GetWindowSurface(m_deviceWindow);
        if (surface == nullptr)
        {
            MakeCurrent();
            return;
        }
        // Rows come out top first, as the window surface wants them.
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels.data(), static_cast<int>(backBuffer.width), static_cast<int>(backBuffer.height), 32,
            static_cast<int>(backBuffer.width * 4), SDL_PIXELFORMAT_ARGB8888);
        if (frame == nullptr)
        {
            MakeCurrent();
            return;
        }
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        if (frame->w == surface->w && frame->h == surface->h)
            SDL_BlitSurface(frame, nullptr, surface, nullptr);
        else
            SDL_BlitScaled(frame, nullptr, surface, nullptr);
        SDL_FreeSurface(frame);
        SDL_UpdateWindowSurface(m_deviceWindow);
        MakeCurrent();
    }

    void MakeCurrent()
    {
        if (m_context != nullptr && SDL_GL_GetCurrentContext() != m_context)
            SDL_GL_MakeCurrent(m_window, m_context);
    }

    void Close()
    {
        if (m_context != nullptr)
        {
            MakeCurrent();
            for (auto& entry : m_targets)
            {
                m_gl.DeleteFramebuffers(1, &entry.second.framebuffer);
                glDeleteTextures(1, &entry.second.texture);
            }
            for (auto& entry : m_depthBuffers)
                m_gl.DeleteRenderbuffers(1, &entry.second);
            for (auto& entry : m_textures)
                glDeleteTextures(1, &entry.second.name);
            if (m_white != 0)
                glDeleteTextures(1, &m_white);
            SDL_GL_MakeCurrent(m_window, nullptr);
            SDL_GL_DeleteContext(m_context);
            m_context = nullptr;
        }
        m_targets.clear();
        m_depthBuffers.clear();
        m_textures.clear();
        if (m_ownWindow && m_window != nullptr)
            SDL_DestroyWindow(m_window);
        m_window = nullptr;
        m_deviceWindow = nullptr;
        m_ownWindow = false;
        if (m_startedVideo)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_startedVideo = false;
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
        glGenTextures(1, &target.texture);
        m_gl.ActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, target.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, info->hasAlpha ? GL_RGBA8 : GL_RGB8, static_cast<GLsizei>(desc.Width),
                     static_cast<GLsizei>(desc.Height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_gl.GenFramebuffers(1, &target.framebuffer);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
        const bool complete = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete)
        {
            // New targets start black, as the memory of a fresh surface does.
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Making a target may happen in the middle of a draw (a target first used as a
        // texture): the draw's framebuffer stays bound.
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_boundTarget);
        if (!complete)
        {
            m_gl.DeleteFramebuffers(1, &target.framebuffer);
            glDeleteTextures(1, &target.texture);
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
        if (m_boundTarget != target->framebuffer)
        {
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            m_boundTarget = target->framebuffer;
        }
        const std::uint64_t depthId = state.depthStencil != nullptr ? state.depthStencil->GetId() : 0;
        if (target->attachedDepth != depthId)
        {
            const GLuint depth = state.depthStencil != nullptr ? DepthBuffer(state.depthStencil) : 0;
            m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
            target->attachedDepth = depthId;
        }
        m_hasDepth = depthId != 0;
        const D3DVIEWPORT8& vp = state.viewport;
        glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
                   static_cast<GLsizei>(vp.Height));
        glDepthRange(vp.MinZ, vp.MaxZ);
        return true;
    }

    void ReadVertices(const SDeviceState& state, UINT first, UINT count, bool transformed, SVertexArrays& out) const
    {
        const DWORD fvf = state.fvf;
        const std::uint8_t* base = state.stream->Data().data() + static_cast<size_t>(first) * state.stride;
        const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
        UINT setSize[8] = {};
        for (UINT set = 0; set < sets; ++set)
        {
            static constexpr UINT kFloats[4] = {2, 3, 4, 1};
            setSize[set] = kFloats[(fvf >> (16 + 2 * set)) & 3];
        }
        out.positions.resize(static_cast<size_t>(count) * 4);
        if (fvf & D3DFVF_NORMAL)
            out.normals.resize(static_cast<size_t>(count) * 3);
        out.diffuse.resize(static_cast<size_t>(count) * 4, 255);
        out.specular.resize(static_cast<size_t>(count) * 4, 0);
        // Stage inputs: which vertex set, and how it is transformed.
        int stageSet[kD3DMaxTextureStages];
        for (UINT stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            const DWORD index = state.stageStates[stage][D3DTSS_TEXCOORDINDEX];
            stageSet[stage] = (index & 0xFFFF0000u) == 0 && (index & 0xFFFFu) < sets ? static_cast<int>(index & 0xFFFF) : -1;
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
            if (fvf & D3DFVF_DIFFUSE)
            {
                D3DCOLOR c;
                std::memcpy(&c, p, 4);
                p += 4;
                std::uint8_t* d = &out.diffuse[static_cast<size_t>(v) * 4];
                d[0] = static_cast<std::uint8_t>(c >> 16), d[1] = static_cast<std::uint8_t>(c >> 8);
                d[2] = static_cast<std::uint8_t>(c), d[3] = static_cast<std::uint8_t>(c >> 24);
            }
            if (fvf & D3DFVF_SPECULAR)
            {
                D3DCOLOR c;
                std::memcpy(&c, p, 4);
                p += 4;
                std::uint8_t* s = &out.specular[static_cast<size_t>(v) * 4];
                s[0] = static_cast<std::uint8_t>(c >> 16), s[1] = static_cast<std::uint8_t>(c >> 8);
                s[2] = static_cast<std::uint8_t>(c), s[3] = static_cast<std::uint8_t>(c >> 24);
            }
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

    void ApplyRasterStates(const SDeviceState& state, bool transformed)
    {
        const auto& rs = state.renderStates;
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DITHER);
        if (rs[D3DRS_ALPHABLENDENABLE])
        {
            glEnable(GL_BLEND);
            glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
        }
        else
        {
            glDisable(GL_BLEND);
        }
        if (rs[D3DRS_ALPHATESTENABLE])
        {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(CompareFunction(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
        }
        else
        {
            glDisable(GL_ALPHA_TEST);
        }
        if (m_hasDepth && rs[D3DRS_ZENABLE] != 0)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
            glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        }
        else
        {
            glDisable(GL_DEPTH_TEST);
        }
        if (m_hasDepth && rs[D3DRS_STENCILENABLE])
        {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(CompareFunction(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]),
                          rs[D3DRS_STENCILMASK]);
            glStencilOp(StencilOperation(rs[D3DRS_STENCILFAIL]), StencilOperation(rs[D3DRS_STENCILZFAIL]),
                        StencilOperation(rs[D3DRS_STENCILPASS]));
            glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        }
        else
        {
            glDisable(GL_STENCIL_TEST);
        }
        // Our targets hold rows from the top, which mirrors the winding that OpenGL sees:
        // a triangle clockwise on screen is counter-clockwise to it.
        switch (rs[D3DRS_CULLMODE])
        {
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(GL_FRONT);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
        }
        const DWORD fill = rs[D3DRS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
        glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
        const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
        const DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        if (rs[D3DRS_FOGENABLE] && !transformed && fogMode != D3DFOG_NONE)
        {
            glEnable(GL_FOG);
            glFogi(GL_FOG_MODE, fogMode == D3DFOG_EXP ? GL_EXP : fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
            glFogf(GL_FOG_START, FloatOf(rs[D3DRS_FOGSTART]));
            glFogf(GL_FOG_END, FloatOf(rs[D3DRS_FOGEND]));
            glFogf(GL_FOG_DENSITY, FloatOf(rs[D3DRS_FOGDENSITY]));
            float colour[4];
            ColourToFloats(rs[D3DRS_FOGCOLOR] | 0xFF000000u, colour);
            glFogfv(GL_FOG_COLOR, colour);
        }
        else
        {
            glDisable(GL_FOG);
        }
        glPointSize(std::max(1.0f, FloatOf(rs[D3DRS_POINTSIZE])));
    }

    // OpenGL's projection is Direct3D's followed by an adjustment: x and y move by half a
    // pixel (pixel centres on integers), y is mirrored (rows from the top), and depth 0…1
    // becomes -1…1.
    void LoadAdjustment(const SDeviceState& state)
    {
        const float w = static_cast<float>(state.viewport.Width), h = static_cast<float>(state.viewport.Height);
        // Column-major: columns are (1,0,0,0), (0,-1,0,0), (0,0,2,0), (1/w, 1/h, -1, 1).
        const float adjust[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, 2.0f, 0.0f, 1.0f / w, 1.0f / h, -1.0f, 1.0f};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(adjust);
    }

    void ApplyTransforms(const SDeviceState& state, bool transformed)
    {
        LoadAdjustment(state);
        if (!transformed)
            glMultMatrixf(&state.projection.m[0][0]); // row-vector matrices read as column-major: the same map
        glMatrixMode(GL_MODELVIEW);
        if (transformed)
        {
            glLoadIdentity();
            return;
        }
        // World then view: with column-major reading, load the view and multiply by the world.
        glLoadMatrixf(&state.view.m[0][0]);
        glMultMatrixf(&state.world.m[0][0]);
    }

    void ApplyLighting(const SDeviceState& state, bool lit, bool vertexDiffuse)
    {
        const auto& rs = state.renderStates;
        if (!lit)
        {
            glDisable(GL_LIGHTING);
            glDisable(GL_COLOR_MATERIAL);
            return;
        }
        glEnable(GL_LIGHTING);
        float ambient[4];
        ColourToFloats(rs[D3DRS_AMBIENT], ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
        if (rs[D3DRS_NORMALIZENORMALS])
            glEnable(GL_NORMALIZE);
        else
            glDisable(GL_NORMALIZE);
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
        {
            glColorMaterial(GL_FRONT_AND_BACK, follow);
            glEnable(GL_COLOR_MATERIAL);
        }
        else
        {
            glDisable(GL_COLOR_MATERIAL);
        }
        // Lights live in world space: place them under the view matrix alone.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(&state.view.m[0][0]);
        GLint maxLights = 8;
        glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
        int used = 0;
        for (const auto& entry : state.lights)
        {
            if (!entry.second.enabled || used >= maxLights)
                continue;
            const GLenum light = GL_LIGHT0 + static_cast<GLenum>(used++);
            const D3DLIGHT8& l = entry.second.light;
            glEnable(light);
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
        for (int i = used; i < maxLights; ++i)
            glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
        glPopMatrix();
    }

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

    GLuint TextureName(CTexture8* texture)
    {
        if (texture == nullptr)
            return m_white;
        if (texture->IsRenderTarget())
        {
            STarget* target = EnsureTarget(texture->Level(0));
            return target != nullptr ? target->texture : m_white;
        }
        STextureObject& object = m_textures[texture->GetId()];
        if (object.name != 0 && object.version == texture->Version())
            return object.name;
        if (object.name == 0)
            glGenTextures(1, &object.name);
        glBindTexture(GL_TEXTURE_2D, object.name);
        SUploadFormat upload;
        const D3DFORMAT format = texture->Format();
        if (!UploadFormatOf(format, upload))
            return m_white;
        for (UINT level = 0; level < texture->LevelCount(); ++level)
        {
            CSurface8* surface = texture->Level(level);
            const D3DSURFACE_DESC& desc = surface->Desc();
            if (upload.compressed != 0 && m_s3tc)
            {
                m_gl.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), upload.compressed,
                                          static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), 0,
                                          static_cast<GLsizei>(surface->Data().size()), surface->Data().data());
            }
            else if (upload.compressed != 0)
            {
                // No compressed textures in this GL: decode the blocks here.
                std::vector<D3DCOLOR> pixels(static_cast<size_t>(desc.Width) * desc.Height);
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
                            pixels[static_cast<size_t>(y) * desc.Width + x + i] = block[(y % 4) * 4 + i];
                    }
                }
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, static_cast<GLsizei>(desc.Width),
                             static_cast<GLsizei>(desc.Height), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            }
            else
            {
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), upload.internalFormat,
                             static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), 0, upload.format,
                             upload.type, surface->Data().data());
            }
        }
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
        float factor[4];
        ColourToFloats(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
        // Uploads and new targets bind textures of their own: finish them before the units
        // are set up.
        GLuint names[kD3DMaxTextureStages] = {};
        for (int unit = 0; unit < active; ++unit)
        {
            m_gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            names[unit] = TextureName(state.textures[static_cast<size_t>(unit)]);
        }
        for (int unit = 0; unit < m_units; ++unit)
        {
            m_gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            if (unit >= active)
            {
                glDisable(GL_TEXTURE_2D);
                glDisable(GL_TEXTURE_GEN_S);
                glDisable(GL_TEXTURE_GEN_T);
                glDisable(GL_TEXTURE_GEN_R);
                continue;
            }
            const auto& ts = state.stageStates[static_cast<size_t>(unit)];
            CTexture8* texture = state.textures[static_cast<size_t>(unit)];
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, names[unit]);
            const bool mipmapped = texture != nullptr && texture->LevelCount() > 1;
            const bool linearMin = ts[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
            GLenum minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
            if (mipmapped && ts[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
                minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (mipmapped && ts[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
                minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                            ts[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(ts[D3DTSS_ADDRESSU])));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(ts[D3DTSS_ADDRESSV])));
            float border[4];
            ColourToFloats(ts[D3DTSS_BORDERCOLOR], border);
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
            Combine(ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2], false);
            Combine(ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2], true);
            // Coordinates generated in camera space.
            const DWORD generate = ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
            glMatrixMode(GL_TEXTURE);
            if (generate != 0 && !transformed)
            {
                const GLint gl = generate == D3DTSS_TCI_CAMERASPACENORMAL              ? GL_NORMAL_MAP
                                 : generate == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR ? GL_REFLECTION_MAP
                                                                                      : GL_EYE_LINEAR;
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glLoadIdentity();
                static const float planes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
                const GLenum coords[3] = {GL_S, GL_T, GL_R};
                const GLenum enables[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
                for (int i = 0; i < 3; ++i)
                {
                    glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, gl);
                    if (gl == GL_EYE_LINEAR)
                        glTexGenfv(coords[i], GL_EYE_PLANE, planes[i]);
                    glEnable(enables[i]);
                }
                glPopMatrix();
                glMatrixMode(GL_TEXTURE);
                if ((ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE)
                    glLoadMatrixf(&state.textureMatrices[static_cast<size_t>(unit)].m[0][0]);
                else
                    glLoadIdentity();
            }
            else
            {
                glDisable(GL_TEXTURE_GEN_S);
                glDisable(GL_TEXTURE_GEN_T);
                glDisable(GL_TEXTURE_GEN_R);
                glLoadIdentity(); // transforms of vertex coordinates were applied when reading them
            }
            glMatrixMode(GL_MODELVIEW);
        }
        return active;
    }

    SDL_Window* m_window = nullptr;       // the window of the GL context
    SDL_Window* m_deviceWindow = nullptr; // the device's window, when it has an SDL window
    bool m_ownWindow = false;
    bool m_startedVideo = false;
    SDL_GLContext m_context = nullptr;
    SGLFunctions m_gl;
    bool m_s3tc = false;
    int m_units = 1;
    UINT m_maxTextureSize = 0;
    GLuint m_white = 0;
    GLuint m_boundTarget = 0;
    bool m_hasDepth = false;
    std::uint64_t m_backBufferId = 0;
    std::map<std::uint64_t, STarget> m_targets;
    std::map<std::uint64_t, GLuint> m_depthBuffers;
    std::map<std::uint64_t, STextureObject> m_textures;
};

} // namespace

std::unique_ptr<IBackend> CreateOpenGLBackend() { return std::make_unique<COpenGLBackend>(); }

} // namespace Platform::D3D8Impl
