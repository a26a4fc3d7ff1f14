/*
 * Lists the display's modes, turns a requested video mode into one that can be shown, places the
 * window for it and picks texture formats. EnumVideoModes has to run first, because
 * AdjustVideoMode searches its mode list and both AdjustVideoMode and ComputeWindowRect measure
 * against its desktop mode. AdjustVideoMode fills the display size through ComputeLetterbox, then
 * settles depth, refresh rate and fullscreen state in the same record. ComputeWindowRect and
 * ApplyWindowStyle read that finished record. Texture format choice is separate and works on the
 * device's own format list.
 */
#include <cstdlib>
#include <numeric>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "platform/win32/DisplayModes.h"

namespace Engine::Graphics {

namespace {

// Shared by all devices in the process, so the mode list is logged once even if several devices
// enumerate.
bool g_videoModesLogged = false;

// The lowest int32_t has no positive counterpart, so it must not be passed.
int32_t Abs(int32_t value) { return value < 0 ? -value : value; }

// Counts alpha as well: R5G6B5A0 gives 16 and R8G8B8A8 gives 32.
int32_t TotalBits(const CPixelFormat& format)
{
    return format.redBits + format.greenBits + format.blueBits + format.alphaBits;
}

const char* ModeKindText(const CVideoMode& mode) { return mode.fullscreen ? "Fullscreen" : "Windowed"; }

// Writes the texts in four columns filled column by column, one log line per row.
void LogColumns(const std::vector<CString>& items, const char* separator)
{
    // Rounds up to whole rows: 10 items give 13 / 4 = 3 rows, and an empty list gives none.
    size_t rows = (items.size() + 3) / 4;
    for (size_t row = 0; row < rows; ++row)
    {
        CString line;
        for (size_t column = 0; column < 4; ++column)
        {
            // With 10 items in 3 rows, the first line shows items 0, 3, 6 and 9, the second 1, 4
            // and 7.
            size_t index = row + column * rows;
            // Later columns have higher indexes still, so the row ends here.
            if (index >= items.size())
                break;
            if (column > 0)
                line += separator;
            line += items[index];
        }
        CLog::Get().WriteLine("%s", line.c_str());
    }
}

} // namespace

CString GetPixelFormatName(const CPixelFormat& format)
{
    switch (format.kind)
    {
    case PIXEL_KIND_MASKS:
        return FormatString("R%dG%dB%dA%d", format.redBits, format.greenBits, format.blueBits, format.alphaBits);
    case PIXEL_KIND_DXT:
        // The variant counts from 0, so variant 0 is named DXT1.
        return FormatString("DXT%d", format.dxtVariant + 1);
    case PIXEL_KIND_PVRTC:
        return FormatString("PVRTC%d", format.pvrtc4Bit ? 4 : 2);
    default:
        return CString();
    }
}

void ReduceRatio(int32_t& a, int32_t& b)
{
    // For 1920:1080 the divisor is 120, which leaves 16:9.
    int32_t divisor = std::gcd(Abs(a), b);
    // 0:0 has no greatest common divisor; dividing by it would fault.
    if (divisor == 0)
        return;
    a /= divisor;
    b /= divisor;
}

SSize RotateSize90(int32_t orientation, int32_t width, int32_t height)
{
    // The low bit tells odd turns from even ones: 800x600 becomes 600x800 for 1 and 3, and stays
    // as it is for 0 and 2.
    if (orientation & 1)
        return SSize{Abs(height), Abs(width)};
    return SSize{Abs(width), Abs(height)};
}

SSize UnrotateSize90(int32_t orientation, int32_t width, int32_t height)
{
    // A quarter turn back swaps the same way as one forward.
    return RotateSize90(orientation, width, height);
}

void RotatePoint90InRect(int32_t& x, int32_t& y, int32_t width, int32_t height, int32_t orientation)
{
    // Both old coordinates are saved, since x is overwritten before y is computed from it.
    int32_t px = x, py = y;
    // Only the low two bits count, so 4 acts as 0 and -1 as 3.
    switch (orientation & 3)
    {
    case 1: // a quarter turn clockwise: the rectangle becomes height x width
        // Pixels run from 0 to size - 1, hence the - 1. In an 800x600 rectangle the point (0, 0)
        // moves to (599, 0), the top right corner of the turned 600x800 one.
        x = height - 1 - py;
        y = px;
        break;
    case 2:
        x = width - 1 - px;
        y = height - 1 - py;
        break;
    case 3:
        // Undoes case 1 when given the turned size: (599, 0) in 600x800 comes back as (0, 0).
        x = py;
        y = width - 1 - px;
        break;
    default:
        break;
    }
}

void CGraphics::EnumVideoModes()
{
    // A filled list is kept, so later calls neither query the display again nor refresh the
    // desktop mode.
    if (!m_videoModes.empty())
        return;
    CLog& log = CLog::Get();
    log.BeginSection("CGraphics::EnumVideoModes()");
    m_videoModes.clear();

    // Stays all zero if the current settings cannot be read.
    CVideoModeEntry desktop;
    Platform::DisplayMode current;
    if (Platform::EnumDisplaySettingsA(Platform::ENUM_CURRENT_SETTINGS, &current))
        desktop = CVideoModeEntry{int32_t(current.width), int32_t(current.height), int32_t(current.frequency),
                                  int32_t(current.bitsPerPixel), 0};

    Platform::DisplayMode mode;
    // The system numbers its modes from 0 and the call fails past the last one, which ends the
    // loop.
    for (uint32_t number = 0; Platform::EnumDisplaySettingsA(number, &mode); ++number)
    {
        // Drops palette and other low-depth modes; 16 bits and up remain.
        if (mode.bitsPerPixel > 15)
            m_videoModes.push_back(CVideoModeEntry{int32_t(mode.width), int32_t(mode.height), int32_t(mode.frequency),
                                                   int32_t(mode.bitsPerPixel), 0});
    }
    // Must be stored before logging, because LogVideoModes prints it.
    m_desktopMode = desktop;
    if (!g_videoModesLogged)
    {
        g_videoModesLogged = true;
        LogVideoModes();
    }
    log.EndSection();
}

void CGraphics::LogVideoModes() const
{
    CLog& log = CLog::Get();
    log.WriteLine("Desktop Video Mode : %dx%dx%d %d Hz", m_desktopMode.width, m_desktopMode.height,
                  m_desktopMode.bitsPerPixel, m_desktopMode.refreshRate);
    log.BeginSection("Available Video Modes");
    std::vector<CString> items;
    // Fixed field widths keep the columns aligned, so 800x600 lines up under 1920x1080.
    for (const CVideoModeEntry& entry : m_videoModes)
        items.push_back(
            FormatString("%4dx%4dx%d %3d Hz", entry.width, entry.height, entry.bitsPerPixel, entry.refreshRate));
    LogColumns(items, ", ");
    log.EndSection();
}

void CGraphics::LogTextureFormats() const
{
    CLog& log = CLog::Get();
    log.BeginSection("AvailableTextureFormats");
    std::vector<CString> items;
    // The temporary name lives until the whole expression ends, so its c_str() is still valid
    // while FormatString reads it.
    for (const ref_ptr<CTextureFormat>& format : m_textureFormats)
        items.push_back(FormatString("%10s ", GetPixelFormatName(format->GetPixelFormat()).c_str()));
    LogColumns(items, " ");
    log.EndSection();
}

// Fits the mode into the desktop with bars at the left and right when the desktop is the wider
// shape; otherwise the display size is simply the mode's size. Both outcomes write every display,
// aspect and content field, so nothing from an earlier call remains.
void CGraphics::ComputeLetterbox(int32_t desktopWidth, int32_t desktopHeight, CVideoMode& mode, bool letterbox)
{
    int32_t dw = desktopWidth, dh = desktopHeight;
    ReduceRatio(dw, dh);
    int32_t rw = mode.width, rh = mode.height;
    ReduceRatio(rw, rh);
    // Compares height to width ratios by cross multiplication, in 64 bits to avoid overflow.
    // Desktop 16:9 against mode 4:3 gives 9 * 4 = 36 < 3 * 16 = 48, so bars are needed. The height
    // test guards the division below.
    if (letterbox && mode.fullscreen && int64_t(dh) * rw < int64_t(rh) * dw && mode.height != 0)
    {
        mode.letterboxed = 1;
        mode.displayWidth = desktopWidth;
        mode.displayHeight = desktopHeight;
        mode.aspectX = dw;
        mode.aspectY = dh;
        // Scales the mode to the full desktop height. For 1024x768 on 1920x1080 this is 1080 *
        // 1024 / 768 = 1440, so the content runs from 240 to 1680.
        int32_t contentWidth = int32_t(int64_t(desktopHeight) * mode.width / mode.height);
        mode.contentLeft = (desktopWidth - contentWidth) / 2;
        mode.contentRight = mode.contentLeft + contentWidth;
        mode.contentTop = 0;
        mode.contentBottom = desktopHeight;
        return;
    }
    // Also reached for windowed modes, equal shapes and desktops narrower than the mode; the
    // content then covers the whole mode.
    mode.letterboxed = 0;
    mode.displayWidth = mode.width;
    mode.displayHeight = mode.height;
    mode.aspectX = rw;
    mode.aspectY = rh;
    mode.contentLeft = 0;
    mode.contentTop = 0;
    mode.contentRight = mode.width;
    mode.contentBottom = mode.height;
}

// Rewrites the request in place: force flags first, then display size, then fullscreen state,
// depth and refresh rate. Each step reads what the one before it wrote, so the order matters.
void CGraphics::AdjustVideoMode(CVideoMode& mode)
{
    // Forced windowed wins when both flags are set.
    if (mode.forceWindowed)
        mode.fullscreen = 0;
    else if (mode.forceFullscreen)
        mode.fullscreen = 1;

    CLog& log = CLog::Get();
    log.BeginSection("CGraphics::AdjustVideoMode");
    // Either branch has to fill displayWidth and displayHeight, which the rest of the method works
    // from.
    IGraphicsApplication* app = GetApplication();
    if (app)
        app->OnVideoModeRequest(mode);
    else
        ComputeLetterbox(m_desktopMode.width, m_desktopMode.height, mode, m_letterboxAllowed && IsHardware());
    log.WriteLine("Before: %dx%dx%d %d Hz %s", mode.displayWidth, mode.displayHeight, mode.colorBits,
                  mode.refreshRate, ModeKindText(mode));

    // A display size larger than the desktop in either direction goes fullscreen, even if windowed
    // was forced above.
    if (mode.displayWidth > m_desktopMode.width || mode.displayHeight > m_desktopMode.height)
        mode.fullscreen = 1;

    int32_t wantedRefresh = mode.refreshRate;
    if (mode.fullscreen)
    {
        // Display modes are matched at 16 or 32 bits, so a request for 24 looks for 32.
        int32_t wantedBits = mode.colorBits > 16 ? 32 : 16;
        int32_t orientation = app ? app->m_screenOrientation : 0;
        // The mode list holds the display's own sizes, so a turned screen is looked up with width
        // and height swapped.
        SSize size = RotateSize90(orientation, mode.displayWidth, mode.displayHeight);

        // The wanted depth wins if the size offers it; otherwise the depth of the last entry of
        // that size is taken, and -1 means the size is not listed.
        int32_t bits = -1;
        bool exact = false;
        for (const CVideoModeEntry& entry : m_videoModes)
        {
            if (entry.width != size.width || entry.height != size.height)
                continue;
            if (entry.bitsPerPixel == wantedBits)
                exact = true;
            else
                bits = entry.bitsPerPixel;
        }
        if (exact)
            bits = wantedBits;

        // Finds the highest refresh rate among entries of the chosen size and depth.
        int32_t bestRefresh = -1;
        bool anyRefresh = false;
        for (const CVideoModeEntry& entry : m_videoModes)
        {
            if (entry.width != size.width || entry.height != size.height || entry.bitsPerPixel != bits)
                continue;
            if (!anyRefresh || uint32_t(entry.refreshRate) > uint32_t(bestRefresh))
                bestRefresh = entry.refreshRate;
            anyRefresh = true;
        }
        // Caps the request at the best available rate: wanting 75 with a best of 60 gives 60,
        // while wanting 60 with a best of 144 stays 60. Without a match, -1 is the largest value
        // as unsigned, so the request is left alone.
        if (uint32_t(bestRefresh) < uint32_t(wantedRefresh))
            wantedRefresh = bestRefresh;

        if (bits != -1)
        {
            // Splits the mode's depth into colour and alpha: 32 becomes 24 + 8, 24 becomes 24 + 0
            // and 16 becomes 16 + 0.
            mode.colorBits = bits < 24 ? 16 : 24;
            mode.alphaBits = bits == 32 ? 8 : 0;
        }
        else if (size.width < m_desktopMode.width && size.height < m_desktopMode.height)
        {
            // The size is not listed but is smaller than the desktop both ways, so it runs in a
            // window instead of failing. The force flags change too, so adjusting the same record
            // again keeps it windowed.
            mode.forceFullscreen = 0;
            mode.forceWindowed = 1;
            mode.fullscreen = 0;
            mode.colorBits = 24;
            mode.alphaBits = 0;
        }
        else
        {
            // The section is closed before throwing, as the call at the end of the method is not
            // reached.
            log.EndSection();
            throw CException("Engine::Graphics::CGraphics::AdjustVideoMode(...) : Unsupported video mode %dx%dx%d",
                             mode.displayWidth, mode.displayHeight, bits);
        }
    }
    else
    {
        // A window shares the desktop's depth, so the requested depth is replaced.
        mode.colorBits = m_desktopMode.bitsPerPixel > 23 ? 24 : 16;
        mode.alphaBits = m_desktopMode.bitsPerPixel == 32 ? 8 : 0;
    }

    // Tested again because the fallback above may have cleared fullscreen; a windowed mode keeps
    // the rate it asked for.
    if (mode.fullscreen)
        mode.refreshRate = wantedRefresh;
    log.WriteLine("After: %dx%dx%d %d Hz %s", mode.displayWidth, mode.displayHeight, mode.colorBits,
                  mode.refreshRate, ModeKindText(mode));
    log.EndSection();
}

// Returns the outer window rectangle and the styles it was computed with. The two belong together,
// since the border size depends on the style.
CWindowRectResult CGraphics::ComputeWindowRect(const CVideoMode& mode) const
{
    using namespace Platform;
    IGraphicsApplication* app = GetApplication();
    int32_t orientation = app ? app->m_screenOrientation : 0;
    SSize desktop = UnrotateSize90(orientation, m_desktopMode.width, m_desktopMode.height);
    SSize client = RotateSize90(orientation, mode.displayWidth, mode.displayHeight);

    CWindowRectResult result;
    if (mode.fullscreen)
    {
        result.style = WS_POPUP;
        result.exStyle = WS_EX_APPWINDOW | (mode.topmost ? WS_EX_TOPMOST : 0);
    }
    else
    {
        result.style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        result.exStyle = WS_EX_APPWINDOW;
        // A window that covers the whole desktop gets no caption or border.
        if (mode.displayWidth >= desktop.width && mode.displayHeight >= desktop.height)
            result.style = WS_POPUP | WS_VISIBLE;
    }

    Rect rect{mode.x, mode.y, mode.x + client.width, mode.y + client.height};
    // Grows the client rectangle by the frame, so that the client area keeps the requested size.
    AdjustWindowRectEx(&rect, result.style, false, result.exStyle);
    if (!mode.fullscreen && !mode.keepPosition)
    {
        int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
        // Moves the window to the origin, which drops mode.x and mode.y as well as the negative
        // offset the frame added.
        rect = Rect{0, 0, width, height};
        if (mode.centerWindow)
        {
            // An 800x600 client on a 1920x1080 desktop is shifted by 560 and 240; a client larger
            // than the desktop is not shifted in that direction.
            int32_t dx = desktop.width > client.width ? (desktop.width - client.width) / 2 : 0;
            int32_t dy = desktop.height > client.height ? (desktop.height - client.height) / 2 : 0;
            rect.left += dx;
            rect.right += dx;
            rect.top += dy;
            rect.bottom += dy;
        }
    }
    result.rect = rect;
    return result;
}

void CGraphics::ApplyWindowStyle(const CVideoMode& mode, Platform::WindowHandle window) const
{
    using namespace Platform;
    CWindowRectResult placement = ComputeWindowRect(mode);
    SetWindowLongW(window, GWL_STYLE, placement.style);
    SetWindowLongW(window, GWL_EXSTYLE, placement.exStyle);
    // HWND_NOTOPMOST also takes a window out of the topmost group after it leaves a topmost
    // fullscreen mode.
    WindowHandle after = (mode.fullscreen && mode.topmost) ? HWND_TOPMOST : HWND_NOTOPMOST;
    // The call expects a width and height, so they are derived from the rectangle's edges.
    SetWindowPos(window, after, placement.rect.left, placement.rect.top, placement.rect.right - placement.rect.left,
                 placement.rect.bottom - placement.rect.top, SWP_SHOWWINDOW);
}

// Returns an index into m_textureFormats. A compressed request looks for its own kind first;
// failing that, uncompressed records are tried by depth and alpha, with ever looser conditions.
size_t CGraphics::ChooseTextureFormat(const CPixelFormat& format, int32_t modeBits, int32_t wantedAlphaBits) const
{
    const auto& list = m_textureFormats;
    // The last return may answer 0, which is a valid index only because an empty list is refused
    // here.
    if (list.empty())
        throw CException("CGraphics::ChooseTextureFormat(...) : FAILED : No available texture formats were found");

    // A compressed format needs the same variant; without one the search goes on among the mask
    // formats below.
    if (format.kind == PIXEL_KIND_DXT)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            const CPixelFormat& f = list[i]->GetPixelFormat();
            if (f.kind == PIXEL_KIND_DXT && f.dxtVariant == format.dxtVariant)
                return i;
        }
    }
    else if (format.kind == PIXEL_KIND_PVRTC)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            const CPixelFormat& f = list[i]->GetPixelFormat();
            if (f.kind == PIXEL_KIND_PVRTC && f.pvrtc4Bit == format.pvrtc4Bit)
                return i;
        }
    }

    // A negative value means no stated wish and counts as 8 bits of alpha.
    int32_t a = wantedAlphaBits < 0 ? 8 : wantedAlphaBits;
    auto isMask = [&](size_t i) { return list[i]->GetPixelFormat().kind == PIXEL_KIND_MASKS; };
    auto alphaOf = [&](size_t i) { return list[i]->GetPixelFormat().alphaBits; };
    auto totalOf = [&](size_t i) { return TotalBits(list[i]->GetPixelFormat()); };

    // A mode of 16 bits or fewer first looks for small records with exactly the wanted alpha; the
    // first in list order wins.
    if (modeBits <= 16)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (isMask(i) && totalOf(i) <= 16 && alphaOf(i) == a)
                return i;
    }
    else
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (isMask(i) && totalOf(i) > 16 && alphaOf(i) == a)
                return i;
        // More alpha than wanted is accepted next: a request for 1 bit takes R8G8B8A8 if no record
        // above 16 bits has exactly 1.
        for (size_t i = 0; i < list.size(); ++i)
            if (isMask(i) && totalOf(i) > 16 && alphaOf(i) > a)
                return i;
    }

    // Records of 16 bits or more: the least and the most alpha.
    long least = -1, most = -1;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (!isMask(i) || totalOf(i) < 16)
            continue;
        if (least < 0)
            least = long(i);
        else if (alphaOf(i) < alphaOf(size_t(least)))
            least = long(i);
        else if (most < 0 || alphaOf(i) > alphaOf(size_t(most)))
            most = long(i);
    }
    // A request without alpha takes the record that spends the fewest bits on it.
    if (a == 0 && least >= 0)
        return size_t(least);
    if (a != 0 && most >= 0)
        return size_t(most);

    // Records of fewer than 16 bits.
    least = -1;
    most = -1;
    // Starting from 0 means a record without alpha never becomes the one with the most.
    int32_t mostAlpha = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (!isMask(i) || totalOf(i) >= 16)
            continue;
        if (least < 0 || alphaOf(i) < alphaOf(size_t(least)))
            least = long(i);
        if (alphaOf(i) > mostAlpha)
        {
            most = long(i);
            mostAlpha = alphaOf(i);
        }
    }
    if (a != 0 && most >= 0)
        return size_t(most);
    // Reached without alpha wanted, or when no small record has alpha; index 0 is the last resort.
    return least >= 0 ? size_t(least) : 0;
}

ref_ptr<CTextureFormat> CGraphics::GetTextureFormat(size_t index) const
{
    // An index past the end gives an empty reference, so callers have to test the result.
    if (index >= m_textureFormats.size())
        return ref_ptr<CTextureFormat>();
    return m_textureFormats[index];
}

} // namespace Engine::Graphics
