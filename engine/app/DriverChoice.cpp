// The graphics driver choice and the video mode the application asks its driver for.
#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "engine/app/Application.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/LineBatcher.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/sprites/SprFileManager.h"

namespace Engine {

namespace {

// The arguments are copies, so the caller's width and height stay as they were.
SRatio Reduced(int32_t a, int32_t b)
{
    Graphics::ReduceRatio(a, b);
    return SRatio{a, b};
}

int64_t Abs64(int64_t value) { return value < 0 ? -value : value; }

} // namespace

// The order is the order of preference: with no driver named, InitGraphicsDriver walks the list
// from the front, so the software driver comes last. Refilling the list invalidates entry pointers
// handed out by FindDriver.
void CApplication::FillDriverList()
{
    m_drivers.clear();
    m_drivers.push_back(SGraphicsDriverEntry{GRAPHICS_DRIVER_D3D8, "D3D8", "Direct3D 8",
                                             GetGraphicsDriverFactory(GRAPHICS_DRIVER_D3D8), true, true});
    m_drivers.push_back(SGraphicsDriverEntry{GRAPHICS_DRIVER_OPENGL, "OpenGL", "OpenGL",
                                             GetGraphicsDriverFactory(GRAPHICS_DRIVER_OPENGL), true, true});
    m_drivers.push_back(SGraphicsDriverEntry{GRAPHICS_DRIVER_SOFTWARE, "SFTW", "Software Emulation",
                                             GetGraphicsDriverFactory(GRAPHICS_DRIVER_SOFTWARE), false, true});
}

const SGraphicsDriverEntry* CApplication::FindDriver(const char* shortName) const
{
    // The comparison ignores case, so "opengl" finds "OpenGL". The name must not be null, as
    // strcasecmp does not accept that.
    for (const SGraphicsDriverEntry& entry : m_drivers)
        if (strcasecmp(entry.shortName, shortName) == 0)
            return &entry;
    return nullptr;
}

CString CApplication::GetWindowTitle() const { return m_windowCaption.IsEmpty() ? m_title : m_windowCaption; }

// Starts the given driver, or the first one in the list that works, then sets up the helpers asked
// for in `parts`. Returns the bits it acted on: 5 gives 5, while 9 gives 1 because bit 8 has no
// meaning here. Throws when no driver starts.
uint32_t CApplication::InitGraphicsDriver(const SGraphicsDriverEntry* driver, const Graphics::CVideoMode& request,
                                          uint32_t parts, int32_t minimumVideoMemory)
{
    CString title = GetWindowTitle();
    // -1 stands for "not known" and keeps the memory test below from ruling out drivers.
    m_videoMemory = Graphics::CVideoMemoryInfo{-1, -1};

    bool started = false;
    if (driver)
    {
        // A driver named by the caller is tried alone, even if its entry is not enabled, and with
        // the hardware check off. There is no fallback to another one.
        started = TryGraphicsDriver(*driver, request, title, minimumVideoMemory, false, &m_videoMemory);
    }
    else
    {
        bool skipHardware = false;
        for (const SGraphicsDriverEntry& entry : m_drivers)
        {
            if (!entry.enabled || (skipHardware && entry.hardware))
                continue;
            if (TryGraphicsDriver(entry, request, title, minimumVideoMemory, entry.hardware, &m_videoMemory))
            {
                started = true;
                break;
            }
            // A hardware driver that found too little video memory rules out the others;
            // the software driver is still tried.
            if (minimumVideoMemory != -1 && m_videoMemory.free != -1 && minimumVideoMemory > m_videoMemory.free)
                skipHardware = true;
        }
    }
    if (!started)
        throw CException("Unable to init Graphics driver");

    uint32_t result = 0;
    // The helpers are built on m_graphics, so they can only be set up once a driver has started.
    if (parts & 1)
    {
        Particles::CreateVulkLibrary(m_graphics, m_vulkFileManager);
        // Place files loaded from now on load their particle files through it.
        if (auto places = Graphics::PlaceFile::GetPlaceFileManager(*m_graphics))
            places->SetVulkFileManager(m_vulkFileManager.get());
        result |= 1;
    }
    if (parts & 2)
    {
        Graphics::SetUpDrawQueue(m_graphics);
        result |= 2;
    }
    if (parts & 4)
    {
        Graphics::SetUpLineBatcher(m_graphics);
        result |= 4;
    }
    return result;
}

// Makes a device from the entry and brings it up in two stages, Init and then Create. On failure
// m_graphics is null again, so the next entry can be tried; on success it holds the running
// device.
bool CApplication::TryGraphicsDriver(const SGraphicsDriverEntry& entry, const Graphics::CVideoMode& request,
                                     const CString& windowTitle, int32_t minimumVideoMemory, bool hardware,
                                     Graphics::CVideoMemoryInfo* videoMemory)
{
    CLog::Get().WriteLine("CApplication::InitGraphicsDriver(...) : Initializing Graphic Driver '%s'...",
                          entry.displayName);
    m_graphics = entry.factory ? entry.factory(&m_windowRecord) : nullptr;
    if (!m_graphics)
        return false;
    Graphics::SetUpSprFileManager(m_graphics);
    Graphics::PlaceFile::SetUpPlaceFileManager(m_graphics);
    // A failed Init needs only the delete, whereas a failed Create is first undone with Destroy
    // and Done.
    if (!m_graphics->Init())
    {
        delete m_graphics;
        m_graphics = nullptr;
        return false;
    }
    m_graphics->m_driverCheck = hardware;
    // The device keeps this pointer, so the target must outlive the call; InitGraphicsDriver
    // passes a member of the application.
    m_graphics->m_videoMemory = videoMemory;
    m_graphics->m_minFreeVideoMemory = minimumVideoMemory;
    m_graphics->m_letterboxAllowed = m_pillarboxAllowed;
    if (!m_graphics->Create(windowTitle, &request))
    {
        m_graphics->Destroy();
        m_graphics->Done();
        delete m_graphics;
        m_graphics = nullptr;
        return false;
    }
    return true;
}

// Settles the final size in two steps: the best listed mode first, then a check against the
// screen. Without a device only the request as it stands is left.
void CApplication::SelectVideoMode(Graphics::CVideoMode& request)
{
    SelectBestVideoMode(request);
    if (!m_graphics)
        return;
    const Graphics::CVideoModeEntry& desktop = m_graphics->GetDesktopMode();
    Graphics::CGraphics::ComputeLetterbox(desktop.width, desktop.height, request,
                                          m_pillarboxAllowed && m_graphics->IsHardware());
    // The fit changes width and height, so the letterbox has to be worked out again from the new
    // size.
    if (FitVideoModeToScreen(request))
        Graphics::CGraphics::ComputeLetterbox(desktop.width, desktop.height, request,
                                              m_pillarboxAllowed && m_graphics->IsHardware());
}

// Returns true only if it changed the request. It needs a device, which SelectVideoMode has
// checked. The test reads the display size, but the replacement goes into width and height.
bool CApplication::FitVideoModeToScreen(Graphics::CVideoMode& request) const
{
    const Graphics::CVideoModeEntry& desktop = m_graphics->GetDesktopMode();
    // With no known desktop size there is nothing to compare against.
    if (desktop.width <= 0 || desktop.height <= 0)
        return false;
    if (request.displayWidth <= desktop.width && request.displayHeight <= desktop.height)
        return false;
    // Larger than the screen: only a display mode of exactly that size can show it (the
    // driver switches to it); without one the start would fail.
    const Graphics::CVideoModeEntry* largest = nullptr;
    for (const Graphics::CVideoModeEntry& mode : m_graphics->GetVideoModes())
    {
        if (mode.width == request.displayWidth && mode.height == request.displayHeight)
            return false;
        // Keeps the largest area among the modes that fit; on a tie the earlier one stays. On a
        // 1280x720 desktop, 800x600 (480000) gives way to 1280x720 (921600). The 64-bit product
        // avoids overflow.
        if (mode.width <= desktop.width && mode.height <= desktop.height &&
            (!largest || int64_t(mode.width) * mode.height > int64_t(largest->width) * largest->height))
            largest = &mode;
    }
    // If no listed mode fits, the desktop's own size is used.
    const int32_t width = largest ? largest->width : desktop.width;
    const int32_t height = largest ? largest->height : desktop.height;
    CLog::Get().WriteLine("CApplication::SelectVideoMode(...) : %dx%d does not fit the screen (%dx%d) and the display "
                          "has no such mode: %dx%d, the largest mode that fits, is used instead",
                          request.displayWidth, request.displayHeight, desktop.width, desktop.height, width, height);
    request.width = width;
    request.height = height;
    return true;
}

bool CApplication::IsAcceptableVideoMode(int32_t width, int32_t height) const
{
    // A limit counts only when both its width and height are above zero, and a size equal to the
    // limit passes.
    if (m_minWindowWidth > 0 && m_minWindowHeight > 0 && (width < m_minWindowWidth || height < m_minWindowHeight))
        return false;
    if (m_maxWindowWidth > 0 && m_maxWindowHeight > 0 && (width > m_maxWindowWidth || height > m_maxWindowHeight))
        return false;
    SRatio ratio = Reduced(width, height);
    // Compares the aspect with both bounds, inclusive, by cross-multiplying, which avoids
    // rounding. With a minimum of 4/3, a 5/4 mode gives 5*3 = 15 against 4*4 = 16 and is refused.
    return int64_t(ratio.n) * m_minAspect.d >= int64_t(ratio.d) * m_minAspect.n &&
           int64_t(m_maxAspect.n) * ratio.d >= int64_t(m_maxAspect.d) * ratio.n;
}

// Sort order for the modes, best first. The rules apply in turn: the desktop's own size, then
// fitting the desktop, then the nearest aspect ratio, then the area.
bool CApplication::IsBetterVideoMode(const Graphics::CVideoModeEntry& a, const Graphics::CVideoModeEntry& b) const
{
    // Equal sizes must compare as not better either way, as the sort requires. It also means that
    // at most one of the two can be the desktop size below.
    if (a.width == b.width && a.height == b.height)
        return false;
    const Graphics::CVideoModeEntry& desktop = m_graphics->GetDesktopMode();
    int32_t W = desktop.width, H = desktop.height;
    bool aIsDesktop = a.width == W && a.height == H;
    bool bIsDesktop = b.width == W && b.height == H;
    if (aIsDesktop || bIsDesktop)
        return aIsDesktop;
    bool aFits = a.width <= W && a.height <= H;
    bool bFits = b.width <= W && b.height <= H;
    if (aFits != bFits)
        return aFits;

    // Distance to the desktop's ratio as the fraction |n*D - d*N| / (d*D).
    SRatio desk = Reduced(W, H);
    SRatio ra = Reduced(a.width, a.height);
    SRatio rb = Reduced(b.width, b.height);
    int64_t numA = Abs64(int64_t(ra.n) * desk.d - int64_t(ra.d) * desk.n), denA = int64_t(ra.d) * desk.d;
    int64_t numB = Abs64(int64_t(rb.n) * desk.d - int64_t(rb.d) * desk.n), denB = int64_t(rb.d) * desk.d;
    // Compares the two fractions without dividing. For a 16/9 desktop, 4/3 is 12/27 away and 8/5
    // is 8/45 away; 12*45 = 540 is more than 8*27 = 216, so 8/5 is better.
    int64_t left = numA * denB, right = numB * denA;
    if (left != right)
        return left < right;

    int64_t areaA = int64_t(a.width) * a.height, areaB = int64_t(b.width) * b.height;
    // Both fit or both do not by now. Among fitting modes the larger wins, among oversized ones
    // the smaller, so the choice stays as close to the desktop size as possible.
    return aFits ? areaA > areaB : areaA < areaB;
}

void CApplication::SelectBestVideoMode(Graphics::CVideoMode& request)
{
    if (!request.fullscreen || !m_graphics)
        return;
    // A negative limit switches the automatic choice off, and the requested size stays.
    if (m_minWindowWidth < 0 || m_minWindowHeight < 0 || m_maxWindowWidth < 0 || m_maxWindowHeight < 0)
        return;
    std::vector<Graphics::CVideoModeEntry> candidates;
    for (const Graphics::CVideoModeEntry& mode : m_graphics->GetVideoModes())
        if (IsAcceptableVideoMode(mode.width, mode.height))
            candidates.push_back(mode);
    // With no acceptable mode the request is left unchanged.
    if (candidates.empty())
        return;
    // Modes of the same size keep the order in which the driver listed them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [this](const Graphics::CVideoModeEntry& a, const Graphics::CVideoModeEntry& b)
                     { return IsBetterVideoMode(a, b); });

    CLog& log = CLog::Get();
    const Graphics::CVideoModeEntry& desktop = m_graphics->GetDesktopMode();
    SRatio desk = Reduced(desktop.width, desktop.height);
    log.BeginSection("Acceptable Video Modes");
    for (const Graphics::CVideoModeEntry& mode : candidates)
    {
        SRatio ratio = Reduced(mode.width, mode.height);
        // The delta is signed and is only the numerator of the distance used for sorting: 4/3 on a
        // 16/9 desktop logs 4*9 - 3*16 = -12, negative for a narrower mode and 0 for an equal
        // ratio.
        log.WriteLine("%dx%d (Area = %d, Ratio = %f (%d/%d), Desktop Ratio Delta = %d)", mode.width, mode.height,
                      mode.width * mode.height, mode.height ? double(mode.width) / mode.height : 0.0, ratio.n,
                      ratio.d, ratio.n * desk.d - ratio.d * desk.n);
    }
    log.EndSection();
    log.BeginSection("Best Video Mode Selection");
    log.WriteLine("Before : %dx%d", request.width, request.height);
    // Only the size is taken from the winning mode; the other fields of the request keep their
    // values.
    request.width = candidates.front().width;
    request.height = candidates.front().height;
    log.WriteLine("After : %dx%d", request.width, request.height);
    log.EndSection();
}

} // namespace Engine
