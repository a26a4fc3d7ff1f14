// The software driver: the object, its window, the GDI frame buffer, presentation, video-mode
// changes, destruction and the states it keeps.
#include "engine/graphics/software/Graphics_SFTW.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/EngineClock.h"
#include "engine/graphics/software/Blend_SFTW.h"
#include "platform/win32/Messages.h"

namespace Engine::Graphics {

using namespace Platform;

namespace {

const char16_t kWindowClassName[] = u"Software Rendering Class";

// InitGDI gives these masks to the DIB section, and InitSFTW compares the frame's masks with them
// to choose the byte order of the textures. In a 32-bit pixel, blue is the lowest byte and red the
// third.
constexpr uint32_t kRedMask = 0xFF0000u;
constexpr uint32_t kGreenMask = 0xFF00u;
constexpr uint32_t kBlueMask = 0xFFu;

// The rectangles of one present, reused from frame to frame.
std::vector<SPixelRect>& PresentList()
{
    // The list is static, so all drivers share it. gFlipBuffers fills it, PresentRectsSFTW reads
    // it, and it keeps the last rectangles until a later flip clears it.
    static std::vector<SPixelRect> list;
    return list;
}

} // namespace

CGraphics* CreateGraphics_SFTW(CWindowRecord* windowRecord) { return new CGraphics_SFTW(windowRecord); }

CGraphics_SFTW::CGraphics_SFTW(CWindowRecord* windowRecord) : CGraphics(windowRecord)
{
    // The back buffer gets its pixels only when InitGDI attaches the DIB section. It is also the
    // first current target, so drawing goes to the frame until SetRenderTarget says otherwise.
    m_backBuffer = new CRenderTarget_SFTW(this);
    m_currentTarget = m_backBuffer;
}

CGraphics_SFTW::~CGraphics_SFTW()
{
    // This goes first because it detaches the frame memory from the back buffer, which must still
    // exist for that.
    TearDownGDI();
    for (ref_ptr<CTextureHandle>& stage : m_stageTextures)
        stage.Reset();
    m_currentTarget.Reset();
    m_backBuffer.Reset();
    m_paintRects.clear();
}

const std::vector<SPixelRect>& CGraphics_SFTW::GetPresentList() { return PresentList(); }

// ---- Window ----

LResult CGraphics_SFTW::WindowProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    // The driver can be null here, so each case tests it, and without one the message ends in
    // DefWindowProcW.
    auto* driver = static_cast<CGraphics_SFTW*>(CGraphics::FromWindow(window));
    switch (message)
    {
    case WM_CREATE:
        // The creation data is already the window's user data.
        break;
    case WM_DESTROY:
    {
        CLog& log = CLog::Get();
        log.BeginSection("CGraphics_SFTW::WM_DESTROY()");
        if (driver && driver->m_windowDC)
        {
            ReleaseDC(window, driver->m_windowDC);
            // Zeroing the handle keeps Destroy from releasing the same device context again once
            // DestroyWindow returns.
            driver->m_windowDC = 0;
        }
        log.EndSection();
        break;
    }
    // The damaged area is recorded first. An active application presents it with its next frame,
    // while an inactive one gets a flip at once, from the pixels already in the back buffer.
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        if (driver)
            driver->AddPaintRect(paint.rcPaint);
        ValidateRect(window, &paint.rcPaint);
        if (driver)
        {
            IGraphicsApplication* app = driver->GetApplication();
            if (app && !app->m_windowActive)
                driver->gFlipBuffers();
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ACTIVATEAPP:
        if (driver && driver->m_initialised && driver->m_presentationMode == 0 && driver->m_currentMode.fullscreen)
        {
            // A zero wParam means the application is losing activation. The base procedure then
            // runs before the window is minimised and the desktop mode comes back, and the early
            // return keeps it from seeing the message twice. On activation the stored display mode
            // is set again before the window is shown.
            if (wParam == 0)
            {
                const LResult result = driver->WindowProc(window, message, wParam, lParam);
                ShowWindow(window, SW_SHOWMINIMIZED);
                ChangeDisplaySettingsA(nullptr, 0);
                return result;
            }
            if (ChangeDisplaySettingsA(&driver->m_displayMode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
                CLog::Get().WriteLine("CGraphics_SFTW::WindowProc()::ChangeDisplaySettings(...) : FAILED");
            ShowWindow(window, SW_SHOWNORMAL);
        }
        break;
    default:
        break;
    }
    if (!driver)
        return DefWindowProcW(window, message, wParam, lParam);
    return driver->WindowProc(window, message, wParam, lParam);
}

void CGraphics_SFTW::AddPaintRect(const Rect& rect)
{
    // The bounds are ordered left, right, top, bottom, unlike the Win32 rectangle's left, top,
    // right, bottom.
    m_paintRects.push_back(SQuadBounds{float(rect.left), float(rect.right), float(rect.top), float(rect.bottom)});
}

void CGraphics_SFTW::SetCursor(bool show, bool, int32_t kind, bool) { ApplySystemCursor(show, kind, false); }

// ---- Creation ----

bool CGraphics_SFTW::Create(const CString& title, const CVideoMode* mode)
{
    CLog& log = CLog::Get();
    if (!m_windowRecord)
        return false;

    // The mode must be set before InitSFTW runs, since InitGDI takes the size of the frame from
    // m_currentMode. Without a mode the current one stays.
    if (mode)
        SetCurrentMode(*mode);
    m_currentMode.forceFullscreen = 0;
    m_currentMode.forceWindowed = 0;
    if (!OpenDeviceWindow(kWindowClassName, &WindowProcedure, title, "CGraphics_SFTW"))
        return false;
    const WindowHandle window = m_windowRecord->window;

    log.BeginSection("CGraphics_SFTW::Create()");
    // This context is held for as long as the window lives, because PresentRectsSFTW copies each
    // frame to it.
    m_windowDC = GetDC(window);
    log.WriteLine("GetDC() : 0x%08x", m_windowDC);
    if (IGraphicsApplication* app = GetApplication())
        app->OnGraphicsWindowCreated();
    try
    {
        m_initialised = InitSFTW() ? 1 : 0;
        if (m_initialised)
        {
            m_backBuffer->SetDefault(true);
            log.BeginSection("CApplication::OnGraphicsCreate()");
            if (IGraphicsApplication* app = GetApplication())
                app->OnGraphicsCreate();
            log.EndSection();
            if (m_presentationMode == 0 && m_currentMode.fullscreen)
            {
                FindDisplayModeSFTW(m_currentMode);
                // A refused display mode is only logged here and creation goes on, whereas
                // ChangeVideoMode falls back to the mode before.
                if (ChangeDisplaySettingsA(&m_displayMode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
                    log.WriteLine("Engine::Graphics::CGraphics_SFTW::Create()::ChangeDisplaySettings(...) : FAILED");
            }
            // The window is shown last because UpdateWindow can send WM_PAINT straight to the
            // window procedure, which may present; by now the frame buffer and the application's
            // objects exist.
            ShowWindow(window, SW_SHOWNORMAL);
            UpdateWindow(window);
        }
    }
    catch (...)
    {
        log.EndSection();
        throw;
    }
    log.EndSection();
    m_created = m_initialised;
    return m_initialised != 0;
}

bool CGraphics_SFTW::InitSFTW()
{
    CLog& log = CLog::Get();
    const bool mmx = ProcessorHasMmx();
    FillSoftwareTables(mmx);
    SetMmxForm(mmx);
    // A negative presentation mode means none has been chosen. The DirectDraw step is just logged
    // as failed, and zero stands for GDI once InitGDI has succeeded.
    if (m_presentationMode < 0)
    {
        log.BeginSection("Engine::Graphics::CGraphics_SFTW::InitSFTW() : InitDDraw()");
        // This driver has no DirectDraw presentation.
        log.WriteLine("InitDDraw() : FAILED");
        log.EndSection();
        log.BeginSection("Engine::Graphics::CGraphics_SFTW::InitSFTW() : InitGDI()");
        const bool ok = InitGDI();
        log.WriteLine("InitGDI() : %s", ok ? "OK" : "FAILED");
        log.EndSection();
        if (ok)
            m_presentationMode = 0;
    }
    if (m_presentationMode < 0)
        return false;
    // InitGDI stores exactly these three masks, so after it this comparison holds and textures
    // already registered are turned to the frame's order.
    SetFrameByteOrder(m_frameMasks[0] == kRedMask && m_frameMasks[1] == kGreenMask && m_frameMasks[2] == kBlueMask);
    return true;
}

bool CGraphics_SFTW::InitGDI()
{
    CLog& log = CLog::Get();
    const int32_t width = m_currentMode.width;
    const int32_t height = m_currentMode.height;
    // Top-down, one row more than the frame.
    m_bitmapInfo = BITMAPINFO{};
    BITMAPINFOHEADER& header = m_bitmapInfo.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    // A negative height makes the first row in memory the top one. A frame 480 rows high gives
    // -481, and PresentRectsSFTW has to count the spare row in its source offset.
    header.biHeight = -(height + 1);
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_BITFIELDS;
    // With BI_BITFIELDS the three colour entries hold the channel masks instead of a palette.
    m_bitmapInfo.bmiColors[0] = kRedMask;
    m_bitmapInfo.bmiColors[1] = kGreenMask;
    m_bitmapInfo.bmiColors[2] = kBlueMask;

    m_memoryDC = CreateCompatibleDC(0);
    if (!m_memoryDC)
    {
        log.WriteLine("CGraphics_SFTW::InitGDI() : CreateCompatibleDC(...) : FAILED");
        return false;
    }
    void* bits = nullptr;
    m_dibSection = CreateDIBSection(m_memoryDC, &m_bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_dibSection || !bits)
    {
        // The bitmap has not been selected into the context yet, so the two can be deleted in
        // either order. Zeroed handles keep TearDownGDI from deleting them again.
        DeleteDC(m_memoryDC);
        m_memoryDC = 0;
        if (m_dibSection)
            DeleteObject(m_dibSection);
        m_dibSection = 0;
        log.WriteLine("CGraphics_SFTW::InitGDI() : CreateDIBSection(...) : FAILED");
        return false;
    }
    // The context's original bitmap is remembered because TearDownGDI has to select it back before
    // the DIB section can be deleted.
    m_previousBitmap = SelectObject(m_memoryDC, m_dibSection);
    SetBkMode(m_memoryDC, TRANSPARENT);
    // The target gets the frame's real height, so drawing never reaches the spare row. At 32 bits
    // a row needs no padding, which makes the pitch exactly four bytes per pixel.
    m_backBuffer->SetFrameBuffer(static_cast<uint32_t*>(bits), width, height, width * 4);
    m_frameMasks[0] = kRedMask;
    m_frameMasks[1] = kGreenMask;
    m_frameMasks[2] = kBlueMask;
    // InitGDI runs again after each change of video mode, and without this the list would gain a
    // duplicate format every time.
    m_textureFormats.clear();
    m_textureFormats.push_back(new CTextureFormat(CPixelFormat::FromMasks(32, kRedMask, kGreenMask, kBlueMask,
                                                                          0xFF000000u),
                                                  0));
    return true;
}

void CGraphics_SFTW::TearDownGDI()
{
    if (m_memoryDC)
    {
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first.
        SelectObject(m_memoryDC, m_previousBitmap);
        if (m_dibSection)
            DeleteObject(m_dibSection);
        DeleteDC(m_memoryDC);
    }
    m_memoryDC = 0;
    m_dibSection = 0;
    m_previousBitmap = 0;
    // The pixels belonged to the DIB section just deleted; with the pointer cleared, DrawPrimitive
    // and PresentRectsSFTW return early instead of touching freed memory.
    if (m_backBuffer)
        m_backBuffer->SetFrameBuffer(nullptr, 0, 0, 0);
}

// The new size comes from m_currentMode, so the mode has to be settled before this call.
void CGraphics_SFTW::ResizeBuffer()
{
    TearDownGDI();
    InitGDI();
}

void CGraphics_SFTW::SetFrameByteOrder(bool frameByteOrder)
{
    m_frameByteOrder = frameByteOrder ? 1 : 0;
    // Device objects that are not software textures give a null cast and are passed over. Textures
    // made later get the order in CreateHardwareTexture.
    for (size_t i = 0; i < m_deviceObjects.GetCount(); ++i)
        if (auto* texture = DynamicCast<CHardwareTexture_SFTW>(m_deviceObjects.GetAt(i)))
            texture->SetFrameByteOrder(frameByteOrder);
}

// Size and depth must match exactly. A first match is taken at whatever rate, and later ones
// replace it only with a higher rate within the request. For 60, 75 and 85 Hz in that order, a
// request of 75 ends at 75, and a request of zero, which sets no limit, ends at 85.
bool CGraphics_SFTW::FindDisplayModeSFTW(const CVideoMode& mode)
{
    // More than 16 colour bits or any alpha asks for a 32-bit mode: 24 colour bits become 32,
    // while 16 without alpha stay 16.
    const uint32_t bits = (mode.colorBits > 16 || mode.alphaBits != 0) ? 32u : 16u;
    const uint32_t refresh = uint32_t(std::max(mode.refreshRate, 0));
    DisplayMode found;
    bool have = false;
    DisplayMode entry;
    for (uint32_t i = 0; EnumDisplaySettingsA(i, &entry); ++i)
    {
        if (int32_t(entry.width) != mode.width || int32_t(entry.height) != mode.height || entry.bitsPerPixel != bits)
            continue;
        if (!have || (refresh == 0 && entry.frequency > found.frequency) ||
            (refresh != 0 && entry.frequency <= refresh && entry.frequency > found.frequency))
        {
            found = entry;
            have = true;
        }
    }
    // When nothing matches, the stored display mode keeps its earlier contents.
    if (have)
        m_displayMode = found;
    return have;
}

// ---- Frames ----

void CGraphics_SFTW::gClear(uint32_t flags)
{
    // The frame buffer is cleared only as a recorded rectangle: without the tracker nothing is.
    ClearThroughTracker(flags);
}

void CGraphics_SFTW::gFlipBuffers()
{
    // Until a scene has ended there is no complete frame to show. This return leaves the recorded
    // paint rectangles in place for a later flip.
    if (!m_sceneEnded)
        return;
    std::vector<SPixelRect>& presentList = PresentList();
    presentList.clear();
    const int32_t width = m_currentMode.width;
    const int32_t height = m_currentMode.height;
    if (CDirtyTracker* tracker = GetDirtyTracker())
    {
        const ref_ptr<CCellGrid> grid = tracker->GetDirtyGrid();
        // Areas the window system damaged count as dirty, so they are copied again even if nothing
        // drawn in them has changed.
        for (const SQuadBounds& paint : m_paintRects)
        {
            SCellRect cells = grid->CellRectFromBounds(paint);
            if (grid->ClipCellRect(cells))
                grid->SetCellsDirty(cells);
        }
        // The range is deliberately larger than the grid, and clipping cuts it down to all of its
        // cells.
        SCellRect all{-10000, 10000, -10000, 10000};
        if (grid->ClipCellRect(all))
            grid->FindDirtyRectangles(all, presentList, 0x7FFFFFFF, 0x7FFFFFFF, -1);
    }
    else
        presentList.push_back(SPixelRect{0, width, 0, height});
    m_paintRects.clear();

    if (!m_currentMode.fullscreen && m_windowRecord && m_windowRecord->window)
    {
        Rect client;
        Point origin;
        GetClientRect(m_windowRecord->window, &client);
        ClientToScreen(m_windowRecord->window, &origin);
        int32_t visibleWidth = std::min(client.right - client.left, width);
        int32_t visibleHeight = std::min(client.bottom - client.top, height);
        if (origin.x < 0)
            visibleWidth += origin.x;
        if (origin.y < 0)
            visibleHeight += origin.y;
        // A client area of no size, such as that of a minimised window, leaves nothing to copy,
        // and the flip ends here.
        if (visibleWidth < 1 || visibleHeight < 1)
            return;
    }
    if (m_presentationMode == 0)
        PresentRectsSFTW(m_backBuffer->GetPixels());
}

void CGraphics_SFTW::PresentRectsSFTW(const uint32_t* pixels)
{
    if (!pixels)
        return;
    const int32_t width = m_currentMode.width;
    const int32_t height = m_currentMode.height;
    for (const SPixelRect& rect : PresentList())
    {
        if (rect.right <= 0 || rect.bottom <= 0 || rect.left >= width || rect.top >= height)
            continue;
        // Tracker rectangles may stick out of the frame, so they are clipped before their sizes
        // are turned into unsigned numbers.
        const int32_t left = std::max(rect.left, 0);
        const int32_t top = std::max(rect.top, 0);
        const int32_t right = std::min(rect.right, width);
        const int32_t bottom = std::min(rect.bottom, height);
        if (right <= left || bottom <= top)
            continue;
        // SetDIBitsToDevice counts the source row from the bottom of the image even when the rows
        // are stored top-down. With a height of 480, a rectangle ending at row 100 has 481 - 100 =
        // 381 rows below it, the spare one included.
        SetDIBitsToDevice(m_windowDC, left, top, uint32_t(right - left), uint32_t(bottom - top), left,
                          (height + 1) - bottom, 0, uint32_t(height + 1), pixels, &m_bitmapInfo, DIB_RGB_COLORS);
    }
}

// ---- Video mode ----

bool CGraphics_SFTW::ChangeVideoMode(CVideoMode mode)
{
    CLog& log = CLog::Get();
    if (m_presentationMode != 0)
        return false;
    AdjustVideoMode(mode);
    const int64_t start = CEngineClock::Now();
    // Device objects let go of their resources before the mode and buffers change. Textures whose
    // source pixels are gone keep their texels, as nothing could rebuild them.
    m_deviceObjects.ReleaseAll();

    const WindowHandle window = m_windowRecord ? m_windowRecord->window : 0;
    auto fitWindow = [&] {
        if (window)
            ApplyWindowStyle(m_currentMode, window);
    };
    // The old mode is copied before it is replaced, since it is the one to return to if the
    // display refuses the new mode.
    const CVideoMode previous = m_currentMode;
    SetCurrentMode(mode);
    fitWindow();
    bool result = true;
    if (m_currentMode.fullscreen)
    {
        FindDisplayModeSFTW(m_currentMode);
        if (ChangeDisplaySettingsA(&m_displayMode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
        {
            log.WriteLine("Engine::Graphics::CGraphics_SFTW::WindowProc()::ChangeDisplaySettings(...) : FAILED : "
                          "Trying to restore previous mode");
            SetCurrentMode(previous);
            // False reports that the requested mode was refused, yet the method carries on and
            // rebuilds the buffers for the previous mode.
            result = false;
            fitWindow();
            if (m_currentMode.fullscreen)
            {
                FindDisplayModeSFTW(m_currentMode);
                if (ChangeDisplaySettingsA(&m_displayMode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
                    throw CException(CString(
                        "Engine::Graphics::CGraphics_SFTW::WindowProc()::ChangeDisplaySettings(...) : FAILED"));
            }
            else
                ChangeDisplaySettingsA(nullptr, 0);
        }
    }
    else
        ChangeDisplaySettingsA(nullptr, 0);

    m_renderStates.ForgetApplied();
    ResizeBuffer();
    fitWindow();
    m_fullscreenFlip = 0;
    ResetDirtyTracker();
    // Clearing this makes gFlipBuffers do nothing until a new scene ends, so the fresh, still
    // empty frame buffer is not presented.
    m_sceneEnded = 0;
    // Objects come back in two passes with the application's callback between them, so whatever
    // the callback restores itself is ready before the second pass.
    m_deviceObjects.RestoreAll(true);
    // Sprite textures are reloaded here by the sprite-file manager once the device holds one;
    // until then every texture restores itself in the second pass.
    if (IGraphicsApplication* app = GetApplication())
        app->OnTexturesRestored();
    m_deviceObjects.RestoreAll(false);
    // The time spent switching is handed to the clock so that it does not count as running time: a
    // start at 5000 and an end at 5800 move it by 800.
    if (CEngineClock::IsRunning())
        CEngineClock::MoveStart(CEngineClock::Now() - start);
    return result;
}

// ---- Destruction ----

void CGraphics_SFTW::Destroy()
{
    // The window record is dropped at the end of this method, so a second call returns here.
    if (!m_windowRecord || !m_windowRecord->window)
        return;
    CLog& log = CLog::Get();
    log.BeginSection("CGraphics_SFTW::Destroy()");
    if (m_initialised)
    {
        log.BeginSection("CApplication::OnGraphicsDestroy()");
        // The application is told while the frame buffer and the dirty tracker still exist, so it
        // can release its own objects first.
        if (IGraphicsApplication* app = GetApplication())
            app->OnGraphicsDestroy();
        log.EndSection();
        if (m_currentMode.fullscreen)
            ChangeDisplaySettingsA(nullptr, 0);
        DestroyDirtyTracker();
        TearDownGDI();
        m_initialised = 0;
    }
    m_created = 0;
    for (ref_ptr<CTextureHandle>& stage : m_stageTextures)
        stage.Reset();
    log.EndSection();
    // The window's procedure still finds the driver while the window goes (it gives the
    // window's device context back).
    const WindowHandle window = m_windowRecord->window;
    // DestroyWindow sends WM_DESTROY before it returns, and that handler normally gives the
    // context back and zeroes m_windowDC. The release below runs only if it did not.
    DestroyWindow(window);
    if (m_windowDC)
    {
        ReleaseDC(window, m_windowDC);
        m_windowDC = 0;
    }
    m_windowRecord->window = 0;
    m_windowRecord = nullptr;
}

// ---- States ----

void CGraphics_SFTW::SetRenderTarget(const ref_ptr<CRenderTarget>& target)
{
    // A null target, or one of another type, leaves no current target, and DrawPrimitive then
    // draws nothing. It does not bring the back buffer back.
    m_currentTarget = DynamicCast<CRenderTarget_SFTW>(target.Get());
}

void CGraphics_SFTW::SetRenderTargetTexture(int32_t stage, const ref_ptr<CRenderTarget>&)
{
    // The given target is not used as a texture. The stage is emptied instead, so with stage 0 the
    // draws that follow are untextured.
    if (stage >= 0 && stage < kStageCount)
        m_stageTextures[stage].Reset();
}

void CGraphics_SFTW::SetTexture(int32_t stage, const ref_ptr<CTextureHandle>& texture)
{
    if (stage >= 0 && stage < kStageCount)
        m_stageTextures[stage] = texture;
}

void CGraphics_SFTW::gSwitch(int32_t state, bool on)
{
    if (state == SWITCH_ALPHA_BLEND)
        m_blendingEnabled = on ? 1 : 0;
}

void CGraphics_SFTW::SetBlendFunc(int32_t source, int32_t dest, uint32_t)
{
    // The factors are stored as they come and turned into a blend type by SoftwareBlendType at
    // each draw. Pairs it does not know are drawn as plain copies.
    m_sourceBlend = source;
    m_destBlend = dest;
}

} // namespace Engine::Graphics
