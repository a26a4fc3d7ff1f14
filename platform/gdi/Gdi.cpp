/*
 * Keeps a small set of GDI calls working on top of SDL: device contexts and 32-bit DIB sections
 * are entries in maps, and the handles are their keys. SetDIBitsToDevice is the way to the screen:
 * it checks and clips the DIB, describes the visible part as a top-to-bottom transfer and gives
 * that to the current presenter. The default presenter copies it to the window's SDL surface; a
 * test can put another in its place. All functions share one state object, which has no lock of
 * its own and also holds the switches for forced failures and the call log.
 */
#include "platform/gdi/Gdi.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace Platform {

namespace {

struct SDeviceContext
{
    WindowHandle window = 0; // 0 for a memory context
    HGDIOBJ selected = 0;
    bool selectedOnce = false;
    int32_t backgroundMode = OPAQUE;
};

struct SSection
{
    // Owned through a pointer, so the address handed out by CreateDIBSection stays the same when
    // the section moves into the map.
    std::unique_ptr<uint32_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

struct SGdiState
{
    std::map<uint32_t, SDeviceContext> contexts;
    std::map<uint32_t, SSection> sections;
    // Contexts and sections draw from one counter, so a context's handle is not mistaken for a
    // bitmap's.
    uint32_t nextHandle = 1;
    IGdiPresenter* presenter = nullptr;
    GdiTestFailures failures;
    bool logCalls = false;
    std::vector<GdiDibCall> callLog;
};

SGdiState& GetGdiState()
{
    // Built on the first call, so it is ready whichever function is used first.
    static SGdiState state;
    return state;
}

uint32_t NewHandle()
{
    SGdiState& state = GetGdiState();
    uint32_t handle = state.nextHandle++;
    // After the counter wraps, 0 is skipped, because it means failure or the stock bitmap.
    if (state.nextHandle == 0)
        state.nextHandle = 1;
    return handle;
}

// The one pixel layout accepted: 32 bits, no compression or the masks of the frame buffer.
bool IsAcceptedFormat(const BITMAPINFO& info)
{
    // A negative height means top-down rows. INT32_MIN is refused because it has no positive
    // counterpart in 32 bits.
    const BITMAPINFOHEADER& h = info.bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biHeight == INT32_MIN)
        return false;
    if (h.biCompression == BI_RGB)
        return true;
    return h.biCompression == BI_BITFIELDS && info.bmiColors[0] == 0xFF0000u && info.bmiColors[1] == 0xFF00u &&
           info.bmiColors[2] == 0xFFu;
}

class CWindowSurfacePresenter : public IGdiPresenter
{
public:
    bool Present(const SDibTransfer& t) override
    {
        SDL_Window* window = GetSdlWindow(t.window);
        if (!window)
            return true; // a windowless window shows nothing
        // Fetched on each call, since resizing a window makes SDL's earlier surface invalid.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface)
            return false;
        // Clip the destination to the surface, moving the source with it.
        const int32_t left = std::max(t.x, 0);
        const int32_t top = std::max(t.y, 0);
        const int32_t right = std::min(t.x + t.width, surface->w);
        const int32_t bottom = std::min(t.y + t.height, surface->h);
        if (right <= left || bottom <= top)
            return true;
        // Skips what was clipped off at the top and left: with t.x at -10, left is 0 and the
        // source starts 10 pixels, or 40 bytes, further on. The pitch may be negative, hence the
        // signed 64-bit sums.
        const uint8_t* source = t.firstRow + int64_t(top - t.y) * t.pitch + int64_t(left - t.x) * 4;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
            return false;
        const int32_t width = right - left;
        const uint32_t format = surface->format->format;
        const int bytes = surface->format->BytesPerPixel;
        bool ok = true;
        for (int32_t row = top; row < bottom && ok; ++row, source += t.pitch)
        {
            uint8_t* dest = static_cast<uint8_t*>(surface->pixels) + int64_t(row) * surface->pitch + int64_t(left) * bytes;
            // Despite its name, SDL's RGB888 has 4 bytes per pixel, the same layout as the
            // accepted DIBs, so a row can be copied straight. Other formats are converted one row
            // at a time, which keeps a negative source pitch out of SDL's call.
            if (format == SDL_PIXELFORMAT_RGB888)
                std::memcpy(dest, source, size_t(width) * 4);
            else
                ok = SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGB888, source, width * 4, format, dest,
                                       surface->pitch) == 0;
        }
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        const SDL_Rect rect{left, top, right - left, bottom - top};
        // Runs after the unlock and only if each row converted; only the clipped rectangle is sent
        // to the window.
        return ok && SDL_UpdateWindowSurfaceRects(window, &rect, 1) == 0;
    }
};

} // namespace

HDC GetDC(WindowHandle window)
{
    if (!IsWindow(window))
        return 0;
    // Each call makes a separate context, even for the same window, and each needs its own
    // ReleaseDC.
    const HDC dc = NewHandle();
    SDeviceContext context;
    context.window = window;
    GetGdiState().contexts.emplace(dc, context);
    return dc;
}

int32_t ReleaseDC(WindowHandle window, HDC dc)
{
    SGdiState& state = GetGdiState();
    auto it = state.contexts.find(dc);
    // Only a window's context is released here, and only with the window it was made for; memory
    // contexts end in DeleteDC.
    if (it == state.contexts.end() || it->second.window == 0 || it->second.window != window)
        return 0;
    state.contexts.erase(it);
    return 1;
}

HDC CreateCompatibleDC(HDC)
{
    SGdiState& state = GetGdiState();
    if (state.failures.createCompatibleDC)
        return 0;
    const HDC dc = NewHandle();
    state.contexts.emplace(dc, SDeviceContext{});
    return dc;
}

bool DeleteDC(HDC dc)
{
    SGdiState& state = GetGdiState();
    auto it = state.contexts.find(dc);
    // The counterpart of the test in ReleaseDC: a window's context is refused here.
    if (it == state.contexts.end() || it->second.window != 0)
        return false;
    state.contexts.erase(it);
    return true;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, uint32_t usage, void** bits, void* section, uint32_t)
{
    SGdiState& state = GetGdiState();
    // Cleared before any check, so the caller finds null after every failure.
    if (bits)
        *bits = nullptr;
    if (!info || !IsAcceptedFormat(*info) || usage != DIB_RGB_COLORS || section != nullptr ||
        state.failures.createDIBSection)
        return 0;
    const int64_t width = info->bmiHeader.biWidth;
    const int64_t height = info->bmiHeader.biHeight < 0 ? -int64_t(info->bmiHeader.biHeight)
                                                        : int64_t(info->bmiHeader.biHeight);
    // Computed in 64 bits so the product cannot overflow. The limit is 2^28 pixels, or 1 GiB:
    // 16384 by 16384 still passes.
    if (width * height > (int64_t(1) << 28))
        return 0;
    SSection created;
    // A failed allocation gives null instead of an exception, and the trailing parentheses zero
    // the pixels.
    created.pixels.reset(new (std::nothrow) uint32_t[size_t(width * height)]());
    if (!created.pixels)
        return 0;
    created.width = int32_t(width);
    created.height = int32_t(height);
    const HBITMAP handle = NewHandle();
    // With this test switch the section is made and its handle returned, but the caller's pointer
    // stays null.
    if (bits && !state.failures.sectionWithoutBits)
        *bits = created.pixels.get();
    state.sections.emplace(handle, std::move(created));
    return handle;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    SGdiState& state = GetGdiState();
    auto it = state.contexts.find(dc);
    if (it == state.contexts.end() || it->second.window != 0)
        return 0;
    // The first selection answers the stock bitmap (0); selecting it back restores it.
    if (object != 0 && !state.sections.count(object))
        return 0;
    SDeviceContext& context = it->second;
    // The caller keeps this value and selects it again when done, which frees the bitmap for
    // DeleteObject.
    const HGDIOBJ previous = context.selected;
    context.selected = object;
    context.selectedOnce = true;
    return previous;
}

bool DeleteObject(HGDIOBJ object)
{
    SGdiState& state = GetGdiState();
    auto it = state.sections.find(object);
    if (it == state.sections.end())
        return false;
    // A bitmap still selected in some context is not deleted. Select the previous one back, or
    // delete the context, first.
    for (const auto& entry : state.contexts)
        if (entry.second.selected == object)
            return false;
    state.sections.erase(it);
    return true;
}

int32_t SetBkMode(HDC dc, int32_t mode)
{
    SGdiState& state = GetGdiState();
    auto it = state.contexts.find(dc);
    if (it == state.contexts.end())
        return 0;
    // A new context answers OPAQUE here; 0 is the answer for an unknown one.
    const int32_t previous = it->second.backgroundMode;
    it->second.backgroundMode = mode;
    return previous;
}

int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, uint32_t width, uint32_t height, int32_t sourceX,
                          int32_t sourceY, uint32_t startScan, uint32_t scanLines, const void* bits,
                          const BITMAPINFO* info, uint32_t usage)
{
    SGdiState& state = GetGdiState();
    // Logged before the checks, so refused calls appear in the log too.
    if (state.logCalls)
        state.callLog.push_back(GdiDibCall{x, y, width, height, sourceX, sourceY, startScan, scanLines});
    auto it = state.contexts.find(dc);
    // The window is tested again because it may have been destroyed since GetDC.
    if (it == state.contexts.end() || it->second.window == 0 || !IsWindow(it->second.window) || !bits || !info ||
        !IsAcceptedFormat(*info) || usage != DIB_RGB_COLORS)
        return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const bool topDown = header.biHeight < 0;
    const int64_t dibWidth = header.biWidth;
    const int64_t dibHeight = topDown ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    const int64_t rowBytes = dibWidth * 4;

    // Columns and bottom-up rows of the rectangle, clipped to the DIB and to the lines given.
    const int64_t column0 = std::max<int64_t>(sourceX, 0);
    // Adding in 64 bits keeps a large width or height from wrapping.
    const int64_t column1 = std::min<int64_t>(int64_t(sourceX) + width, dibWidth);
    const int64_t linesEnd = std::min<int64_t>(int64_t(startScan) + scanLines, dibHeight);
    const int64_t row0 = std::max<int64_t>(sourceY, int64_t(startScan));
    // Rows count from the bottom of the DIB. With 100 rows, startScan 40 and scanLines 20, a
    // request for all 100 rows from sourceY 0 leaves rows 40 up to, but not including, 60.
    const int64_t row1 = std::min<int64_t>(int64_t(sourceY) + height, linesEnd);
    if (column1 <= column0 || row1 <= row0)
        return 0;

    // The top row of the rectangle is bottom-up row row1 - 1. Rows of the given lines lie in
    // memory from the bottom for a bottom-up DIB, from the top for a top-down one.
    const int64_t topLine = row1 - 1;
    // Here bits points at the given lines, not at the whole DIB. In the example above topLine is
    // 59: memory row 19, the last one given, for a bottom-up DIB, and row 0 for a top-down one.
    const int64_t memoryRow = topDown ? (int64_t(startScan) + scanLines - 1 - topLine) : (topLine - startScan);
    SDibTransfer transfer;
    transfer.window = it->second.window;
    transfer.x = int32_t(x + (column0 - sourceX));
    // Rows cut off the top push the target down: in the example by 100 - 60 = 40. Likewise a
    // sourceX of -5 moves x right by 5.
    transfer.y = int32_t(y + ((int64_t(sourceY) + height) - row1));
    transfer.width = int32_t(column1 - column0);
    transfer.height = int32_t(row1 - row0);
    transfer.firstRow = static_cast<const uint8_t*>(bits) + memoryRow * rowBytes + column0 * 4;
    // A bottom-up DIB is walked backwards through memory, so the presenter gets rows from top to
    // bottom in both cases.
    transfer.pitch = topDown ? rowBytes : -rowBytes;
    if (!GetGdiPresenter().Present(transfer))
        return 0;
    // Counts the rows left after clipping to the DIB and the given lines; what the presenter clips
    // at the window's edge is not taken off.
    return transfer.height;
}

HDC BeginPaint(WindowHandle window, PAINTSTRUCT* paint)
{
    if (!paint || !IsWindow(window))
        return 0;
    *paint = PAINTSTRUCT{};
    // The paint rectangle is the whole client area, not just the part that became invalid.
    GetClientRect(window, &paint->rcPaint);
    ValidateRect(window, nullptr);
    paint->hdc = GetDC(window);
    return paint->hdc;
}

bool EndPaint(WindowHandle window, const PAINTSTRUCT* paint)
{
    if (!paint)
        return false;
    // Must be the window given to BeginPaint, or the context stays in the map and in the live
    // count.
    ReleaseDC(window, paint->hdc);
    return true;
}

IGdiPresenter& GetWindowSurfacePresenter()
{
    static CWindowSurfacePresenter presenter;
    return presenter;
}

// The presenter is not owned and must outlive its use here; null brings back the window surface
// one.
void SetGdiPresenter(IGdiPresenter* presenter) { GetGdiState().presenter = presenter; }

IGdiPresenter& GetGdiPresenter()
{
    IGdiPresenter* presenter = GetGdiState().presenter;
    return presenter ? *presenter : GetWindowSurfacePresenter();
}

bool CRecordingGdiPresenter::Present(const SDibTransfer& transfer)
{
    // Recorded before passing on, so a transfer that then fails is recorded as well. Without
    // passing on, the answer is true and SetDIBitsToDevice reports its rows as drawn.
    m_calls.push_back(SCall{transfer.window, transfer.x, transfer.y, transfer.width, transfer.height});
    return m_passOn ? GetWindowSurfacePresenter().Present(transfer) : true;
}

void SetGdiTestFailures(const GdiTestFailures& failures) { GetGdiState().failures = failures; }

void SetGdiCallLogging(bool on) { GetGdiState().logCalls = on; }

// A reference to the live log: later logged calls add to it and ResetGdiTestState empties it.
const std::vector<GdiDibCall>& GetGdiDibCallLog() { return GetGdiState().callLog; }

int32_t GetLiveGdiObjectCount()
{
    const SGdiState& state = GetGdiState();
    // Window contexts count too, so a missing ReleaseDC or EndPaint shows up here.
    return int32_t(state.contexts.size() + state.sections.size());
}

void ResetGdiTestState()
{
    // Contexts, sections and the handle counter are left alone, so objects still alive keep
    // working and stay in the live count.
    SGdiState& state = GetGdiState();
    state.failures = GdiTestFailures{};
    state.callLog.clear();
    state.logCalls = false;
    state.presenter = nullptr;
}

} // namespace Platform
