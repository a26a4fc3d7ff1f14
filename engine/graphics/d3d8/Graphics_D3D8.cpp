// The Direct3D 8 driver: the object, its window, device creation and checks, the self-test,
// destruction, frame begin with device-loss recovery and video-mode changes.
#include "engine/graphics/d3d8/Graphics_D3D8.h"

#include <algorithm>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/DirectXLoader.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Messages.h"

namespace Engine::Graphics {

using namespace Platform;

namespace {

// Owns the Direct3D 8 object, the device and their window, and carries them from creation through
// frames to destruction. Init loads the library, Create opens the window and builds the device,
// and Destroy takes both down before Done unloads the library. In between, gBeginScene tests the
// device each frame and resets it when a loss allows. That reset and ChangeVideoMode share one
// pattern: release device objects, reset with m_presentParameters, then rebuild through
// RebuildAfterReset. The time lost to either is taken out of the engine clock.
const char16_t kWindowClassName[] = u"Direct3D8 Rendering Class";

const char* DriverErrorName(HRESULT result) { return CDirectXDrivers::GetErrorName(result); }

// The program-wide time at which a frame first failed to begin (0 when no loss is pending).
int64_t g_lostSince = 0;

// The formats this driver probes, in order.
const D3DFORMAT kProbedFormats[] = {D3DFMT_DXT1,     D3DFMT_DXT2,     D3DFMT_DXT3,     D3DFMT_DXT4,
                                    D3DFMT_DXT5,     D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,
                                    D3DFMT_R8G8B8,   D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5};

// Clearing the pointer makes a second call harmless, so cleanup paths may overlap.
template <class T>
void SafeRelease(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}

} // namespace

// The loss time belongs to the whole program and not to one driver object, so it stays set after
// the driver is gone unless it is cleared.
int64_t CGraphics_D3D8::GetLostSince() { return g_lostSince; }
void CGraphics_D3D8::ClearLostSince() { g_lostSince = 0; }

// Translates a probed Direct3D format into the engine's description. Masks are given in the order
// red, green, blue, alpha, and an alpha mask of 0 means the format has none. A format not listed
// yields a default-constructed description.
CPixelFormat CGraphics_D3D8::PixelFormatOfD3D(D3DFORMAT format)
{
    CPixelFormat result;
    switch (format)
    {
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        result.kind = PIXEL_KIND_DXT;
        result.dxtVariant = format == D3DFMT_DXT1 ? 0 : format == D3DFMT_DXT2 ? 1 : format == D3DFMT_DXT3 ? 2
                                                    : format == D3DFMT_DXT4 ? 3 : 4;
        // DXT1 packs a block of 16 pixels into 8 bytes, which is 4 bits a pixel. The other
        // variants use 16 bytes a block, which is 8.
        result.bitsPerPixel = result.dxtVariant == 0 ? 4 : 8;
        return result;
    case D3DFMT_A4R4G4B4: return CPixelFormat::FromMasks(16, 0xF00, 0xF0, 0xF, 0xF000);
    case D3DFMT_A8R8G8B8: return CPixelFormat::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    case D3DFMT_X8R8G8B8: return CPixelFormat::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0);
    case D3DFMT_R8G8B8: return CPixelFormat::FromMasks(24, 0xFF0000, 0xFF00, 0xFF, 0);
    case D3DFMT_R5G6B5: return CPixelFormat::FromMasks(16, 0xF800, 0x7E0, 0x1F, 0);
    case D3DFMT_A1R5G5B5: return CPixelFormat::FromMasks(16, 0x7C00, 0x3E0, 0x1F, 0x8000);
    default: return result;
    }
}

// ---- Object ----

CGraphics* CreateGraphics_D3D8(CWindowRecord* windowRecord) { return new CGraphics_D3D8(windowRecord); }

// The default target exists from the start but stays empty: CreateDirect3D attaches it to the
// device's surfaces through CreateDefault. Until another is chosen, it is also the current target.
CGraphics_D3D8::CGraphics_D3D8(CWindowRecord* windowRecord) : CGraphics(windowRecord)
{
    m_defaultTarget = new CRenderTarget_D3D8(this);
    m_currentTarget = m_defaultTarget;
    m_clearColor = SColor4{};
}

CGraphics_D3D8::~CGraphics_D3D8()
{
    // A device that was never destroyed still gives its platform objects back.
    if (m_device || m_d3d)
    {
        // Device objects go before the device, whose memory they use, and the library is unloaded
        // last, because each Release runs code inside it.
        m_deviceObjects.ReleaseAll();
        ReleaseDeviceResources();
    }
    m_currentTarget.Reset();
    m_defaultTarget.Reset();
    if (m_libraryLoaded)
        Done();
}

bool CGraphics_D3D8::Init()
{
    if (!CDirectXDrivers::LoadD3D8())
        return false;
    m_libraryLoaded = true;
    return true;
}

// The flag makes repeated calls harmless, so the destructor and an explicit call unload the
// library once for each successful Init.
void CGraphics_D3D8::Done()
{
    if (!m_libraryLoaded)
        return;
    m_libraryLoaded = false;
    CDirectXDrivers::D3D8Done();
}

// Static procedure for the window class, which finds the driver through the window. Messages that
// arrive while no driver is attached go to the system's default handling.
LResult CGraphics_D3D8::WindowProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    auto* driver = static_cast<CGraphics_D3D8*>(CGraphics::FromWindow(window));
    switch (message)
    {
    case WM_CREATE:
        // The creation data is already the window's user data.
        break;
    case WM_DESTROY: {
        CLog& log = CLog::Get();
        log.BeginSection("CGraphics_D3D8::WM_DESTROY()");
        log.EndSection();
        break;
    }
    case WM_PAINT:
        if (driver)
        {
            // While the application's window is inactive, a paint request shows the frame again
            // through gFlipBuffers.
            IGraphicsApplication* app = driver->GetApplication();
            if (app && !app->m_windowActive)
                driver->gFlipBuffers();
        }
        break;
    default:
        break;
    }
    if (!driver)
        return DefWindowProcW(window, message, wParam, lParam);
    return driver->WindowProc(window, message, wParam, lParam);
}

void CGraphics_D3D8::SetCursor(bool show, bool, int32_t kind, bool)
{
    ApplySystemCursor(show, kind, true);
}

// Opens the window, builds the device and tells the application. A false return can leave the
// window open, since only the device is cleaned up on that path, and an exception from device
// creation passes through to the caller.
bool CGraphics_D3D8::Create(const CString& title, const CVideoMode* mode)
{
    CLog& log = CLog::Get();
    if (!m_windowRecord)
        return false;

    // The mode has to be set before the window opens and the device is made, as both work from
    // m_currentMode. A null mode keeps the current one.
    if (mode)
        SetCurrentMode(*mode);
    if (!OpenDeviceWindow(kWindowClassName, &WindowProcedure, title, "CGraphics_D3D8"))
        return false;

    log.BeginSection("Initializing Direct3D8");
    bool created = false;
    try
    {
        created = CreateDirect3D();
    }
    catch (...)
    {
        // The log section is closed on the way out, so that later lines are not nested under it.
        log.EndSection();
        throw;
    }
    log.EndSection();
    m_created = created ? 1 : 0;
    // Attached even when device creation failed, so messages for the open window still reach this
    // driver.
    SetWindowUserData(m_windowRecord->window, this);

    if (created)
    {
        log.BeginSection("CApplication::OnGraphicsCreate()");
        // Called only now, when the device, its states and the default target are ready for the
        // application to create resources.
        if (m_windowRecord->application)
            m_windowRecord->application->OnGraphicsCreate();
        log.EndSection();
        UpdateCursor();
        // A fullscreen window is made without the visible style: it shows only now.
        ShowWindow(m_windowRecord->window, SW_SHOWNORMAL);
        UpdateWindow(m_windowRecord->window);
    }
    return created;
}

// Creates the Direct3D object and the device, then checks and prepares them. Ordinary refusals
// return false after releasing what was made, while the quad buffer and the default target report
// failure by exception.
bool CGraphics_D3D8::CreateDirect3D()
{
    CLog& log = CLog::Get();
    log.Write("CGraphics_D3D8::Direct3DCreate8() : ");
    PFN_Direct3DCreate8 create = CDirectXDrivers::m_pDirect3DCreate8;
    m_d3d = create ? create(D3D_SDK_VERSION) : nullptr;
    log.WriteRawLine("%s", m_d3d ? "OK" : "FAILED");
    if (!m_d3d)
        return false;

    // FillPresentParameters takes the windowed back buffer format from this desktop mode, so it
    // has to be read first.
    m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &m_d3dDesktopMode);

    D3DCAPS8 caps;
    if (SUCCEEDED(m_d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)))
    {
        log.BeginSection("Device Caps");
        log.WriteLine("DevCaps : 0x%08x", caps.DevCaps);
        log.WriteLine("RasterCaps : 0x%08x", caps.RasterCaps);
        log.WriteLine("MaxTextureWidth : %d", int(caps.MaxTextureWidth));
        log.WriteLine("MaxTextureHeight : %d", int(caps.MaxTextureHeight));
        log.WriteLine("MaxTextureRepeat : %d", int(caps.MaxTextureRepeat));
        log.EndSection();
        // An adapter that cannot render in a window forces fullscreen. The mode and the window
        // style are corrected before the present parameters are derived and the device is created,
        // as both depend on them.
        m_currentMode.forceFullscreen = (caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED) ? 0 : 1;
        if (m_currentMode.forceFullscreen && !m_currentMode.fullscreen)
        {
            AdjustVideoMode(m_currentMode);
            ApplyWindowStyle(m_currentMode, m_windowRecord->window);
        }
    }

    FillPresentParameters();

    HRESULT result = m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_windowRecord->window,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_presentParameters, &m_device);
    if (FAILED(result))
    {
        log.WriteLine("CGraphics_D3D8::CreateDevice() : [HARDWARE_VERTEXPROCESSING] : %s", DriverErrorName(result));
        // Adapters without hardware vertex processing refuse the first attempt, so the same
        // parameters are tried again with vertices processed by the CPU.
        result = m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_windowRecord->window,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_presentParameters, &m_device);
    }
    log.WriteLine("CGraphics_D3D8::CreateDevice() : %s", DriverErrorName(result));
    if (FAILED(result) || !m_device)
    {
        m_device = nullptr;
        SafeRelease(m_d3d);
        return false;
    }

    MeasureVideoMemory();
    LogDeviceInfo();
    ProbeTextureFormats();

    if (m_driverCheck && !CheckDriver())
    {
        ReleaseDeviceResources();
        return false;
    }

    // A capacity of 0 makes ResizeQuadIndexBuffer compute it afresh for the new device.
    m_quadCapacity = 0;
    ResizeQuadIndexBuffer();
    SetDefaultStates();
    if (!TestD3D())
    {
        ReleaseDeviceResources();
        return false;
    }
    // Comes last because the default target takes references to the device's surfaces, which the
    // failure paths above would otherwise have to give back.
    m_defaultTarget->CreateDefault();
    return true;
}

// Derives the whole parameter block from m_currentMode, so it must run again after each change of
// mode and before the device is created or reset. ResetDevice reuses the stored result.
void CGraphics_D3D8::FillPresentParameters()
{
    D3DPRESENT_PARAMETERS p;
    const CVideoMode& mode = m_currentMode;
    IGraphicsApplication* app = GetApplication();
    const int32_t orientation = app ? app->m_screenOrientation : 0;
    // A display size that is not set falls back to the mode's size. The pair then goes through the
    // rotation for the screen orientation, so the back buffer may have width and height exchanged.
    const int32_t displayWidth = mode.displayWidth > 0 ? mode.displayWidth : mode.width;
    const int32_t displayHeight = mode.displayHeight > 0 ? mode.displayHeight : mode.height;
    SSize size = RotateSize90(orientation, displayWidth, displayHeight);
    p.BackBufferWidth = UINT(size.width);
    p.BackBufferHeight = UINT(size.height);
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = mode.fullscreen ? 0 : 1;
    // A windowed back buffer takes the desktop's format. In fullscreen, 16 colour bits without
    // alpha give R5G6B5, while 24 colour bits, or 16 with alpha bits, give X8R8G8B8.
    if (!mode.fullscreen)
        p.BackBufferFormat = m_d3dDesktopMode.Format;
    else if (mode.alphaBits > 0)
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
    else
        p.BackBufferFormat = mode.colorBits <= 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = (mode.depthBits > 0 || mode.stencilBits > 0) ? 1 : 0;
    // Stencil decides first: 16 depth bits with 8 stencil bits give D24S8, not D16. With neither
    // depth nor stencil the format is still filled in, but Direct3D ignores it because the
    // automatic buffer is off.
    if (mode.stencilBits > 0)
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
    else if (mode.depthBits == 16)
        p.AutoDepthStencilFormat = D3DFMT_D16;
    else
        p.AutoDepthStencilFormat = D3DFMT_D24X8;
    // Direct3D 8 accepts only the default interval, 0, for a windowed device, so immediate
    // presentation is asked for in fullscreen alone.
    p.FullScreen_PresentationInterval = (mode.fullscreen && !mode.vsync) ? D3DPRESENT_INTERVAL_IMMEDIATE : 0;
    m_presentParameters = p;
}

// Direct3D 8 cannot report total video memory, so DirectDraw is loaded just for this question and
// unloaded again. When a step fails, nothing is stored and creation goes on.
void CGraphics_D3D8::MeasureVideoMemory()
{
    CLog& log = CLog::Get();
    log.BeginSection("Video memory determination");
    if (CDirectXDrivers::LoadDDraw())
    {
        IUnknown* object = nullptr;
        if (CDirectXDrivers::m_pDirectDrawCreateEx &&
            SUCCEEDED(CDirectXDrivers::m_pDirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&object),
                                                             IID_IDirectDraw7, nullptr)) &&
            object)
        {
            auto* directDraw = static_cast<IDirectDraw7*>(object);
            DDSCAPS2 caps;
            caps.dwCaps = DDSCAPS_LOCALVIDMEM;
            uint32_t total = 0;
            uint32_t free = 0;
            if (SUCCEEDED(directDraw->GetAvailableVidMem(&caps, &total, &free)))
            {
                StoreVideoMemory(total, free);
                log.WriteLine("Total Video Memory (local) : %d", int32_t(total));
                log.WriteLine("Free Video Memory (local) : %d", int32_t(free));
            }
            directDraw->Release();
        }
        CDirectXDrivers::DDDone();
    }
    log.EndSection();
}

void CGraphics_D3D8::LogDeviceInfo()
{
    CLog& log = CLog::Get();
    log.BeginSection("Device Info");
    D3DADAPTER_IDENTIFIER8 id;
    if (SUCCEEDED(m_d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DENUM_NO_WHQL_LEVEL, &id)))
    {
        // The last byte of each text is set to zero before logging, so a driver that fills the
        // whole array cannot make the log read past its end.
        id.Description[sizeof id.Description - 1] = 0;
        id.Driver[sizeof id.Driver - 1] = 0;
        log.BeginSection("Adapter Identifier");
        log.WriteLine("Description : %s", id.Description);
        log.WriteLine("VendorId : 0x%08x", id.VendorId);
        log.WriteLine("Driver : %s", id.Driver);
        log.WriteLine("DriverVersion : 0x%08x%08x", id.DriverVersionHighPart, id.DriverVersionLowPart);
        log.WriteLine("Revision : %d", int(id.Revision));
        log.WriteLine("DeviceId : 0x%08x", id.DeviceId);
        log.WriteLine("DeviceIdentifier : 0x%08x", id.DeviceIdentifier.data1);
        log.WriteLine("SubSysId : 0x%08x", id.SubSysId);
        log.WriteLine("WHQLLevel : %d", int(id.WHQLLevel));
        log.EndSection();
    }
    // Needs a live device, unlike the adapter details above, which come from the Direct3D object.
    // That is why this runs after CreateDevice.
    log.WriteLine("Available Texture Memory : %d", int32_t(m_device->GetAvailableTextureMem()));
    log.EndSection();
}

// Keeps the formats the adapter can use for textures, in the order of the probe list. Support is
// asked for together with the back buffer format, so the present parameters must be filled in. The
// stored driver code is the D3DFORMAT value that texture creation casts back.
void CGraphics_D3D8::ProbeTextureFormats()
{
    m_textureFormats.clear();
    for (D3DFORMAT format : kProbedFormats)
    {
        if (SUCCEEDED(m_d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                               m_presentParameters.BackBufferFormat, 0, D3DRTYPE_TEXTURE, format)))
            m_textureFormats.push_back(new CTextureFormat(PixelFormatOfD3D(format), int32_t(format)));
    }
    LogTextureFormats();
}

// Runs the memory, blending and texture format checks. The first missing capability throws with
// its own message, inside the callback given to RunDriverCheck. If the caps cannot be read, the
// table is skipped and the format check still runs.
bool CGraphics_D3D8::CheckDriver()
{
    return RunDriverCheck("CGraphics_D3D8::CheckDriver", [this] {
        CheckFreeVideoMemory();
        D3DCAPS8 caps;
        if (m_device && SUCCEEDED(m_device->GetDeviceCaps(&caps)))
        {
            struct SCheck
            {
                DWORD caps;
                DWORD bit;
                const char* message;
            } checks[] = {
                {caps.SrcBlendCaps, D3DPBLENDCAPS_ZERO, "Checking for SrcBlendCaps : ZERO : FAILED"},
                {caps.SrcBlendCaps, D3DPBLENDCAPS_ONE, "Checking for SrcBlendCaps : ONE : FAILED"},
                {caps.SrcBlendCaps, D3DPBLENDCAPS_SRCALPHA, "Checking for SrcBlendCaps : SRCALPHA : FAILED"},
                {caps.DestBlendCaps, D3DPBLENDCAPS_ZERO, "Checking for DestBlendCaps : ZERO : FAILED"},
                {caps.DestBlendCaps, D3DPBLENDCAPS_ONE, "Checking for DestBlendCaps : ONE : FAILED"},
                {caps.DestBlendCaps, D3DPBLENDCAPS_INVSRCALPHA, "Checking for DestBlendCaps : INVSRCALPHA : FAILED"},
                {caps.TextureOpCaps, D3DTEXOPCAPS_MODULATE, "Checking for TextureOpCaps : MODULATE : FAILED"},
            };
            for (const SCheck& check : checks)
                if (!(check.caps & check.bit))
                    throw CException(CString(check.message));
        }
        CheckTextureFormats();
    });
}

bool CGraphics_D3D8::TestD3D() { return RunSelfTest("CGraphics_D3D8::TestD3D()", "TestD3D()"); }

void CGraphics_D3D8::ReleaseQuadIndexBuffer() { SafeRelease(m_quadIndexBuffer); }

// Provides one shared index buffer that draws quads as triangle pairs. It does nothing while a
// large enough buffer exists. After a reset the capacity is still known but the buffer is gone, so
// it is created again at the same size.
void CGraphics_D3D8::ResizeQuadIndexBuffer()
{
    if (m_quadCapacity >= kQuadCapacity && m_quadIndexBuffer)
        return;
    if (m_quadCapacity < kQuadCapacity)
    {
        if (m_quadCapacity <= 0)
            m_quadCapacity = 1;
        // Doubling from 1 ends at the first power of two that reaches kQuadCapacity: a need of
        // 1000 would give 1024.
        while (m_quadCapacity < kQuadCapacity)
            m_quadCapacity *= 2;
    }
    ReleaseQuadIndexBuffer();
    IDirect3DIndexBuffer8* buffer = nullptr;
    // Each quad takes 12 bytes, six indices of two bytes. The default pool means that this buffer
    // must be released before each device reset.
    if (!m_device || FAILED(m_device->CreateIndexBuffer(UINT(m_quadCapacity) * 12, D3DUSAGE_WRITEONLY,
                                                        D3DFMT_INDEX16, D3DPOOL_DEFAULT, &buffer)) ||
        !buffer)
        throw CException(CString("CGraphics_D3D8::ResizeQuadIndexBuffer() : FAILED"));
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, UINT(m_quadCapacity) * 12, &data, 0)) || !data)
    {
        buffer->Release();
        throw CException(CString("CGraphics_D3D8::ResizeQuadIndexBuffer() : Lock(...) : FAILED"));
    }
    auto* indices = reinterpret_cast<uint16_t*>(data);
    for (int32_t i = 0; i < m_quadCapacity; ++i)
    {
        // Four vertices belong to each quad, so quad 1 starts at vertex 4 and gets the indices 4,
        // 6, 7 and 4, 5, 6. A 16-bit index reaches vertex 65535, which limits the capacity to
        // 16384 quads before the base wraps.
        const uint16_t base = uint16_t(i * 4);
        uint16_t* q = indices + size_t(i) * 6;
        q[0] = base;
        q[1] = uint16_t(base + 2);
        q[2] = uint16_t(base + 3);
        q[3] = base;
        q[4] = uint16_t(base + 1);
        q[5] = uint16_t(base + 2);
    }
    buffer->Unlock();
    m_quadIndexBuffer = buffer;
}

// The default target and the quad buffer hold device resources, so they go first, then the device,
// then the Direct3D object that made it. The logged counts show whether references are left over.
// Repeated calls find null pointers and do nothing.
void CGraphics_D3D8::ReleaseDeviceResources()
{
    CLog& log = CLog::Get();
    if (m_defaultTarget)
        m_defaultTarget->FullRelease();
    ReleaseQuadIndexBuffer();
    if (m_device)
    {
        log.WriteLine("m_pd3dDevice->Release() : %d", int(m_device->Release()));
        m_device = nullptr;
    }
    if (m_d3d)
    {
        log.WriteLine("m_pd3d->Release() : %d", int(m_d3d->Release()));
        m_d3d = nullptr;
    }
}

// Takes down the device and the window, while the library stays loaded until Done. Clearing
// m_windowRecord at the end makes a second call return at once.
void CGraphics_D3D8::Destroy()
{
    if (!m_windowRecord || !m_windowRecord->window)
        return;
    CLog& log = CLog::Get();
    log.BeginSection("CGraphics_D3D8::Destroy()");
    if (m_created)
    {
        log.BeginSection("CApplication::OnGraphicsDestroy()");
        // The application hears of it while the device still exists, so it can release its own
        // resources properly. It is told only if creation had succeeded.
        if (m_windowRecord->application)
            m_windowRecord->application->OnGraphicsDestroy();
        log.EndSection();
    }
    m_deviceObjects.ReleaseAll();
    ReleaseQuadIndexBuffer();
    // The render states are detached from the tracker before it is deleted, or they would keep a
    // dangling pointer.
    m_renderStates.SetTracker(nullptr);
    m_dirtyTracker.reset();
    ReleaseDeviceResources();
    m_created = 0;
    log.EndSection();
    // The driver is detached before the window goes, so messages sent during DestroyWindow do not
    // reach it through the user data.
    SetWindowUserData(m_windowRecord->window, nullptr);
    DestroyWindow(m_windowRecord->window);
    m_windowRecord->window = 0;
    m_windowRecord = nullptr;
}

// ---- Frames, loss and reset ----

bool CGraphics_D3D8::gBeginScene()
{
    // Taken before the device is tested, so that a loss is counted from the start of the frame
    // that first failed.
    const int64_t entry = CEngineClock::Now();
    HRESULT result = E_FAIL;
    if (m_device)
    {
        const HRESULT level = m_device->TestCooperativeLevel();
        if (level == D3D_OK)
            result = m_device->BeginScene();
        else if (level == D3DERR_DEVICELOST)
            result = level;
        else if (level == D3DERR_DEVICENOTRESET)
        {
            ResetDevice();
            result = m_device->BeginScene();
        }
        else
            result = m_device->BeginScene();
    }
    if (result == D3D_OK)
    {
        if (g_lostSince != 0)
        {
            // The clock's start is moved by the length of the loss: failing first at 1000 and
            // succeeding at 4500 passes on 3500, so animations and timers do not jump ahead.
            if (CEngineClock::IsRunning())
                CEngineClock::MoveStart(CEngineClock::Now() - g_lostSince);
            g_lostSince = 0;
        }
        return true;
    }
    // Only the first failure is recorded, so repeated failures do not shorten the measured loss. A
    // clock reading of 0 is stored as 1, because 0 means that no loss is pending.
    if (g_lostSince == 0)
        g_lostSince = entry != 0 ? entry : 1;
    return false;
}

// Throws when the reset is refused, so returning means that the device is usable and its objects
// have been restored.
void CGraphics_D3D8::ResetDevice()
{
    const int64_t start = CEngineClock::Now();
    m_deviceObjects.ReleaseAll();
    ReleaseQuadIndexBuffer();
    if (!m_currentMode.fullscreen)
    {
        // The desktop's format may have changed while the device was lost, and a windowed back
        // buffer follows it. The list of video modes is read again for the same reason.
        m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &m_d3dDesktopMode);
        m_presentParameters.BackBufferFormat = m_d3dDesktopMode.Format;
        m_videoModes.clear();
        EnumVideoModes();
    }
    const HRESULT result = m_device->Reset(&m_presentParameters);
    if (FAILED(result))
        throw CException("CGraphics_D3D8::gBeginScene() : Reset(...) : FAILED : %s", DriverErrorName(result));
    RebuildAfterReset(true);
    if (CEngineClock::IsRunning())
        CEngineClock::MoveStart(CEngineClock::Now() - start);
}

// Brings the driver back after a successful Reset. Device objects are restored in two passes, with
// the quad buffer, the render states and the sprite textures in between.
void CGraphics_D3D8::RebuildAfterReset(bool fromBeginScene)
{
    if (fromBeginScene)
    {
        UpdateCursor();
        m_fullscreenFlip = m_currentMode.fullscreen;
    }
    if (m_dirtyTracker)
        m_dirtyTracker->Reset();
    m_sceneEnded = 0;
    m_deviceObjects.RestoreAll(true);
    ResizeQuadIndexBuffer();
    // Reset returns the device to its default states, so remembered values no longer hold. Without
    // forgetting them first, SetDefaultStates could skip a state that seems to be set already.
    m_renderStates.ForgetApplied();
    SetDefaultStates();
    // Sprite textures whose pixels were freed after upload are decoded and uploaded again
    // here, so that the second pass finds them present.
    RestoreSpriteTextures();
    m_deviceObjects.RestoreAll(false);
}

// Returns true when the new mode is in force and false when the device went back to the previous
// one. If neither works it throws, with the device objects still released. The mode is passed by
// value because AdjustVideoMode may alter it.
bool CGraphics_D3D8::ChangeVideoMode(CVideoMode mode)
{
    CLog& log = CLog::Get();
    const bool wasWindowed = !m_currentMode.fullscreen;
    AdjustVideoMode(mode);
    const int64_t start = CEngineClock::Now();
    m_deviceObjects.ReleaseAll();
    ReleaseQuadIndexBuffer();

    // Saved before the new mode is set, as the fallback below needs it to restore the window and
    // the present parameters together.
    const CVideoMode previous = m_currentMode;
    SetCurrentMode(mode);
    if (m_windowRecord && m_windowRecord->window)
        ApplyWindowStyle(m_currentMode, m_windowRecord->window);
    FillPresentParameters();
    bool result = true;
    HRESULT hr = m_device ? m_device->Reset(&m_presentParameters) : E_FAIL;
    if (FAILED(hr))
    {
        log.WriteLine("CGraphics_D3D8::ChangeVideoMode(...) : Reset(...) : FAILED : %s : Trying to restore previous mode",
                      DriverErrorName(hr));
        SetCurrentMode(previous);
        result = false;
        if (m_windowRecord && m_windowRecord->window)
            ApplyWindowStyle(m_currentMode, m_windowRecord->window);
        FillPresentParameters();
        hr = m_device ? m_device->Reset(&m_presentParameters) : E_FAIL;
        if (FAILED(hr))
            throw CException("CGraphics_D3D8::ChangeVideoMode(...) : Reset(...) : FAILED : %s", DriverErrorName(hr));
    }
    // Applied again after the reset, for whichever mode won, since a change between fullscreen and
    // windowed can disturb the window's style.
    if (m_windowRecord && m_windowRecord->window)
        ApplyWindowStyle(m_currentMode, m_windowRecord->window);
    // Compares the mode before with the one now in force, so a failed switch that fell back leaves
    // the cursor alone.
    if (wasWindowed != !m_currentMode.fullscreen)
        UpdateCursor();
    m_fullscreenFlip = m_currentMode.fullscreen;
    // Runs after a fallback too, because the device objects were released before the first
    // attempt.
    RebuildAfterReset(false);
    if (CEngineClock::IsRunning())
        CEngineClock::MoveStart(CEngineClock::Now() - start);
    return result;
}

} // namespace Engine::Graphics
