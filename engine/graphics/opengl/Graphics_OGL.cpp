// The OpenGL driver: the object, its window, the pixel format and rendering context, the
// extension entry points, video memory and texture formats, the driver check and the
// self-test, fullscreen display modes and video-mode changes, and destruction.
#include "engine/graphics/opengl/Graphics_OGL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/DirectXLoader.h"
#include "platform/win32/Messages.h"

namespace Engine::Graphics {

using namespace Platform;

namespace {

const char16_t kWindowClassName[] = u"OpenGL Rendering Class";
const char kDriverName[] = "Engine::Graphics::CGraphics_OGL";

// The lowest OpenGL version the driver accepts.
constexpr int kRequiredMajor = 1;
// Version 1.2 is refused and 1.3 accepted. A higher major number passes whatever its minor is, so
// 2.0 is accepted too.
constexpr int kRequiredMinor = 3;

// The bits are an average per texel. A DXT1 block packs 16 texels into 8 bytes, 64 / 16 = 4, while
// DXT3 and DXT5 blocks take 16 bytes, giving 8. The channel masks keep their defaults, as block
// data has none.
constexpr CPixelFormat DxtFormat(int32_t variant, int32_t bits)
{
    CPixelFormat format;
    format.kind = PIXEL_KIND_DXT;
    format.dxtVariant = variant;
    format.bitsPerPixel = bits;
    return format;
}

// Rows are aggregate-initialised, so the member order here must match the table. It differs from
// the constructor of CTextureFormat_OGL, which takes the pixel type before the internal format.
struct SFormatRow
{
    CPixelFormat format;
    GLenum pixelFormat;
    // What OpenGL stores, which can differ from the layout supplied. The last row hands over four
    // bytes per pixel as GL_RGBA but stores GL_RGB, so its unused fourth byte is dropped.
    GLenum internalFormat;
    // Packed types name the components from the highest bits down, and the _REV types from the
    // lowest up. With GL_RGBA, red in 0xF000 therefore needs 4_4_4_4, and red in 0xF needs
    // 4_4_4_4_REV.
    GLenum pixelType;
};

// The texture formats, in the order of the driver's list (masks red, green, blue, alpha). The
// DXT rows are offered only with compressed textures.
const SFormatRow kFormatRows[] = {
    {CPixelFormat::FromMasks(16, 0xF800, 0x7E0, 0x1F, 0), GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {CPixelFormat::FromMasks(16, 0xF000, 0xF00, 0xF0, 0xF), GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {CPixelFormat::FromMasks(16, 0xF, 0xF0, 0xF00, 0xF000), GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {CPixelFormat::FromMasks(16, 0xF800, 0x7C0, 0x3E, 0x1), GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {DxtFormat(0, 4), GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGBA},
    {DxtFormat(2, 8), GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_RGBA},
    {DxtFormat(4, 8), GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA},
    {CPixelFormat::FromMasks(16, 0x1F, 0x7E0, 0xF800, 0), GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV},
    {CPixelFormat::FromMasks(16, 0x1F, 0x3E0, 0x7C00, 0x8000), GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {CPixelFormat::FromMasks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u), GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {CPixelFormat::FromMasks(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF), GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8},
    {CPixelFormat::FromMasks(32, 0xFF, 0xFF00, 0xFF0000, 0), GL_RGBA, GL_RGB, GL_UNSIGNED_BYTE},
};

bool Contains(const CString& text, const char* part) { return std::strstr(text.c_str(), part) != nullptr; }

// glGetString returns null when it fails, for instance without a current context. The string
// functions and %s formats that take these results need a real string.
const char* OrEmpty(const char* text) { return text ? text : ""; }

} // namespace

// Needs a current rendering context, because wglGetProcAddress resolves names for that context.
// Pointers of a group that is not advertised are left untouched, so the caller starts from a fresh
// SGLFunctions and later code can test a pointer for null.
void SGLFunctions::Load(const char* extensions)
{
    // A plain substring search in the extension list. A null list selects none of the optional
    // groups.
    auto has = [extensions](const char* name) { return extensions && std::strstr(extensions, name) != nullptr; };
// The member's own name is turned into the string to look up, so a member must be spelled exactly
// like the OpenGL entry point.
#define ORV_GL_RESOLVE(type, name) name = reinterpret_cast<type>(Wgl::wglGetProcAddress(#name));
    ORV_GL_ALWAYS(ORV_GL_RESOLVE)
    if (has("GL_ARB_texture_compression"))
    {
        ORV_GL_TEXTURE_COMPRESSION(ORV_GL_RESOLVE)
    }
    if (has("GL_EXT_framebuffer_object"))
    {
        ORV_GL_FRAMEBUFFER_OBJECT(ORV_GL_RESOLVE)
    }
    if (has("GL_EXT_draw_range_elements"))
    {
        ORV_GL_DRAW_RANGE_ELEMENTS(ORV_GL_RESOLVE)
    }
    if (has("GL_ARB_fragment_program"))
    {
        ORV_GL_FRAGMENT_PROGRAM(ORV_GL_RESOLVE)
    }
    if (has("GL_ARB_vertex_buffer_object"))
    {
        ORV_GL_VERTEX_BUFFER_OBJECT(ORV_GL_RESOLVE)
    }
#undef ORV_GL_RESOLVE
    wglCreateDisplayColorTableExt = Wgl::wglGetProcAddress("wglCreateDisplayColorTableExt");
    wglLoadDisplayColorTableExt = Wgl::wglGetProcAddress("wglLoadDisplayColorTableExt");
    wglBindDisplayColorTableExt = Wgl::wglGetProcAddress("wglBindDisplayColorTableExt");
    wglDestroyDisplayColorTableExt = Wgl::wglGetProcAddress("wglDestroyDisplayColorTableExt");
    // The swap-interval pointers are looked up without an extension test. They are null where the
    // driver lacks them, which SetSwapInterval checks.
    wglSwapIntervalEXT = reinterpret_cast<Wgl::PFNWGLSWAPINTERVALEXTPROC>(Wgl::wglGetProcAddress("wglSwapIntervalEXT"));
    wglGetSwapIntervalEXT =
        reinterpret_cast<Wgl::PFNWGLGETSWAPINTERVALEXTPROC>(Wgl::wglGetProcAddress("wglGetSwapIntervalEXT"));
}

// ---- Object ----

CGraphics* CreateGraphics_OGL(CWindowRecord* windowRecord) { return new CGraphics_OGL(windowRecord); }

CGraphics_OGL::CGraphics_OGL(CWindowRecord* windowRecord) : CGraphics(windowRecord)
{
    // The window's target exists for the driver's whole life. FinishCreation and ReleaseContext
    // use it without a null check.
    m_defaultTarget = new CRenderTarget_OGL(this);
    m_currentTarget = m_defaultTarget;
    m_clearColor = SColor4{};
    m_viewMatrix = Geometry::CMatrix34();
    m_worldMatrix = Geometry::CMatrix34();
}

CGraphics_OGL::~CGraphics_OGL()
{
    // A driver that was never destroyed still gives its context back.
    if (m_context)
    {
        // Objects go while their context still exists. ReleaseContext does this itself when
        // m_created is set, but a context can also be left with that flag clear.
        m_deviceObjects.ReleaseAll();
        ReleaseContext();
    }
    // The targets are dropped last because ReleaseContext still calls the default target.
    m_currentTarget.Reset();
    m_defaultTarget.Reset();
}

LResult CGraphics_OGL::WindowProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    // Messages can arrive for a window that has no driver attached, and those get the system's
    // default handling.
    auto* driver = static_cast<CGraphics_OGL*>(CGraphics::FromWindow(window));
    if (!driver)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message)
    {
    case WM_CREATE:
        // The creation data is already the window's user data.
        break;
    case WM_DESTROY:
        // DestroyWindow sends this message before it returns, so callers of DestroyWindow can rely
        // on the context being gone afterwards. The window handle is still valid here, as
        // releasing the device context requires.
        driver->ReleaseContext();
        break;
    case WM_PAINT:
    {
        IGraphicsApplication* app = driver->GetApplication();
        // An inactive application gets its last picture presented again when the window is
        // uncovered. The message then still goes on to the common handler.
        if (app && !app->m_windowActive)
            driver->gFlipBuffers();
        break;
    }
    case WM_ACTIVATEAPP:
        // Activation messages also arrive while the window is being opened, before m_created is
        // set and before a fullscreen mode has been chosen.
        if (driver->m_created && driver->m_currentMode.fullscreen)
        {
            if (wParam == 0)
            {
                // Switching away gives the desktop its own mode back.
                const LResult result = driver->WindowProc(window, message, wParam, lParam);
                // The common handler has already run for this message, so this path returns its
                // result directly instead of falling through and running it twice.
                ShowWindow(window, SW_SHOWMINIMIZED);
                ChangeDisplaySettingsA(nullptr, 0);
                return result;
            }
            // Coming back sets the mode that SwitchDisplay last stored. A failure is logged and
            // the window is shown all the same.
            if (ChangeDisplaySettingsA(&driver->m_fullscreenMode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
                CLog::Get().WriteLine("%s::WindowProc()::ChangeDisplaySettings(...) : FAILED", kDriverName);
            ShowWindow(window, SW_SHOWNORMAL);
        }
        break;
    default:
        break;
    }
    return driver->WindowProc(window, message, wParam, lParam);
}

void CGraphics_OGL::SetCursor(bool show, bool, int32_t kind, bool) { ApplySystemCursor(show, kind, false); }

// ---- Creation ----

bool CGraphics_OGL::Create(const CString& title, const CVideoMode* mode)
{
    // Destroy and AbandonCreation both clear the record, so after either of them this driver
    // object cannot be created again.
    if (!m_windowRecord)
        return false;
    if (mode)
        SetCurrentMode(*mode);
    m_currentMode.forceFullscreen = 0;
    m_currentMode.forceWindowed = 0;
    if (!OpenDeviceWindow(kWindowClassName, &WindowProcedure, title, kDriverName))
        return false;

    CLog& log = CLog::Get();
    log.BeginSection("Engine::Graphics::CGraphics_OGL::Create()");
    try
    {
        // An exception from the creation steps must still close the log section, or later log
        // lines would stay nested in it. It is then passed on to the caller.
        CreateContext();
    }
    catch (...)
    {
        log.EndSection();
        throw;
    }
    log.EndSection();
    // AbandonCreation reports failure through this line: it clears the record, so the first test
    // already gives false.
    return m_windowRecord && m_windowRecord->window && m_created;
}

void CGraphics_OGL::CreateContext()
{
    CLog& log = CLog::Get();
    m_dc = Wgl::GetDC(m_windowRecord->window);
    log.WriteLine("GetDC() : 0x%08x", uint32_t(reinterpret_cast<uintptr_t>(m_dc)));
    if (IGraphicsApplication* app = GetApplication())
        app->OnGraphicsWindowCreated();

    // The order matters: Windows needs a pixel format on the device context before
    // wglCreateContext can succeed.
    if (SetupPixelFormat() && MakeRenderingContext())
    {
        // Set as soon as the context is current. The checks below may still fail, and
        // AbandonCreation then clears it again.
        m_created = 1;
        log.BeginSection("OpenGL Driver Info");
        LoadExtensions();
        LogDriverInfo();
        log.EndSection();
    }
    if (!m_created)
        return;
    // The software renderer is refused only when the mode asks for hardware acceleration;
    // otherwise creation goes on with it.
    if (m_currentMode.hardwareAcceleration && !HasHardwareAcceleration())
    {
        log.WriteLine("Hardware Acceleration Not Found");
        AbandonCreation();
        return;
    }
    // Must follow LoadExtensions, which decides whether the DXT rows enter the format list.
    MeasureVideoMemoryAndFormats();
    // The driver check can be switched off through m_driverCheck, but the self-test runs either
    // way.
    if ((m_driverCheck && !CheckDriver()) || !TestGL())
    {
        AbandonCreation();
        return;
    }
    FinishCreation();
}

bool CGraphics_OGL::SetupPixelFormat()
{
    CLog& log = CLog::Get();
    log.BeginSection("Engine::Graphics::CGraphics_OGL::SetupPixelFormat");
    Wgl::PIXELFORMATDESCRIPTOR pfd;
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = Wgl::PFD_DRAW_TO_WINDOW | Wgl::PFD_SUPPORT_OPENGL | Wgl::PFD_DOUBLEBUFFER;
    pfd.iPixelType = Wgl::PFD_TYPE_RGBA;
    // Any colour depth other than 16 asks for 32 bits. Depth 0 asks for no depth buffer, 16 for 16
    // bits and any other value for 24.
    pfd.cColorBits = m_currentMode.colorBits == 16 ? 16 : 32;
    pfd.cDepthBits = m_currentMode.depthBits == 0 ? 0 : m_currentMode.depthBits == 16 ? 16 : 24;
    // The field is one byte wide. Without the clamp a value of 256 would wrap round to 0.
    pfd.cStencilBits = uint8_t(std::clamp(m_currentMode.stencilBits, 0, 255));
    pfd.iLayerType = Wgl::PFD_MAIN_PLANE;

    log.BeginSection("PIXELFORMATDESCRIPTOR");
    log.WriteLine("nSize        = %d", int(pfd.nSize));
    log.WriteLine("nVersion     = %d", int(pfd.nVersion));
    log.WriteLine("dwFlags      = %d", int(pfd.dwFlags));
    log.WriteLine("iPixelType   = %d", int(pfd.iPixelType));
    log.WriteLine("cColorBits   = %d", int(pfd.cColorBits));
    log.WriteLine("cDepthBits   = %d", int(pfd.cDepthBits));
    log.WriteLine("cAccumBits   = %d", int(pfd.cAccumBits));
    log.WriteLine("cStencilBits = %d", int(pfd.cStencilBits));
    log.EndSection();

    // Windows returns the closest format it has, not necessarily an exact match, and 0 on failure.
    const int32_t format = Wgl::ChoosePixelFormat(m_dc, &pfd);
    log.WriteLine("ChoosePixelFormat() : %d", format);
    bool ok = false;
    if (format != 0)
    {
        // Overwrites the request with the properties of the chosen format, so the values logged
        // above are what was asked for, not what was obtained.
        Wgl::DescribePixelFormat(m_dc, format, sizeof pfd, &pfd);
        ok = Wgl::SetPixelFormat(m_dc, format, &pfd);
        log.WriteLine("SetPixelFormat() : %s", ok ? "OK" : "FAILED");
    }
    log.EndSection();
    return ok;
}

bool CGraphics_OGL::MakeRenderingContext()
{
    CLog& log = CLog::Get();
    log.Write("wglCreateContext(...) : ");
    m_context = Wgl::wglCreateContext(m_dc);
    log.WriteRawLine("%s", m_context ? "OK" : "FAILED");
    if (!m_context)
        return false;
    log.Write("wglMakeCurrent(...) : ");
    const bool current = Wgl::wglMakeCurrent(m_dc, m_context);
    log.WriteRawLine("%s", current ? "OK" : "FAILED");
    if (!current)
    {
        // A context that cannot be made current is deleted at once, so a non-null m_context after
        // this method means a usable, current context.
        Wgl::wglDeleteContext(m_context);
        m_context = nullptr;
    }
    return current;
}

void CGraphics_OGL::LoadExtensions()
{
    m_extensions = CString(OrEmpty(Wgl::GetGLString(GL_EXTENSIONS)));
    // Clears pointers from an earlier context first, since Load leaves the groups it skips as they
    // are.
    m_gl = SGLFunctions();
    m_gl.Load(m_extensions.c_str());
    // The upload entry point and the S3TC formats come from separate extensions, and DXT textures
    // need both.
    m_compressedTextures = m_gl.glCompressedTexImage2DARB != nullptr &&
                           Contains(m_extensions, "GL_ARB_texture_compression") &&
                           Contains(m_extensions, "GL_EXT_texture_compression_s3tc");
    // A new context starts from OpenGL's defaults: nothing of the shadow is known yet.
    for (SUnitShadow& unit : m_units)
        unit = SUnitShadow();
    for (SArrayShadow& array : m_arrays)
        array = SArrayShadow();
    m_activeUnit = 0;
    m_clientUnit = 0;
    m_colorIsWhite = false;
    m_boundFramebuffer = 0;
}

void CGraphics_OGL::LogDriverInfo()
{
    CLog& log = CLog::Get();
    log.WriteLine("GL_VENDOR : %s", OrEmpty(Wgl::GetGLString(GL_VENDOR)));
    log.WriteLine("GL_VERSION : %s", OrEmpty(Wgl::GetGLString(GL_VERSION)));
    log.WriteLine("GL_RENDERER : %s", OrEmpty(Wgl::GetGLString(GL_RENDERER)));
    log.WriteLine("GL_EXTENSIONS : %s", m_extensions.c_str());
}

bool CGraphics_OGL::HasHardwareAcceleration()
{
    // The system's own software renderer names itself so.
    return std::strcmp(OrEmpty(Wgl::GetGLString(GL_RENDERER)), "GDI Generic") != 0;
}

void CGraphics_OGL::MeasureVideoMemoryAndFormats()
{
    CLog& log = CLog::Get();
    log.BeginSection("Video memory determination");
    uint32_t total = 0;
    uint32_t free = 0;
    // When the query fails, nothing is stored and the earlier memory figures stay as they were.
    if (CDirectXDrivers::GetLocalVideoMemory(&total, &free))
        StoreVideoMemory(total, free);
    BuildTextureFormats();
    LogTextureFormats();
    SetInitialState();
    log.EndSection();
}

void CGraphics_OGL::BuildTextureFormats()
{
    // Emptied first so that building the list again does not duplicate rows. The table has 12
    // rows, and 9 remain without compressed textures.
    m_textureFormats.clear();
    for (const SFormatRow& row : kFormatRows)
    {
        if (row.format.kind == PIXEL_KIND_DXT && !m_compressedTextures)
            continue;
        m_textureFormats.push_back(new CTextureFormat_OGL(row.format, row.pixelFormat, row.pixelType, row.internalFormat));
    }
}

// Used at creation and after a mode change. m_frontFace is set together with glFrontFace so that
// GetFrontFace agrees with OpenGL.
void CGraphics_OGL::SetInitialState()
{
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glFrontFace(GL_CCW);
    m_frontFace = GL_CCW;
}

bool CGraphics_OGL::CheckDriver()
{
    return RunDriverCheck("CGraphics_OGL::CheckDriver", [this] {
        CheckFreeVideoMemory();
        CheckTextureFormats();
        // A version that does not start with two numbers is taken as good enough.
        const char* version = OrEmpty(Wgl::GetGLString(GL_VERSION));
        // The numbers are compared as a pair: "1.2.1" reads as 1 and 2 and is refused, while in
        // "2.0" the larger major number settles it.
        int major = 0;
        int minor = 0;
        if (std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
            (major < kRequiredMajor || (major == kRequiredMajor && minor < kRequiredMinor)))
            throw CException("Unsupported driver version (Found : %s, Required : %d.%d)", version, kRequiredMajor,
                             kRequiredMinor);
    });
}

bool CGraphics_OGL::TestGL() { return RunSelfTest("CGraphics_OGL::TestGL()", "TestOGL()"); }

void CGraphics_OGL::FinishCreation()
{
    CLog& log = CLog::Get();
    SetSwapInterval(m_currentMode);
    if (m_currentMode.fullscreen)
    {
        // A failed switch is logged but does not stop creation, which goes on in the current
        // display mode.
        if (!SwitchDisplay(m_currentMode))
            log.WriteLine("%s::Create()::ChangeDisplaySettings(...) : FAILED", kDriverName);
        // Our window layer makes the window fullscreen when it is placed in the new mode.
        FitWindow();
    }
    ShowWindow(m_windowRecord->window, SW_SHOWNORMAL);
    UpdateWindow(m_windowRecord->window);
    SetFullViewport();
    // The window's target: no texture and no framebuffer object of its own.
    m_defaultTarget->ReleaseDeviceResources();
    log.BeginSection("CApplication::OnGraphicsCreate()");
    if (IGraphicsApplication* app = GetApplication())
        app->OnGraphicsCreate();
    log.EndSection();
}

void CGraphics_OGL::AbandonCreation()
{
    // Cleared before the window goes, so that ReleaseContext skips OnGraphicsDestroy for an
    // application that never received OnGraphicsCreate. It also skips the desktop mode reset, as
    // the display has not been switched yet.
    m_created = 0;
    const WindowHandle window = m_windowRecord->window;
    DestroyWindow(window);
    // Cleared after DestroyWindow because the WM_DESTROY handler still reads the window from the
    // record.
    m_windowRecord->window = 0;
    m_windowRecord = nullptr;
}

// Reached from WM_DESTROY and from the destructor. Handles are set to null and the flag to 0 once
// dealt with, so a second call finds nothing to release.
void CGraphics_OGL::ReleaseContext()
{
    CLog& log = CLog::Get();
    log.BeginSection("Engine::Graphics::CGraphics_OGL::WM_DESTROY()");
    if (m_created)
    {
        log.BeginSection("CApplication::OnGraphicsDestroy()");
        if (IGraphicsApplication* app = GetApplication())
            app->OnGraphicsDestroy();
        log.EndSection();
        // The application has let go first; the remaining device objects are freed while the
        // context they belong to still exists.
        m_deviceObjects.ReleaseAll();
    }
    if (m_context)
    {
        m_defaultTarget->ReleaseDeviceResources();
        // The rasteriser's threads are idle before the context goes.
        if (Wgl::wglGetCurrentContext() == m_context)
            glFinish();
        log.WriteLine("wglMakeCurrent(...)");
        // The context is detached from the thread before it is deleted.
        Wgl::wglMakeCurrent(nullptr, nullptr);
        log.WriteLine("wglDeleteContext(...)");
        Wgl::wglDeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_dc)
    {
        if (m_windowRecord)
            Wgl::ReleaseDC(m_windowRecord->window, m_dc);
        m_dc = nullptr;
    }
    // This test still needs m_created, which is why the flag is cleared at the very end.
    if (m_created && m_currentMode.fullscreen)
        ChangeDisplaySettingsA(nullptr, 0);
    m_created = 0;
    log.EndSection();
}

void CGraphics_OGL::Destroy()
{
    // A second call, or a call after a failed creation, does nothing.
    if (!m_windowRecord || !m_windowRecord->window)
        return;
    // The render states are detached from the tracker before it is freed, so they do not keep a
    // pointer to a deleted object.
    m_renderStates.SetTracker(nullptr);
    m_dirtyTracker.reset();
    // The window's WM_DESTROY releases the context.
    DestroyWindow(m_windowRecord->window);
    m_windowRecord->window = 0;
    m_windowRecord = nullptr;
}

// ---- Video modes ----

bool CGraphics_OGL::FindFullscreenDisplayMode(const CVideoMode& mode, DisplayMode& out)
{
    // Display modes count alpha in their depth, so 24 colour bits and 8 alpha bits look for a
    // 32-bit mode.
    const uint32_t bits = uint32_t(mode.colorBits + mode.alphaBits);
    // Zero or a negative rate means no limit. With listed rates of 60, 75 and 85 the search ends
    // at 85, but a requested 75 ends it at 75.
    const uint32_t refresh = uint32_t(std::max(mode.refreshRate, 0));
    bool found = false;
    DisplayMode best;
    DisplayMode entry;
    for (uint32_t i = 0; EnumDisplaySettingsA(i, &entry); ++i)
    {
        if (entry.width != uint32_t(mode.displayWidth) || entry.height != uint32_t(mode.displayHeight) ||
            entry.bitsPerPixel != bits)
            continue;
        if (!found)
        {
            best = entry;
            found = true;
        }
        else if (entry.frequency > best.frequency && (refresh == 0 || entry.frequency <= refresh))
            best = entry;
    }
    // The output is written on success alone, so a failed search leaves the caller's earlier mode
    // intact.
    if (found)
        out = best;
    return found;
}

// The mode found stays in m_fullscreenMode, from which WM_ACTIVATEAPP sets it again when the
// application returns.
bool CGraphics_OGL::SwitchDisplay(const CVideoMode& mode)
{
    // A mode that the display does not list is not switched to: changing to the one found
    // for an earlier mode would leave the window and the display at different sizes.
    return FindFullscreenDisplayMode(mode, m_fullscreenMode) &&
           ChangeDisplaySettingsA(&m_fullscreenMode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void CGraphics_OGL::SetSwapInterval(const CVideoMode& mode)
{
    // Waiting for the vertical retrace needs both fullscreen and vsync; a windowed mode passes 0.
    if (m_gl.wglSwapIntervalEXT)
        m_gl.wglSwapIntervalEXT(mode.fullscreen && mode.vsync ? 1 : 0);
}

void CGraphics_OGL::FitWindow()
{
    if (m_windowRecord && m_windowRecord->window)
        ApplyWindowStyle(m_currentMode, m_windowRecord->window);
}

SSize CGraphics_OGL::GetBackBufferSize() const
{
    IGraphicsApplication* app = GetApplication();
    // Each side falls back on its own: a display size of 0 x 600 with a mode size of 800 x 600
    // gives 800 x 600 before the turn.
    const int32_t width = m_currentMode.displayWidth > 0 ? m_currentMode.displayWidth : m_currentMode.width;
    const int32_t height = m_currentMode.displayHeight > 0 ? m_currentMode.displayHeight : m_currentMode.height;
    return RotateSize90(app ? app->m_screenOrientation : 0, width, height);
}

bool CGraphics_OGL::ChangeVideoMode(CVideoMode mode)
{
    CLog& log = CLog::Get();
    bool result = true;
    AdjustVideoMode(mode);
    const int64_t start = CEngineClock::Now();
    // Device objects are released before the window or display changes and restored near the end,
    // so nothing may draw in between.
    m_deviceObjects.ReleaseAll();

    // Copied before SetCurrentMode overwrites it, because the failure path below needs it to go
    // back.
    const CVideoMode previous = m_currentMode;
    SetCurrentMode(mode);
    FitWindow();
    if (m_currentMode.fullscreen)
    {
        if (!SwitchDisplay(m_currentMode))
        {
            log.WriteLine("%s::WindowProc()::ChangeDisplaySettings(...) : FAILED : Trying to restore previous mode",
                          kDriverName);
            // From here on m_currentMode is the old mode again. The code after this block
            // therefore finishes the change for whichever mode is really in effect, and device
            // objects are restored after a failed switch too.
            SetCurrentMode(previous);
            result = false;
            FitWindow();
            if (previous.fullscreen)
            {
                if (!SwitchDisplay(previous))
                    throw CException("%s::WindowProc()::ChangeDisplaySettings(...) : FAILED", kDriverName);
            }
            else
                ChangeDisplaySettingsA(nullptr, 0);
        }
        // Tested again because the rollback may have returned to a windowed mode.
        if (m_currentMode.fullscreen)
            SetSwapInterval(m_currentMode);
    }
    else
        ChangeDisplaySettingsA(nullptr, 0);

    // The cached render states are forgotten so that they are sent again instead of being skipped
    // as already in effect.
    m_renderStates.ForgetApplied();
    SetInitialState();
    // Applied again now that the display has its final mode; the viewport is set after it.
    FitWindow();
    SetFullViewport();
    m_fullscreenFlip = m_currentMode.fullscreen;
    if (m_dirtyTracker)
        m_dirtyTracker->Reset();
    m_sceneEnded = 0;
    // Restoring takes two passes around the sprite textures, and their order must be kept.
    m_deviceObjects.RestoreAll(true);
    // Sprite textures whose pixels were freed after upload are decoded and uploaded again
    // here, so that the second pass finds them present.
    RestoreSpriteTextures();
    m_deviceObjects.RestoreAll(false);
    // Hands the clock the time spent here: entering at 1000 and arriving at 1400 passes 400, so a
    // running clock can leave the pause out.
    if (CEngineClock::IsRunning())
        CEngineClock::MoveStart(CEngineClock::Now() - start);
    // False means that the requested mode was refused and the previous one is running again.
    return result;
}

} // namespace Engine::Graphics
