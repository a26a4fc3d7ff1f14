#pragma once
// The graphics device: base of every driver. It owns the window procedure and the
// message pump, the cursor, the texture manager, the device-object list, the video
// modes and texture formats; its virtual operations are the driver interface.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/String.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/RenderStateCache.h"
#include "engine/graphics/ResourceManager.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/VideoMode.h"
#include "engine/graphics/WindowRecord.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"

namespace Engine::Graphics {

// The application's record of local video memory (-1 = not measured).
struct CVideoMemoryInfo
{
    int32_t total = -1;
    int32_t free = -1;
};

// Cursor kinds of SetCursorKind.
enum ECursorKind : int32_t
{
    CURSOR_DEFAULT = -1,
    CURSOR_ARROW = 1,
    CURSOR_TEXT = 2,
    CURSOR_WAIT = 3,
    CURSOR_CROSS = 4,
    CURSOR_UP_ARROW = 5,
    CURSOR_SIZE_NWSE = 6,
    CURSOR_SIZE_NESW = 7,
    CURSOR_SIZE_WE = 8,
    CURSOR_SIZE_NS = 9,
    CURSOR_SIZE_ALL = 10,
    CURSOR_NO = 11,
    CURSOR_HAND = 12,
    CURSOR_APP_STARTING = 13,
    CURSOR_HELP = 14,
    CURSOR_HIDDEN = 15,
};

class CDirtyTracker;

// A part of the device that a library above this one keeps on it (the 2D layer's draw-queue
// storage and line store). The device owns it and destroys it before its own parts.
class IDeviceExtension
{
public:
    virtual ~IDeviceExtension() = default;
    // Draws (or, with the dirty-rectangle tracker, records) whatever the extension holds
    // queued, so that what follows lands after it.
    virtual void FlushPending() {}
};

struct CWindowRectResult
{
    Platform::Rect rect;
    uint32_t style = 0;
    uint32_t exStyle = 0;
};

class CGraphics
{
    ORV_CLASS_DESC(CGraphics)

public:
    // ---- Driver interface, in its order (the descriptor query above is the first). ----
    virtual bool IsHardware() { return true; }
    virtual void OnActivate(bool /*active*/) {}
    virtual void SetCursor(bool /*show*/, bool /*shownBefore*/, int32_t /*kind*/, bool /*inside*/) {}
    virtual void OnMouseMove(int32_t /*x*/, int32_t /*y*/) {}
    virtual ~CGraphics();
    virtual bool IsSoftware() { return false; }
    // The side of the largest square texture the driver makes without shrinking it; 0 when
    // the driver does not say (the texture atlas then makes no pages).
    virtual int32_t GetMaxTextureSize() const { return 0; }
    // Bytes of texture memory the driver can still give; negative when it does not say.
    virtual int64_t GetAvailableTextureMemory() const { return -1; }
    virtual void SetLight(int32_t index, const SLight& light) = 0;
    virtual void SetMaterial(int32_t face, const SMaterial& material) = 0;
    virtual void SetFog(const SFog& fog) = 0;
    virtual void GetProjectionMatrix(Geometry::CMatrix44& out);
    virtual void SetProjectionMatrix(const Geometry::CMatrix44& /*matrix*/) {}
    virtual void SetViewMatrix(const Geometry::CMatrix34& matrix) { m_viewMatrix = matrix; }
    virtual void SetWorldMatrix(const Geometry::CMatrix34& matrix) { m_worldMatrix = matrix; }
    virtual void SetPerspective(float width, float height, float zNear, float zFar) = 0;
    virtual void SetOrtho(float width, float height, float zNear, float zFar) = 0;
    virtual void SetOrtho2D(float width, float height, float zNear, float zFar) = 0;
    virtual void GetPixelOffset(float& x, float& y)
    {
        x = 0.0f;
        y = 0.0f;
    }
    virtual void GetTexelOffset(float& x, float& y)
    {
        x = 0.0f;
        y = 0.0f;
    }
    virtual void DrawPrimitive(int32_t primitiveType, const ref_ptr<CVertexBuffer>& vertices, int32_t start,
                               int32_t count, const ref_ptr<CIndexBuffer>& indices) = 0;
    virtual void CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t vertexCount, int32_t stride,
                                    uint32_t vertexFormat, bool dynamic) = 0;
    virtual void CreateIndexBuffer(ref_ptr<CIndexBuffer>& out, int32_t indexKind, int32_t indexCount,
                                   bool dynamic) = 0;
    virtual void CreatePixelShader(ref_ptr<CPixelShader>& out, const char* source) = 0;
    virtual void CreateVertexShader(ref_ptr<CVertexShader>& out, const char* source) = 0;
    virtual void CreateHardwareTexture(ref_ptr<CHardwareTexture>& out, const CTextureDescription& description) = 0;
    virtual void CreateRenderTarget(ref_ptr<CRenderTarget>& out, int32_t width, int32_t height,
                                    CTextureFormat* format) = 0;
    virtual bool IsColorRGBA() = 0;
    virtual void gClear(uint32_t flags) = 0;
    virtual bool gBeginScene() = 0;
    virtual void gEndScene() = 0;
    virtual void gFlipBuffers() = 0;
    virtual bool Init() = 0;
    virtual void Done() = 0;
    // Pumps the window's messages; true when the application must quit.
    virtual bool PumpMessages(bool wait);
    // Whether the device's window can be seen (not minimised, hidden or covered entirely): a
    // frame drawn while it cannot is shown to nobody. True without a window.
    virtual bool IsWindowOnScreen() const;
    virtual bool ChangeVideoMode(CVideoMode mode) = 0;
    virtual bool Create(const CString& title, const CVideoMode* mode) = 0;
    virtual void Destroy() = 0;
    virtual void SetRenderTarget(const ref_ptr<CRenderTarget>& target) = 0;
    virtual void GetRenderTarget(ref_ptr<CRenderTarget>& out) = 0;
    virtual void GetDefaultRenderTarget(ref_ptr<CRenderTarget>& out) = 0;
    virtual void ReservedOperation(uint32_t first, uint32_t second) = 0;
    virtual void SetRenderTargetTexture(int32_t stage, const ref_ptr<CRenderTarget>& target) = 0;
    virtual void SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture) = 0;
    virtual void SetTextureWrap(int32_t stage, int32_t addressU, int32_t addressV) = 0;
    virtual void SetTextureFilter(int32_t stage, int32_t minFilter, int32_t magFilter, int32_t mipFilter,
                                  uint32_t unchangedMask) = 0;
    virtual void SetCullMode(int32_t mode) = 0;
    virtual void SetFrontFace(int32_t face) = 0;
    virtual void gSwitch(int32_t state, bool on) = 0;
    virtual void SetCursorKind(int32_t kind);
    virtual void SetBlendFunc(int32_t source, int32_t dest, uint32_t unchangedMask) = 0;
    virtual void SetDepthFunc(int32_t func) = 0;
    virtual void SetColorMaterial(int32_t source) = 0;
    virtual void SetLocalViewer(bool on) = 0;
    virtual void SetAmbientLight(float r, float g, float b, float a) = 0;
    virtual void SetTwoSidedLighting(bool on) = 0;
    virtual void SetColorMask(bool r, bool g, bool b, bool a) = 0;
    virtual void SetAlphaFunc(int32_t func, float reference) = 0;
    virtual void SetShadeModel(int32_t model) = 0;
    virtual void SetStencilMask(uint32_t mask) = 0;
    virtual void SetStencilOp(int32_t onFail, int32_t onDepthFail, int32_t onPass) = 0;
    virtual void SetStencilFunc(int32_t func, int32_t reference, uint32_t mask) = 0;
    virtual void SetTexCoordGen(int32_t stage, int32_t mode) = 0;
    virtual void SetTextureMatrix(int32_t stage, const Geometry::CMatrix34& matrix) = 0;
    virtual void SetTextureStageOp(int32_t stage, int32_t op, int32_t channel, int32_t arg1,
                                   const SColor4& constant1, int32_t arg2, const SColor4& constant2) = 0;
    virtual void gSetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;

    // ---- Frame ----
    explicit CGraphics(CWindowRecord* windowRecord);
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    ref_ptr<CTextureManager> GetTextureManager() const { return m_textureManager; }
    ref_ptr<CMapFileManager> GetMapFileManager() const { return m_mapFileManager; }
    // The sprite-file manager, installed by the 2D layer (SprFile::SetUpSprFileManager) right
    // after the device is made; null until then.
    ref_ptr<CSprFileManagerBase> GetSprFileManagerBase() const { return m_sprFileManager; }
    void SetSprFileManager(const ref_ptr<CSprFileManagerBase>& manager) { m_sprFileManager = manager; }
    // The place-file manager, installed by the place-file layer
    // (PlaceFile::SetUpPlaceFileManager) right after the device is made; null until then.
    ref_ptr<CResourceManager> GetPlaceFileManager() const { return m_placeFileManager; }
    void SetPlaceFileManager(const ref_ptr<CResourceManager>& manager) { m_placeFileManager = manager; }
    // After a device reset: the sprite files decode and upload their textures again, the
    // loading screen's own files (reload group true) first, then the others, with progress
    // reported to the application when m_reportReloadProgress is set; then the application
    // hears that textures were restored.
    void RestoreSpriteTextures();
    IGraphicsApplication* GetApplication() const;
    CWindowRecord* GetWindowRecord() const { return m_windowRecord; }

    // The common message handler that every driver's window procedure calls.
    Platform::LResult WindowProc(Platform::WindowHandle window, uint32_t message, Platform::WParam wParam,
                                 Platform::LParam lParam);
    // The device behind a window (its user data), null when none.
    static CGraphics* FromWindow(Platform::WindowHandle window);

    void UpdateCursor();
    Platform::CursorHandle LoadCursorForKind(int32_t kind);
    // Consulted before the standard cursors; nothing in the engine fills it yet.
    void SetCustomCursor(int32_t kind, Platform::CursorHandle cursor) { m_customCursors[kind] = cursor; }
    // Maps a client-area position to the logical screen of the current mode.
    Geometry::CPoint WindowToScreen(const Geometry::CPoint& client) const;

    // ---- Render states and the dirty-rectangle tracker ----
    CRenderStateCache& GetRenderStates() { return m_renderStates; }
    // Stage 0 without a tracker: the filters become the requested stage-0 filters of the
    // cache (mip filter none), sent by the next ApplyStates; otherwise SetTextureFilter at once.
    void RequestStageFilters(int32_t stage, int32_t minFilter, int32_t magFilter);
    // Made by the application for the software driver only; the cache is bypassed from then on.
    void CreateDirtyTracker(const ref_ptr<CVertexBuffer>& vertexBuffer);
    CDirtyTracker* GetDirtyTracker() const { return m_dirtyTracker.get(); }
    // Empties the record lists and refits and clears the grid (after a mode change or a reset);
    // nothing without the tracker.
    void ResetDirtyTracker();
    // The tracker goes (the drivers' Destroy); the cache is no longer bypassed.
    void DestroyDirtyTracker();
    // The first step of every driver's gClear: with the tracker and the colour flag, what the
    // draw queue holds is recorded first, then a screen-sized rectangle of the clear colour is
    // recorded like any quad (blending off, so that it replaces what lies below), and the
    // colour flag is removed.
    void ClearThroughTracker(uint32_t& flags);
    // The end-of-frame step: redraws the dirty records when the tracker exists. Whatever the
    // draw queue still holds must be flushed before it, as the step rotates the record lists.
    void Flush();

    // ---- The 2D draw queue's storage ----
    // Set and read by the 2D layer only (engine/render2d/DrawQueue.h), which knows its type;
    // null until the layer sets the queue up. Setting another one destroys the one held.
    IDeviceExtension* GetDrawQueueStorage() const { return m_drawQueueStorage.get(); }
    void SetDrawQueueStorage(std::unique_ptr<IDeviceExtension> storage) { m_drawQueueStorage = std::move(storage); }
    // ---- The line batcher's storage ----
    // Likewise set and read by the 2D layer only (engine/render2d/LineBatcher.h).
    IDeviceExtension* GetLineBatcherStorage() const { return m_lineBatcherStorage.get(); }
    void SetLineBatcherStorage(std::unique_ptr<IDeviceExtension> storage)
    {
        m_lineBatcherStorage = std::move(storage);
    }

    // ---- Video modes and texture formats ----
    void EnumVideoModes();
    void AdjustVideoMode(CVideoMode& mode);
    static void ComputeLetterbox(int32_t desktopWidth, int32_t desktopHeight, CVideoMode& mode, bool letterbox);
    CWindowRectResult ComputeWindowRect(const CVideoMode& mode) const;
    void ApplyWindowStyle(const CVideoMode& mode, Platform::WindowHandle window) const;
    size_t ChooseTextureFormat(const CPixelFormat& format, int32_t modeBits, int32_t wantedAlphaBits) const;
    ref_ptr<CTextureFormat> GetTextureFormat(size_t index) const;
    void LogVideoModes() const;
    void LogTextureFormats() const;

    const std::vector<CVideoModeEntry>& GetVideoModes() const { return m_videoModes; }
    const CVideoModeEntry& GetDesktopMode() const { return m_desktopMode; }
    const CVideoMode& GetCurrentMode() const { return m_currentMode; }
    std::vector<ref_ptr<CTextureFormat>>& GetTextureFormats() { return m_textureFormats; }
    CDeviceObjectManager& GetDeviceObjects() { return m_deviceObjects; }

    // ---- Plain state the application and the drivers read and write ----
    uint8_t m_inScene = 0;
    float m_globalAlpha = 1.0f;
    CVideoMemoryInfo* m_videoMemory = nullptr;
    uint8_t m_driverCheck = 0;
    int32_t m_minFreeVideoMemory = -1;
    uint8_t m_mouseLeft = 0;
    std::set<int32_t> m_keysToSwallow;
    Geometry::CMatrix23 m_transform2D;
    Geometry::CMatrix23 m_inverseTransform2D;
    uint8_t m_transformIsIdentity = 1;
    uint8_t m_transformIsAxisAligned = 1;
    uint8_t m_reportReloadProgress = 0;
    uint8_t m_letterboxAllowed = 1;
    uint8_t m_created = 0;
    uint8_t m_sceneEnded = 0;
    uint8_t m_quit = 0;
    SColor4 m_clearColor;
    Geometry::CMatrix34 m_worldMatrix;
    Geometry::CMatrix34 m_viewMatrix;
    int32_t m_appliedCursorKind = -1;
    int32_t m_requestedCursorKind = 1;
    Platform::CursorHandle m_defaultCursor = 0;
    uint32_t m_handCursorId = Platform::IDC_HAND;
    uint8_t m_fullscreenFlip = 0;
    uint8_t m_cull2D = 1;

    // The show value that UpdateCursor passes as "shown before": one for the process.
    static bool GetLastCursorShow();
    static void SetLastCursorShow(bool show);

    // gSetViewport (0, 0, width, height) of the current mode's display size, turned by the
    // application's screen orientation: the screen's target after creation or a mode change.
    void SetFullViewport();

protected:
    // ---- Steps that the drivers share ----
    // Registers the driver's window class (a class left registered by an earlier device
    // serves again), enumerates and adjusts the current mode, and creates the window at the
    // mode's rectangle with the title; false (with the log line "<driver>::Create() :
    // CreateWindow(...) : FAILED") when no window is made.
    bool OpenDeviceWindow(const char16_t* className, Platform::WindowProcedure procedure, const CString& title,
                          const char* driverName);
    // Stores a measured local video memory in the application's record: a new free amount
    // when the stored one is not measured or smaller, a new total when the stored one is not
    // measured or (neither being 0) smaller.
    void StoreVideoMemory(uint32_t total, uint32_t free);
    // The driver check's common steps; each throws CException with the reason: too little
    // free video memory; no texture format, or none with alpha for the default pixel format.
    void CheckFreeVideoMemory() const;
    void CheckTextureFormats() const;
    // Runs the checks inside the log section: the first CException they throw is written to
    // the log as one line and fails the check.
    template <class TChecks>
    bool RunDriverCheck(const char* section, TChecks&& checks);
    // The self-test, inside the log section: through the driver's own operations, a dynamic
    // 1024-vertex buffer of the 2D format, a 16-bit index buffer of 1024 indices and a
    // 256 x 256 texture are made, both buffers locked and unlocked, and all dropped. Logs
    // "<resultLine> : OK" or "... : FAILED"; any exception fails it.
    bool RunSelfTest(const char* section, const char* resultLine);

    // Loads the cursor of a kind and makes the system cursor shown or hidden, forcing the
    // display counter: ShowCursor(show) at least once, then again until the counter is
    // >= 0 (showing) or < 0 (hiding). With countFirst the counter is forced first and the
    // cursor set afterwards, only when showing; otherwise the cursor is set first.
    void ApplySystemCursor(bool show, int32_t kind, bool countFirst);

    void SetCurrentMode(const CVideoMode& mode) { m_currentMode = mode; }

    CWindowRecord* m_windowRecord = nullptr;
    std::map<int32_t, Platform::CursorHandle> m_customCursors;
    CRenderStateCache m_renderStates{this};
    std::vector<ref_ptr<CTextureFormat>> m_textureFormats;
    ref_ptr<CMapFileManager> m_mapFileManager;
    ref_ptr<CSprFileManagerBase> m_sprFileManager;
    ref_ptr<CResourceManager> m_placeFileManager;
    ref_ptr<CTextureManager> m_textureManager;
    CVideoMode m_currentMode;
    CDeviceObjectManager m_deviceObjects;
    std::vector<CVideoModeEntry> m_videoModes;
    CVideoModeEntry m_desktopMode;
    std::unique_ptr<CDirtyTracker> m_dirtyTracker;
    std::unique_ptr<IDeviceExtension> m_drawQueueStorage;
    std::unique_ptr<IDeviceExtension> m_lineBatcherStorage;
};

template <class TChecks>
bool CGraphics::RunDriverCheck(const char* section, TChecks&& checks)
{
    CLog& log = CLog::Get();
    log.BeginSection(section);
    bool ok = true;
    try
    {
        checks();
    }
    catch (const CException& error)
    {
        log.WriteLine("%s", error.what());
        ok = false;
    }
    log.EndSection();
    return ok;
}

} // namespace Engine::Graphics
