#pragma once
// The OpenGL driver: the driver interface carried out with OpenGL 1.3 (fixed function) in the
// device window, through our WGL layer, with its device objects (textures, vertex and index
// buffers in system memory, render targets on framebuffer objects or emulated in the back
// buffer), the driver check and fullscreen display-mode changes.
//
// The driver keeps a shadow of the OpenGL state it changes on the draw path (the active
// texture unit, enabled units and bound textures, each texture's filters and wrapping, the
// client arrays and their pointers, the current colour), so that a repeated draw sends
// nothing that is already in effect.
#include <cstdint>

#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/EngineClock.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderStateCache.h"
#include "engine/graphics/opengl/GLFunctions.h"
#include "platform/wgl/Wgl.h"
#include "platform/win32/DisplayModes.h"

namespace Engine::Graphics {

class CGraphics_OGL;

// A texture format of this driver: the pixel format, and the format, type and internal format
// that glTexImage2D takes (the driver code of the record is the internal format).
class CTextureFormat_OGL : public CTextureFormat
{
    ORV_CLASS_DESC_BASE(CTextureFormat_OGL, CTextureFormat)

public:
    CTextureFormat_OGL(const CPixelFormat& format, GLenum pixelFormat, GLenum pixelType, GLenum internalFormat)
        : CTextureFormat(format, int32_t(internalFormat)), m_pixelFormat(pixelFormat), m_pixelType(pixelType),
          m_internalFormat(internalFormat)
    {
    }

    GLenum GetPixelFormatGL() const { return m_pixelFormat; }
    GLenum GetPixelType() const { return m_pixelType; }
    GLenum GetInternalFormat() const { return m_internalFormat; }

private:
    GLenum m_pixelFormat;
    GLenum m_pixelType;
    GLenum m_internalFormat;
};

// An OpenGL texture object with the sampling state last given to it (-1: not known).
struct SGLTexture
{
    static constexpr GLuint kNone = 0xFFFFFFFFu;

    GLuint name = kNone;
    GLint minFilter = -1;
    GLint magFilter = -1;
    GLint wrapS = -1;
    GLint wrapT = -1;

    bool Exists() const { return name != kNone; }
};

class CHardwareTexture_OGL : public CHardwareTexture
{
    ORV_CLASS_DESC_BASE(CHardwareTexture_OGL, CHardwareTexture)

public:
    explicit CHardwareTexture_OGL(CGraphics_OGL* driver);
    ~CHardwareTexture_OGL() override;

    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;
    void UpdateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void InitFromDescription(const CTextureDescription& description) override;
    void ReleaseAll() override;

    SGLTexture& GetGLTexture() { return m_texture; }
    // The size of the texture (powers of two), 0 x 0 before the upload.
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // The format record used by the last upload (null for a mip chain of RGBA bytes).
    const CTextureFormat_OGL* GetFormat() const { return m_format.Get(); }
    bool IsMipmapped() const { return m_mipmapped; }

private:
    // Uploads from the bitmap (the named steps of the upload); throws when it holds no pixels.
    void Upload();
    void UploadMipChain(const void* pixels);
    void UploadLevel(const CPixelFormat& sourceFormat, const void* pixels);
    void DeleteTexture();

    CGraphics_OGL* m_driver = nullptr;
    SGLTexture m_texture;
    int32_t m_width = 0;
    int32_t m_height = 0;
    ref_ptr<CTextureFormat_OGL> m_format;
    bool m_mipmapped = false;
};

class CVertexBuffer_OGL : public CVertexBuffer
{
    ORV_CLASS_DESC_BASE(CVertexBuffer_OGL, CVertexBuffer)

public:
    CVertexBuffer_OGL(CGraphics_OGL* driver, int32_t vertexCount, int32_t stride, uint32_t vertexFormat,
                      bool dynamic);
    ~CVertexBuffer_OGL() override;

    // The block survives every mode change: nothing to release or restore.
    void Lock(int32_t byteOffset, int32_t byteSize, bool discard) override;
    void Unlock() override;
    // The locked pointer while locked, else the block.
    void* GetData() override { return m_locked ? m_lockedData : m_block; }
    const uint8_t* GetBlock() const { return m_block; }

private:
    uint8_t* m_block = nullptr;
    int32_t m_lockOffset = 0;
    int32_t m_lockSize = 0;
    uint8_t m_lockDiscard = 0;
};

class CIndexBuffer_OGL : public CIndexBuffer
{
    ORV_CLASS_DESC_BASE(CIndexBuffer_OGL, CIndexBuffer)

public:
    CIndexBuffer_OGL(CGraphics_OGL* driver, int32_t indexKind, int32_t indexCount, bool dynamic);
    ~CIndexBuffer_OGL() override;

    bool Lock() override;
    void Unlock() override;
    void* GetData() override { return m_block; }
    const uint8_t* GetBlock() const { return m_block; }

private:
    uint8_t* m_block = nullptr;
    uint32_t m_dynamic = 0;
};

class CRenderTarget_OGL : public CRenderTarget
{
    ORV_CLASS_DESC_BASE(CRenderTarget_OGL, CRenderTarget)

public:
    explicit CRenderTarget_OGL(CGraphics_OGL* driver);
    ~CRenderTarget_OGL() override;

    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;
    bool Create(int32_t width, int32_t height, CTextureFormat* format) override;
    bool SaveImage() override;
    void CopyFromBackBuffer() override;

    // Called by the driver's SetRenderTarget when this target becomes current.
    void SetActive();
    // ReleaseDeviceResources and the saved pixels.
    void FullRelease();

    SGLTexture& GetGLTexture() { return m_texture; }
    GLuint GetFramebuffer() const { return m_framebuffer; }
    bool HasSavedPixels() const { return m_savedPixels != nullptr; }

private:
    CGraphics_OGL* m_driver = nullptr;
    SGLTexture m_texture;
    GLuint m_framebuffer = 0;
    uint8_t* m_savedPixels = nullptr;
    ref_ptr<CTextureFormat_OGL> m_format;
};

class CPixelShader_OGL : public CPixelShader
{
    ORV_CLASS_DESC_BASE(CPixelShader_OGL, CPixelShader)

public:
    explicit CPixelShader_OGL(CGraphics* device);
};

class CVertexShader_OGL : public CVertexShader
{
    ORV_CLASS_DESC_BASE(CVertexShader_OGL, CVertexShader)

public:
    explicit CVertexShader_OGL(CGraphics* device);
};

// Translations of the engine's enumerations (values outside a list pass unchanged where the
// driver says so).
GLenum OGLCompareFunc(int32_t func);
GLenum OGLSourceBlend(int32_t factor);
GLenum OGLDestBlend(int32_t factor);
GLenum OGLStencilOp(int32_t op);
GLenum OGLAddressMode(int32_t mode);
// The minification and magnification filters for the engine's three filters.
void OGLTextureFilters(int32_t minFilter, int32_t magFilter, int32_t mipFilter, GLint& glMin, GLint& glMag);
// The OpenGL mode, first vertex and vertex count of an engine primitive; mode 0 for an
// unknown type.
struct SGLPrimitive
{
    GLenum mode = 0;
    int32_t first = 0;
    int32_t count = 0;
};
SGLPrimitive OGLPrimitive(int32_t primitiveType, int32_t start, int32_t count);

class CGraphics_OGL : public CGraphics
{
    ORV_CLASS_DESC_BASE(CGraphics_OGL, CGraphics)

public:
    static constexpr int32_t kStageCount = 4; // stages with client arrays and texture flags
    static constexpr int32_t kMaxUnits = 8;

    explicit CGraphics_OGL(CWindowRecord* windowRecord);
    ~CGraphics_OGL() override;

    // ---- Driver interface ----
    bool IsHardware() override { return true; }
    bool IsSoftware() override { return false; }
    void SetCursor(bool show, bool shownBefore, int32_t kind, bool inside) override;
    void SetLight(int32_t index, const SLight& light) override;
    void SetMaterial(int32_t face, const SMaterial& material) override;
    void SetFog(const SFog& fog) override;
    void GetProjectionMatrix(Geometry::CMatrix44& out) override;
    void SetProjectionMatrix(const Geometry::CMatrix44& matrix) override;
    void SetViewMatrix(const Geometry::CMatrix34& matrix) override;
    void SetWorldMatrix(const Geometry::CMatrix34& matrix) override;
    void SetPerspective(float width, float height, float zNear, float zFar) override;
    void SetOrtho(float width, float height, float zNear, float zFar) override;
    void SetOrtho2D(float width, float height, float zNear, float zFar) override;
    void DrawPrimitive(int32_t primitiveType, const ref_ptr<CVertexBuffer>& vertices, int32_t start, int32_t count,
                       const ref_ptr<CIndexBuffer>& indices) override;
    void CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t vertexCount, int32_t stride, uint32_t vertexFormat,
                            bool dynamic) override;
    void CreateIndexBuffer(ref_ptr<CIndexBuffer>& out, int32_t indexKind, int32_t indexCount, bool dynamic) override;
    void CreatePixelShader(ref_ptr<CPixelShader>& out, const char* source) override;
    void CreateVertexShader(ref_ptr<CVertexShader>& out, const char* source) override;
    void CreateHardwareTexture(ref_ptr<CHardwareTexture>& out, const CTextureDescription& description) override;
    void CreateRenderTarget(ref_ptr<CRenderTarget>& out, int32_t width, int32_t height,
                            CTextureFormat* format) override;
    bool IsColorRGBA() override { return true; }
    void gClear(uint32_t flags) override;
    bool gBeginScene() override { return true; }
    void gEndScene() override;
    void gFlipBuffers() override;
    // OpenGL is linked directly: nothing to load.
    bool Init() override { return true; }
    void Done() override {}
    bool ChangeVideoMode(CVideoMode mode) override;
    bool Create(const CString& title, const CVideoMode* mode) override;
    void Destroy() override;
    void SetRenderTarget(const ref_ptr<CRenderTarget>& target) override;
    void GetRenderTarget(ref_ptr<CRenderTarget>& out) override;
    void GetDefaultRenderTarget(ref_ptr<CRenderTarget>& out) override;
    void ReservedOperation(uint32_t, uint32_t) override {}
    void SetRenderTargetTexture(int32_t stage, const ref_ptr<CRenderTarget>& target) override;
    void SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture) override;
    void SetTextureWrap(int32_t stage, int32_t addressU, int32_t addressV) override;
    void SetTextureFilter(int32_t stage, int32_t minFilter, int32_t magFilter, int32_t mipFilter,
                          uint32_t unchangedMask) override;
    void SetCullMode(int32_t mode) override;
    void SetFrontFace(int32_t face) override;
    void gSwitch(int32_t state, bool on) override;
    void SetBlendFunc(int32_t source, int32_t dest, uint32_t unchangedMask) override;
    void SetDepthFunc(int32_t func) override;
    void SetColorMaterial(int32_t source) override;
    void SetLocalViewer(bool on) override;
    void SetAmbientLight(float r, float g, float b, float a) override;
    void SetTwoSidedLighting(bool on) override;
    void SetColorMask(bool r, bool g, bool b, bool a) override;
    void SetAlphaFunc(int32_t func, float reference) override;
    void SetShadeModel(int32_t model) override;
    void SetStencilMask(uint32_t mask) override;
    void SetStencilOp(int32_t onFail, int32_t onDepthFail, int32_t onPass) override;
    void SetStencilFunc(int32_t func, int32_t reference, uint32_t mask) override;
    void SetTexCoordGen(int32_t stage, int32_t mode) override;
    void SetTextureMatrix(int32_t stage, const Geometry::CMatrix34& matrix) override;
    void SetTextureStageOp(int32_t stage, int32_t op, int32_t channel, int32_t arg1, const SColor4& constant1,
                           int32_t arg2, const SColor4& constant2) override;
    void gSetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // ---- Driver's own ----
    bool CheckDriver();
    bool TestGL();

    const SGLFunctions& GetGL() const { return m_gl; }
    bool HasFramebufferObjects() const { return m_gl.glFramebufferTexture2DEXT != nullptr; }
    bool HasCompressedTextures() const { return m_compressedTextures; }
    Platform::Wgl::HDC GetDeviceContext() const { return m_dc; }
    Platform::Wgl::HGLRC GetRenderingContext() const { return m_context; }
    const Platform::DisplayMode& GetFullscreenDisplayMode() const { return m_fullscreenMode; }
    const ref_ptr<CRenderTarget_OGL>& GetCurrentTarget() const { return m_currentTarget; }
    const ref_ptr<CRenderTarget_OGL>& GetDefaultTarget() const { return m_defaultTarget; }
    GLenum GetFrontFace() const { return m_frontFace; }
    bool StageHasTexture(int32_t stage) const { return stage >= 0 && stage < kStageCount && !m_stageEmpty[stage]; }

    // The framebuffer object bound for drawing (0: the window).
    GLuint GetBoundFramebuffer() const { return m_boundFramebuffer; }
    void BindFramebuffer(GLuint framebuffer);
    // The back buffer's size: the display size turned by the screen orientation.
    SSize GetBackBufferSize() const;

    // ---- The shadowed texture state, for the device objects ----
    // Binds a texture object to the active unit (uploads, copies).
    void BindTexture(SGLTexture& texture);
    // Sets a texture object's parameter when it differs from what the object holds; the object
    // must be bound to the active unit.
    void SetTextureParameter(SGLTexture& texture, GLenum parameter, GLint value);
    // A texture object is deleted: no unit holds it any more.
    void ForgetTexture(const SGLTexture& texture);

    // Finds the display mode for a fullscreen mode (the best refresh rate allowed); false when
    // none has its size and depth.
    static bool FindFullscreenDisplayMode(const CVideoMode& mode, Platform::DisplayMode& out);

private:
    // ---- Creation steps ----
    void CreateContext();
    bool SetupPixelFormat();
    bool MakeRenderingContext();
    void LoadExtensions();
    void LogDriverInfo();
    bool HasHardwareAcceleration();
    void MeasureVideoMemoryAndFormats();
    void BuildTextureFormats();
    void SetInitialState();
    void FinishCreation();
    // Clears the created flag, destroys the window (its WM_DESTROY releases the context) and
    // forgets the window record.
    void AbandonCreation();
    // At WM_DESTROY: the context, the device context and the desktop mode.
    void ReleaseContext();

    // ---- Video modes ----
    bool SwitchDisplay(const CVideoMode& mode);
    void SetSwapInterval(const CVideoMode& mode);
    void FitWindow();

    // ---- State helpers ----
    void SelectUnit(int32_t stage);
    void SelectClientUnit(int32_t unit);
    void EnableTexturing(bool on); // on the active unit
    void BindStageTexture(int32_t stage, SGLTexture& texture);
    void DisableStage(int32_t stage);
    // A parameter of the texture bound to the active unit.
    void SetUnitParameter(GLenum parameter, GLint value);
    void LoadModelView();
    void LoadProjection(const Geometry::CMatrix44& matrix);
    void BuildProjection(const Geometry::CMatrix44& box, bool centred, float width, float height);
    // Enables, points or disables the client arrays of one vertex layout.
    void SetVertexArrays(uint32_t format, const uint8_t* data, int32_t stride);
    void SetArray(int32_t array, bool on, GLint size, GLenum type, int32_t stride, const void* pointer);

    static Platform::LResult WindowProcedure(Platform::WindowHandle window, uint32_t message, Platform::WParam wParam,
                                             Platform::LParam lParam);

    Platform::Wgl::HDC m_dc = nullptr;
    Platform::Wgl::HGLRC m_context = nullptr;
    Platform::DisplayMode m_fullscreenMode;
    SGLFunctions m_gl;
    CString m_extensions;
    bool m_compressedTextures = false;
    uint8_t m_stageEmpty[kStageCount] = {1, 1, 1, 1};
    ref_ptr<CRenderTarget_OGL> m_defaultTarget;
    ref_ptr<CRenderTarget_OGL> m_currentTarget;
    GLenum m_frontFace = GL_CCW;
    GLuint m_boundFramebuffer = 0;
    // Buffers live in system memory: buffer objects are neither used nor refused yet.
    uint8_t m_bufferObjects = 0;
    uint8_t m_bufferObjectsRefusedForDynamic = 0;

    // ---- Shadowed state (see the file comment) ----
    struct SUnitShadow
    {
        int8_t enabled = -1;           // GL_TEXTURE_2D: -1 not known
        SGLTexture* bound = nullptr;   // the object bound, null for texture 0
    };
    struct SArrayShadow
    {
        bool enabled = false;
        const void* pointer = nullptr;
        int32_t stride = -1;
    };
    enum EArray
    {
        ARRAY_VERTEX,
        ARRAY_NORMAL,
        ARRAY_COLOR,
        ARRAY_SECONDARY,
        ARRAY_TEXCOORD0, // units 0..3 follow
        ARRAY_COUNT = ARRAY_TEXCOORD0 + kStageCount
    };
    SUnitShadow m_units[kMaxUnits];
    SArrayShadow m_arrays[ARRAY_COUNT];
    int32_t m_activeUnit = 0; // OpenGL's units start at 0
    int32_t m_clientUnit = 0;
    bool m_colorIsWhite = false;
};

// The factory that the application's driver list holds.
CGraphics* CreateGraphics_OGL(CWindowRecord* windowRecord);

} // namespace Engine::Graphics
