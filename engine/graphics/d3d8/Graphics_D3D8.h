/*
 * Turns engine drawing calls into Direct3D 8 calls through one driver class and the objects it
 * creates. The driver holds the device; buffers, textures and render targets are constructed with
 * a pointer back to it and expose their raw interfaces through getters, which the driver binds
 * when asked to draw. State, matrices, textures and the render target are device state, so they
 * must be set before the draw that relies on them. A projection also depends on the current
 * target, so the target comes first. Release and restore methods let an object's device resources
 * go and come back while the engine object lives on.
 */
#pragma once
// The Direct3D 8 driver: the driver interface carried out on our Direct3D 8 layer, with its
// device objects (textures, vertex and index buffers, render targets), device-loss recovery
// and video-mode changes.
#include <cstdint>

#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/EngineClock.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderStateCache.h"
#include "platform/d3d8/D3D8.h"

namespace Engine::Graphics {

class CGraphics_D3D8;

// A square texture built from a bitmap. The description may postpone the upload, so the engine
// object can exist before its pixels reach the device; CGraphics_D3D8::SetTexture forces the
// upload at the first bind.
class CHardwareTexture_D3D8 : public CHardwareTexture
{
    ORV_CLASS_DESC_BASE(CHardwareTexture_D3D8, CHardwareTexture)

public:
    explicit CHardwareTexture_D3D8(CGraphics_D3D8* driver);
    ~CHardwareTexture_D3D8() override;

    // Direct3D 8 will not reset a device while default-pool resources are still held, whereas
    // managed ones survive. This call must therefore come before a reset and
    // RestoreDeviceResources after it.
    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;
    void UpdateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void InitFromDescription(const CTextureDescription& description) override;
    void ReleaseAll() override;

    bool IsUploadDeferred() const override { return m_deferred; }
    // The upload the description let wait, at the first bind (throws as the upload does).
    void UploadIfDeferred();

    // Does not trigger a postponed upload. Call UploadIfDeferred first, as SetTexture does, or the
    // pointer may not be the finished texture.
    Platform::IDirect3DTexture8* GetD3DTexture() const { return m_texture; }
    // Edge length of the square texture, 0 when none was made.
    int32_t GetSize() const { return m_size; }

private:
    // Uploads from the bitmap; throws when it holds no pixels.
    void Upload();
    // One size serves both edges, so the pixels must describe a square image of size by size
    // texels.
    void CreateFromBitmap(const CPixelFormat& sourceFormat, const void* pixels, int32_t size,
                          const CTextureFormat& format, Platform::D3DPOOL pool);
    void ReleaseTexture();

    // The driver that made this texture; CreateHardwareTexture passes itself in.
    CGraphics_D3D8* m_driver = nullptr;
    Platform::IDirect3DTexture8* m_texture = nullptr;
    int32_t m_size = 0;
    size_t m_formatIndex = 0;
    // Set while the upload is still waiting; UploadIfDeferred depends on it.
    bool m_deferred = false;
};

// Vertex storage for DrawPrimitive, which takes the stride and the vertex format from this object
// rather than from its caller. Both must describe the bytes written through Lock, or the device
// will misread the vertices.
class CVertexBuffer_D3D8 : public CVertexBuffer
{
    ORV_CLASS_DESC_BASE(CVertexBuffer_D3D8, CVertexBuffer)

public:
    CVertexBuffer_D3D8(CGraphics_D3D8* driver, int32_t vertexCount, int32_t stride, uint32_t vertexFormat,
                       bool dynamic);
    ~CVertexBuffer_D3D8() override;

    void ReleaseDeviceResources() override;
    // Restoring makes a buffer through CreateBuffer, so a raw pointer taken from GetD3DBuffer
    // before a release must not be kept across it.
    void RestoreDeviceResources() override { CreateBuffer(); }
    // Offset and size are in bytes, not vertices: with a stride of 32, vertex 10 begins at byte
    // 320.
    void Lock(int32_t byteOffset, int32_t byteSize, bool discard) override;
    void Unlock() override;
    // The pointer belongs to the lock, so use it between Lock and Unlock and do not store it.
    void* GetData() override { return m_lockedData; }

    // May be null; DrawPrimitive then draws nothing instead of passing a null stream to the
    // device.
    Platform::IDirect3DVertexBuffer8* GetD3DBuffer() const { return m_buffer; }

private:
    void CreateBuffer();

    CGraphics_D3D8* m_driver = nullptr;
    Platform::IDirect3DVertexBuffer8* m_buffer = nullptr;
};

// Index storage for DrawPrimitive. Unlike the vertex buffer it has no release and restore
// overrides, because of the pool it lives in.
class CIndexBuffer_D3D8 : public CIndexBuffer
{
    ORV_CLASS_DESC_BASE(CIndexBuffer_D3D8, CIndexBuffer)

public:
    CIndexBuffer_D3D8(CGraphics_D3D8* driver, int32_t indexKind, int32_t indexCount, bool dynamic);
    ~CIndexBuffer_D3D8() override;

    // The managed pool survives a reset: nothing to release or restore.
    bool Lock() override;
    void Unlock() override;
    void* GetData() override { return m_lockedData; }

    // When this is null, DrawPrimitive falls back to a draw without indices, taking the vertices
    // in buffer order.
    Platform::IDirect3DIndexBuffer8* GetD3DBuffer() const { return m_buffer; }

private:
    CGraphics_D3D8* m_driver = nullptr;
    Platform::IDirect3DIndexBuffer8* m_buffer = nullptr;
    uint8_t m_dynamic = 0;
};

// A surface to draw on: either the back buffer, bound by CreateDefault, or an off-screen image
// made by Create whose texture can later be sampled through SetRenderTargetTexture.
class CRenderTarget_D3D8 : public CRenderTarget
{
    ORV_CLASS_DESC_BASE(CRenderTarget_D3D8, CRenderTarget)

public:
    explicit CRenderTarget_D3D8(CGraphics_D3D8* driver);
    ~CRenderTarget_D3D8() override;

    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;
    bool Create(int32_t width, int32_t height, CTextureFormat* format) override;
    bool SaveImage() override;
    void CopyFromBackBuffer() override;

    // Binds the target to the back buffer.
    void CreateDefault();
    // Call it through CGraphics_D3D8::SetRenderTarget, which also records the target as current.
    // Calling it directly leaves m_currentTarget on the old target, and projections would be built
    // for the wrong size.
    void SetActive();
    // Releases everything, the saved image included.
    void FullRelease();

    bool IsDefault() const { return m_default != 0; }
    // SetRenderTargetTexture hands this to the device as it is, so a target without a texture
    // leaves the stage unbound.
    Platform::IDirect3DTexture8* GetD3DTexture() const { return m_texture; }
    Platform::IDirect3DSurface8* GetSurface() const { return m_surface; }
    bool HasSavedImage() const { return m_savedImage != nullptr; }

private:
    CGraphics_D3D8* m_driver = nullptr;
    Platform::IDirect3DSurface8* m_surface = nullptr;
    Platform::IDirect3DTexture8* m_texture = nullptr;
    Platform::IDirect3DSurface8* m_depthSurface = nullptr;
    Platform::IDirect3DSurface8* m_savedImage = nullptr;
    Platform::D3DFORMAT m_format = Platform::D3DFMT_A8R8G8B8;
    // Nonzero for the target that stands for the back buffer. BuildProjection does not read this
    // flag; it compares the driver's current and default target pointers.
    uint8_t m_default = 0;
};

// Completes the set of driver types, but CreatePixelShader throws without constructing one, so
// callers must be ready to use the fixed-function stages.
class CPixelShader_D3D8 : public CPixelShader
{
    ORV_CLASS_DESC_BASE(CPixelShader_D3D8, CPixelShader)

public:
    explicit CPixelShader_D3D8(CGraphics* device);
};

// Like the pixel shader type, it is not constructed by the driver's create method, which throws.
// Draws select a fixed-function vertex format instead.
class CVertexShader_D3D8 : public CVertexShader
{
    ORV_CLASS_DESC_BASE(CVertexShader_D3D8, CVertexShader)

public:
    explicit CVertexShader_D3D8(CGraphics* device);
};

// Translations of the engine's enumerations.
uint32_t D3D8VertexFormat(uint32_t engineFormat);
// Gives 0 for an unknown type, which DrawPrimitive takes as a request to draw nothing. Quad lists
// map to triangle lists because Direct3D 8 has no quads.
Platform::D3DPRIMITIVETYPE D3D8PrimitiveType(int32_t primitiveType);
uint32_t D3D8CompareFunc(int32_t func);
uint32_t D3D8SourceBlend(int32_t factor);
uint32_t D3D8DestBlend(int32_t factor);
// Unlike the compare and blend translations, which give 0 for an unknown value, this one passes
// the number through unchanged.
uint32_t D3D8StencilOp(int32_t op);
uint32_t D3D8StageOp(int32_t op);
uint32_t D3D8StageArg(int32_t arg);
// clamp(x * 255.5, 0, 255) truncated.
uint32_t D3D8ColorByte(float value);

// The driver itself: it owns the calls to the device and the factories for device objects. Most
// setters return quietly when there is no device, but gSetViewport throws, so a viewport needs a
// created device.
class CGraphics_D3D8 : public CGraphics
{
    ORV_CLASS_DESC_BASE(CGraphics_D3D8, CGraphics)

public:
    // A batch of 2048 quads covers 8192 vertices and 4096 triangles. Larger draws are split by
    // DrawPrimitive, which goes by m_quadCapacity, not by this constant.
    static constexpr int32_t kQuadCapacity = 2048;

    explicit CGraphics_D3D8(CWindowRecord* windowRecord);
    ~CGraphics_D3D8() override;

    // ---- Driver interface ----
    bool IsHardware() override { return true; }
    bool IsSoftware() override { return false; }
    int32_t GetMaxTextureSize() const override;
    int64_t GetAvailableTextureMemory() const override;
    void SetCursor(bool show, bool shownBefore, int32_t kind, bool inside) override;
    void SetLight(int32_t index, const SLight& light) override;
    // The face is ignored, since a Direct3D 8 device has a single current material.
    void SetMaterial(int32_t face, const SMaterial& material) override;
    void SetFog(const SFog& fog) override;
    void GetProjectionMatrix(Geometry::CMatrix44& out) override;
    void SetProjectionMatrix(const Geometry::CMatrix44& matrix) override;
    void SetViewMatrix(const Geometry::CMatrix34& matrix) override;
    void SetWorldMatrix(const Geometry::CMatrix34& matrix) override;
    void SetPerspective(float width, float height, float zNear, float zFar) override;
    // Gives the same result as SetOrtho2D, to which it forwards.
    void SetOrtho(float width, float height, float zNear, float zFar) override;
    void SetOrtho2D(float width, float height, float zNear, float zFar) override;
    void GetPixelOffset(float& x, float& y) override;
    void GetTexelOffset(float& x, float& y) override;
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
    // Colours are packed as Direct3D expects, with alpha in the top byte, then red, green and blue
    // in the lowest byte.
    bool IsColorRGBA() override { return false; }
    void gClear(uint32_t flags) override;
    bool gBeginScene() override;
    void gEndScene() override;
    void gFlipBuffers() override;
    bool Init() override;
    void Done() override;
    bool ChangeVideoMode(CVideoMode mode) override;
    bool Create(const CString& title, const CVideoMode* mode) override;
    void Destroy() override;
    void SetRenderTarget(const ref_ptr<CRenderTarget>& target) override;
    void GetRenderTarget(ref_ptr<CRenderTarget>& out) override;
    void GetDefaultRenderTarget(ref_ptr<CRenderTarget>& out) override;
    // Accepted and ignored, so a caller need not ask which driver it has.
    void ReservedOperation(uint32_t, uint32_t) override {}
    void SetRenderTargetTexture(int32_t stage, const ref_ptr<CRenderTarget>& target) override;
    void SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture) override;
    void SetTextureWrap(int32_t stage, int32_t addressU, int32_t addressV) override;
    void SetTextureFilter(int32_t stage, int32_t minFilter, int32_t magFilter, int32_t mipFilter,
                          uint32_t unchangedMask) override;
    void SetCullMode(int32_t mode) override;
    // Direct3D 8 has no front-face state; the winding to drop is chosen by SetCullMode alone.
    void SetFrontFace(int32_t) override {}
    void gSwitch(int32_t state, bool on) override;
    void SetBlendFunc(int32_t source, int32_t dest, uint32_t unchangedMask) override;
    void SetDepthFunc(int32_t func) override;
    void SetColorMaterial(int32_t source) override;
    void SetLocalViewer(bool on) override;
    void SetAmbientLight(float r, float g, float b, float a) override;
    // Fixed-function lighting in Direct3D 8 has no two-sided mode, so the request has no effect
    // here.
    void SetTwoSidedLighting(bool) override {}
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
    bool TestD3D();
    // Concerns the shared index buffer that turns quads into triangles. DrawPrimitive needs both
    // that buffer and a positive m_quadCapacity before it draws any quad.
    void ResizeQuadIndexBuffer();
    void SetDefaultStates();

    Platform::IDirect3DDevice8* GetD3DDevice() const { return m_device; }
    Platform::IDirect3D8* GetDirect3D() const { return m_d3d; }
    const Platform::D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParameters; }
    const Platform::D3DDISPLAYMODE& GetD3DDesktopMode() const { return m_d3dDesktopMode; }
    int32_t GetQuadCapacity() const { return m_quadCapacity; }
    Platform::IDirect3DIndexBuffer8* GetQuadIndexBuffer() const { return m_quadIndexBuffer; }
    CRenderStateCache& GetStateCache() { return GetRenderStates(); }
    // Follows SetRenderTarget and can equal the default target; BuildProjection uses that equality
    // to tell the back buffer from an off-screen image.
    const ref_ptr<CRenderTarget_D3D8>& GetCurrentTarget() const { return m_currentTarget; }

    // The program-wide time at which a frame first failed to begin (0 when no loss is pending).
    static int64_t GetLostSince();
    static void ClearLostSince();

    // The texture formats this driver knows, in probing order.
    static CPixelFormat PixelFormatOfD3D(Platform::D3DFORMAT format);

private:
    bool CreateDirect3D();
    void FillPresentParameters();
    void MeasureVideoMemory();
    void LogDeviceInfo();
    void ProbeTextureFormats();
    void ReleaseDeviceResources();
    void ReleaseQuadIndexBuffer();
    void RebuildAfterReset(bool fromBeginScene);
    void ResetDevice();
    // The common end of SetPerspective and SetOrtho2D: it adds the mode, orientation, target size
    // and Direct3D conventions to the box and sends the result to the device.
    void BuildProjection(const Geometry::CMatrix44& box, bool centred, float width, float height);

    // Static because Windows calls a window procedure as a plain function, without an object.
    static Platform::LResult WindowProcedure(Platform::WindowHandle window, uint32_t message,
                                                 Platform::WParam wParam, Platform::LParam lParam);

    Platform::IDirect3D8* m_d3d = nullptr;
    Platform::IDirect3DDevice8* m_device = nullptr;
    Platform::D3DDISPLAYMODE m_d3dDesktopMode;
    Platform::D3DPRESENT_PARAMETERS m_presentParameters;
    // Shared by all quad draws. Its indices are relative to the first vertex of a batch, so the
    // base vertex moves from batch to batch while the contents stay the same.
    Platform::IDirect3DIndexBuffer8* m_quadIndexBuffer = nullptr;
    // Counted in quads, not in indices or vertices: one quad takes four vertices and two
    // triangles.
    int32_t m_quadCapacity = 0;
    ref_ptr<CRenderTarget_D3D8> m_defaultTarget;
    // Assigned after SetActive returns, so a target whose activation throws is not recorded as
    // current.
    ref_ptr<CRenderTarget_D3D8> m_currentTarget;
    // Elements 0 and 1 are the pixel offset in x and y, elements 2 and 3 the texel offset; all
    // start at zero.
    float m_offsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_libraryLoaded = false;
};

// The factory that the application's driver list holds.
CGraphics* CreateGraphics_D3D8(CWindowRecord* windowRecord);

} // namespace Engine::Graphics
