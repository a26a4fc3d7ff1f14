#pragma once
// The software driver: the driver interface carried out on the processor. Every frame is drawn
// into a 32-bit DIB section (bytes blue, green, red and a fourth that GDI ignores), which is the
// frame buffer, and the changed parts of it are copied to the window with SetDIBitsToDevice.
// It is the last driver the application tries. With the application's dirty-rectangle tracker
// only the rectangles that changed are drawn and presented.
//
// What it draws: triangle lists and quad lists of screen-space vertices (no matrices, depth,
// culling or lighting). Screen-aligned quads go to the rectangle routines (Blend_SFTW.h), the
// rest are textured, flat-coloured triangles (Triangle_SFTW.h); an untextured quad that is not
// screen-aligned ends the call. Other primitive types draw nothing. Of the states only alpha
// blending (switch 3) and the blend pair count; they map to five blend types.
#include <cstdint>
#include <vector>

#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/Graphics.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/DisplayModes.h"

namespace Engine::Graphics {

class CGraphics_SFTW;

// A texture: a 32-bit copy of its source bitmap in the frame buffer's byte order.
class CHardwareTexture_SFTW : public CHardwareTexture
{
    ORV_CLASS_DESC_BASE(CHardwareTexture_SFTW, CHardwareTexture)

public:
    explicit CHardwareTexture_SFTW(CGraphics_SFTW* driver);

    // Frees the converted pixels when the source bitmap still holds pixels to convert again;
    // otherwise they are kept, as nothing could bring them back.
    void ReleaseDeviceResources() override;
    // Converts the source bitmap (nothing when the pixels are there already).
    void RestoreDeviceResources() override;
    void UpdateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void InitFromDescription(const CTextureDescription& description) override;
    void ReleaseAll() override {}

    // The texels: width x height words, or no pixels when the texture could not be made.
    const ref_ptr<CBitmap>& GetPixelBitmap() const { return m_pixels; }
    bool HasPixels() const { return m_pixels->GetPixels() != nullptr; }
    bool GetFrameByteOrder() const { return m_frameByteOrder != 0; }
    // Brings the texels into the byte order (red and blue exchanged when it differs).
    void SetFrameByteOrder(bool frameByteOrder);

private:
    ref_ptr<CBitmap> m_pixels;
    uint8_t m_frameByteOrder = 0;
};

class CVertexBuffer_SFTW : public CVertexBuffer
{
    ORV_CLASS_DESC_BASE(CVertexBuffer_SFTW, CVertexBuffer)

public:
    // Allocates count x stride bytes (std::bad_alloc for a negative or too large size).
    CVertexBuffer_SFTW(CGraphics* device, int32_t vertexCount, int32_t stride, uint32_t vertexFormat, bool dynamic);

    // The locked pointer is data + offset; an offset and size outside the buffer throw
    // "CVertexBuffer_SFTW::Lock() : FAILED". The discard flag means nothing in memory.
    void Lock(int32_t byteOffset, int32_t byteSize, bool discard) override;
    void Unlock() override;
    void* GetData() override { return m_lockedData; }

    // The whole buffer, locked or not.
    const uint8_t* GetBytes() const { return m_data.data(); }
    size_t GetByteSize() const { return m_data.size(); }

private:
    std::vector<uint8_t> m_data;
};

class CIndexBuffer_SFTW : public CIndexBuffer
{
    ORV_CLASS_DESC_BASE(CIndexBuffer_SFTW, CIndexBuffer)

public:
    // Allocates bytes per index x count bytes (std::bad_alloc for a negative or too large size).
    CIndexBuffer_SFTW(CGraphics* device, int32_t indexKind, int32_t indexCount, bool dynamic);

    bool Lock() override;
    void Unlock() override;
    // The start of the data, locked or not.
    void* GetData() override { return m_data.data(); }

private:
    std::vector<uint8_t> m_data;
    uint8_t m_dynamic = 0;
};

// A 32-bit pixel array. The back buffer's pixels are the frame buffer's; a target made by
// CreateRenderTarget owns its pixels and knows its size and pitch, so that drawing into it is
// clipped to it.
class CRenderTarget_SFTW : public CRenderTarget
{
    ORV_CLASS_DESC_BASE(CRenderTarget_SFTW, CRenderTarget)

public:
    explicit CRenderTarget_SFTW(CGraphics* device) : CRenderTarget(device) {}

    // Allocates width x height pixels (std::bad_alloc beyond the 32-bit range).
    bool Create(int32_t width, int32_t height, CTextureFormat* format) override;
    bool SaveImage() override { return true; }
    void CopyFromBackBuffer() override {}

    // The back buffer: the frame buffer's pixels (null when it has none), its size and pitch.
    void SetFrameBuffer(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch);
    void SetDefault(bool isDefault) { m_default = isDefault ? 1 : 0; }
    bool IsDefault() const { return m_default != 0; }

    uint32_t* GetPixels() const { return m_pixels; }
    int32_t GetPitch() const { return m_pitch; }

private:
    std::vector<uint32_t> m_ownPixels;
    uint32_t* m_pixels = nullptr;
    uint8_t m_default = 0;
    int32_t m_pitch = 0;
};

class CPixelShader_SFTW : public CPixelShader
{
    ORV_CLASS_DESC_BASE(CPixelShader_SFTW, CPixelShader)

public:
    explicit CPixelShader_SFTW(CGraphics* device);
};

class CVertexShader_SFTW : public CVertexShader
{
    ORV_CLASS_DESC_BASE(CVertexShader_SFTW, CVertexShader)

public:
    explicit CVertexShader_SFTW(CGraphics* device);
};

// The blend type of the software routines for a blend state: with blending on, (source alpha,
// one minus source alpha) 3, (one, one) 1, (source alpha, one) 4, (one, one minus source
// alpha) 2, any other pair 0; with blending off 0.
int32_t SoftwareBlendType(bool blending, int32_t source, int32_t dest);

class CGraphics_SFTW : public CGraphics
{
    ORV_CLASS_DESC_BASE(CGraphics_SFTW, CGraphics)

public:
    static constexpr int32_t kStageCount = 4;

    explicit CGraphics_SFTW(CWindowRecord* windowRecord);
    ~CGraphics_SFTW() override;

    // ---- Driver interface ----
    bool IsHardware() override { return false; }
    void OnActivate(bool) override {}
    void SetCursor(bool show, bool shownBefore, int32_t kind, bool inside) override;
    void OnMouseMove(int32_t, int32_t) override {}
    bool IsSoftware() override { return true; }
    void SetLight(int32_t, const SLight&) override {}
    void SetMaterial(int32_t, const SMaterial&) override {}
    void SetFog(const SFog&) override {}
    void SetPerspective(float, float, float, float) override {}
    void SetOrtho(float, float, float, float) override {}
    void SetOrtho2D(float, float, float, float) override {}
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
    bool IsColorRGBA() override { return m_frameByteOrder == 0; }
    void gClear(uint32_t flags) override;
    bool gBeginScene() override { return true; }
    void gEndScene() override { m_sceneEnded = 1; }
    void gFlipBuffers() override;
    bool Init() override { return true; }
    void Done() override {}
    bool ChangeVideoMode(CVideoMode mode) override;
    bool Create(const CString& title, const CVideoMode* mode) override;
    void Destroy() override;
    void SetRenderTarget(const ref_ptr<CRenderTarget>& target) override;
    void GetRenderTarget(ref_ptr<CRenderTarget>& out) override { out = m_currentTarget; }
    void GetDefaultRenderTarget(ref_ptr<CRenderTarget>& out) override { out = m_backBuffer; }
    void ReservedOperation(uint32_t, uint32_t) override {}
    void SetRenderTargetTexture(int32_t stage, const ref_ptr<CRenderTarget>& target) override;
    void SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture) override;
    void SetTextureWrap(int32_t, int32_t, int32_t) override {}
    void SetTextureFilter(int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
    void SetCullMode(int32_t) override {}
    void SetFrontFace(int32_t) override {}
    void gSwitch(int32_t state, bool on) override;
    void SetBlendFunc(int32_t source, int32_t dest, uint32_t unchangedMask) override;
    void SetDepthFunc(int32_t) override {}
    void SetColorMaterial(int32_t) override {}
    void SetLocalViewer(bool) override {}
    void SetAmbientLight(float, float, float, float) override {}
    void SetTwoSidedLighting(bool) override {}
    void SetColorMask(bool, bool, bool, bool) override {}
    void SetAlphaFunc(int32_t, float) override {}
    void SetShadeModel(int32_t) override {}
    void SetStencilMask(uint32_t) override {}
    void SetStencilOp(int32_t, int32_t, int32_t) override {}
    void SetStencilFunc(int32_t, int32_t, uint32_t) override {}
    void SetTexCoordGen(int32_t, int32_t) override {}
    void SetTextureMatrix(int32_t, const Geometry::CMatrix34&) override {}
    void SetTextureStageOp(int32_t, int32_t, int32_t, int32_t, const SColor4&, int32_t, const SColor4&) override {}
    void gSetViewport(int32_t, int32_t, int32_t, int32_t) override {}

    // ---- Driver's own ----
    // Fills the blend tables and sets up the GDI frame buffer; false when it cannot be made.
    bool InitSFTW();
    bool InitGDI();
    // Gives the frame buffer back (the back buffer is left without pixels).
    void TearDownGDI();
    // The frame buffer again at the current mode's size.
    void ResizeBuffer();
    // Finds the display mode for a video mode (width, height, 32 or 16 bits, the refresh rate
    // closest to the wanted one from below); false when the display has none.
    bool FindDisplayModeSFTW(const CVideoMode& mode);
    // Stores the flag and brings every software texture on the device's list into that order.
    void SetFrameByteOrder(bool frameByteOrder);
    // Copies the present list's rectangles of the frame buffer to the window.
    void PresentRectsSFTW(const uint32_t* pixels);

    bool IsInitialised() const { return m_initialised != 0; }
    int32_t GetPresentationMode() const { return m_presentationMode; }
    bool GetFrameByteOrder() const { return m_frameByteOrder != 0; }
    bool IsBlendingEnabled() const { return m_blendingEnabled != 0; }
    int32_t GetSourceBlend() const { return m_sourceBlend; }
    int32_t GetDestBlend() const { return m_destBlend; }
    const ref_ptr<CRenderTarget_SFTW>& GetBackBuffer() const { return m_backBuffer; }
    const ref_ptr<CRenderTarget_SFTW>& GetCurrentTarget() const { return m_currentTarget; }
    const ref_ptr<CTextureHandle>& GetStageTexture(int32_t stage) const { return m_stageTextures[stage]; }
    const Platform::DisplayMode& GetDisplayMode() const { return m_displayMode; }
    const Platform::BITMAPINFO& GetBitmapInfo() const { return m_bitmapInfo; }
    Platform::HDC GetWindowDC() const { return m_windowDC; }
    // The rectangles of the last present (process-wide, as the driver keeps them).
    static const std::vector<SPixelRect>& GetPresentList();

private:
    void AddPaintRect(const Platform::Rect& rect);

    static Platform::LResult WindowProcedure(Platform::WindowHandle window, uint32_t message,
                                             Platform::WParam wParam, Platform::LParam lParam);

    int32_t m_presentationMode = -1;
    uint8_t m_initialised = 0;
    Platform::HDC m_windowDC = 0;
    Platform::HDC m_memoryDC = 0;
    Platform::HBITMAP m_dibSection = 0;
    Platform::HGDIOBJ m_previousBitmap = 0;
    Platform::DisplayMode m_displayMode;
    uint8_t m_blendingEnabled = 0;
    int32_t m_sourceBlend = BLEND_SRC_ALPHA;
    int32_t m_destBlend = BLEND_INV_SRC_ALPHA;
    // Paint rectangles {left, right, top, bottom} taken from WM_PAINT.
    std::vector<SQuadBounds> m_paintRects;
    ref_ptr<CRenderTarget_SFTW> m_backBuffer;
    ref_ptr<CRenderTarget_SFTW> m_currentTarget;
    Platform::BITMAPINFO m_bitmapInfo;
    // Held by counted references: a handle that its owner drops while it is bound must not be
    // read after it is freed.
    ref_ptr<CTextureHandle> m_stageTextures[kStageCount];
    uint8_t m_frameByteOrder = 0;
    uint32_t m_frameMasks[3] = {0, 0, 0};
};

// The factory that the application's driver list holds.
CGraphics* CreateGraphics_SFTW(CWindowRecord* windowRecord);

} // namespace Engine::Graphics
