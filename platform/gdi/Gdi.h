#pragma once
// GDI as far as the software renderer uses it: the device context of a window, memory device
// contexts, DIB sections (device-independent bitmaps whose bits the program writes itself),
// the copy of a rectangle of DIB bits to a window (SetDIBitsToDevice) and the paint bracket of
// WM_PAINT (BeginPaint, EndPaint).
//
// Where the pixels go: a window's device context hands every SetDIBitsToDevice to the current
// presenter. The default presenter copies the rectangle into the SDL window surface of the
// window and shows that rectangle (SDL_UpdateWindowSurfaceRects); a window of the windowless
// mode has no surface, and the copy then shows nothing but still succeeds. Tests install a
// presenter of their own, such as CRecordingGdiPresenter, which keeps every call's rectangle
// (and may pass the call on to the window surface).
//
// Not emulated (a caller gets the failure result named at each call): drawing calls (lines,
// text, brushes, BitBlt), palettes and colour tables, DIBs of other than 32 bits per pixel,
// compressions other than BI_RGB and BI_BITFIELDS with the masks red 0xFF0000, green 0xFF00,
// blue 0xFF, file-mapping sections, update regions (BeginPaint reports the whole client area,
// because the window layer keeps one paint mark per window, not an invalid region), and
// SelectObject of anything but a DIB section. Handles are small counters, never addresses.
// Main thread only.
#include <cstdint>
#include <vector>

#include "platform/win32/Window.h"

namespace Platform {

using HDC = uint32_t;     // 0 = none
using HBITMAP = uint32_t; // 0 = none
using HGDIOBJ = uint32_t; // a bitmap handle; 0 = none

struct BITMAPINFOHEADER
{
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0; // negative: rows run top-down
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header is 40 bytes");

// The header followed by the three colour masks of BI_BITFIELDS (red, green, blue).
struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    uint32_t bmiColors[3] = {0, 0, 0};
};

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t DIB_RGB_COLORS = 0;
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;

// The device context of a window's client area; 0 for an unknown window.
HDC GetDC(WindowHandle window);
// 1 when the context was the window's and is released, else 0.
int32_t ReleaseDC(WindowHandle window, HDC dc);

// A memory device context (the argument, the screen's 0 or any context, only says what it is
// compatible with); 0 when the test hooks make it fail.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory context; false for any other handle. The bitmap selected into it stays.
bool DeleteDC(HDC dc);

// A DIB section: *bits receives its pixel memory (zeroed), owned by the section until
// DeleteObject. Null info, a format outside the accepted ones (see the top of this file), a
// size of 0 or above 2^28 pixels, or a section handle fail with 0 and *bits null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, uint32_t usage, void** bits, void* section, uint32_t offset);
// Selects a DIB section into a memory context and answers the one it held (0 for the
// context's first selection, which stands for the stock bitmap); 0 on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a DIB section and frees its memory; false for an unknown handle or a section that
// is still selected into a context (as GDI refuses it).
bool DeleteObject(HGDIOBJ object);
// Answers the previous background mode; 0 for an unknown context.
int32_t SetBkMode(HDC dc, int32_t mode);

// Copies the rectangle of width x height pixels whose lower-left corner is (sourceX, sourceY)
// in the DIB's own bottom-up coordinates (row 0 is the bottom row, for top-down DIBs too) to
// (x, y) of the window's client area. The bits hold scanLines rows starting at scan line
// startScan (bottom-up numbering). The rectangle is clipped to the rows and columns given;
// the answer is the number of rows copied, 0 on failure (not a window's context, a format
// outside the accepted ones, nothing left after clipping, or the presenter refused).
int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, uint32_t width, uint32_t height, int32_t sourceX,
                          int32_t sourceY, uint32_t startScan, uint32_t scanLines, const void* bits,
                          const BITMAPINFO* info, uint32_t usage);

struct PAINTSTRUCT
{
    HDC hdc = 0;
    bool erase = false;
    Rect rcPaint;
};
// Starts painting: the window's context, the area to paint (the whole client area) and the
// window's paint mark cleared; 0 for an unknown window.
HDC BeginPaint(WindowHandle window, PAINTSTRUCT* paint);
bool EndPaint(WindowHandle window, const PAINTSTRUCT* paint);

// ---- Presenters ----

// One rectangle on its way to a window: the destination in client coordinates, and the
// source pixels as 32-bit words of the DIB's layout (the fourth byte means nothing), first the
// top row of the rectangle, rows `pitch` bytes apart (negative for a bottom-up DIB).
struct SDibTransfer
{
    WindowHandle window = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* firstRow = nullptr;
    int64_t pitch = 0;
};

class IGdiPresenter
{
public:
    virtual ~IGdiPresenter() = default;
    // Shows the rectangle; false when it could not be shown.
    virtual bool Present(const SDibTransfer& transfer) = 0;
};

// The window-surface presenter (see the top of this file).
IGdiPresenter& GetWindowSurfacePresenter();
// Where window contexts send their copies from now on; null restores the window surface.
void SetGdiPresenter(IGdiPresenter* presenter);
IGdiPresenter& GetGdiPresenter();

// Keeps the arguments of every SetDIBitsToDevice that reached it, and optionally passes the
// copy on to the window surface.
class CRecordingGdiPresenter : public IGdiPresenter
{
public:
    struct SCall
    {
        WindowHandle window = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    explicit CRecordingGdiPresenter(bool passOn = false) : m_passOn(passOn) {}
    bool Present(const SDibTransfer& transfer) override;

    const std::vector<SCall>& GetCalls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    std::vector<SCall> m_calls;
    bool m_passOn = false;
};

// ---- Test hooks ----

struct GdiTestFailures
{
    bool createCompatibleDC = false;
    bool createDIBSection = false;
    bool sectionWithoutBits = false; // CreateDIBSection makes a section but hands out no bits
};
void SetGdiTestFailures(const GdiTestFailures& failures);
// The raw arguments of every SetDIBitsToDevice in order (also of those that failed), kept only
// while logging is on (it is off at start and after a reset).
struct GdiDibCall
{
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    uint32_t startScan = 0;
    uint32_t scanLines = 0;
};
void SetGdiCallLogging(bool on);
const std::vector<GdiDibCall>& GetGdiDibCallLog();
// Live contexts (window and memory) and DIB sections.
int32_t GetLiveGdiObjectCount();
// Forgets the failures, the call log and its switch, and the presenter (objects stay).
void ResetGdiTestState();

} // namespace Platform
