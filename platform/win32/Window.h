#pragma once
// Windows, window classes and the window system itself.
//
// The window system runs in one of two modes:
// - SDL mode: every window is a real SDL window and the message queue is fed
//   from SDL events (see Messages.h);
// - windowless mode: windows are records only; tests post messages directly,
//   and set the active window and the cursor position themselves.
//
// Handles are small counters, never addresses, so that they fit any field.
#include <cstdint>
#include <string>

struct SDL_Window;

namespace Platform {

using WindowHandle = uint32_t; // 0 = no window
using CursorHandle = uint32_t; // 0 = no cursor
using Atom = uint16_t;         // 0 = failure
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

using WindowProcedure = LResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

struct Point
{
    int32_t x = 0;
    int32_t y = 0;
};

struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

bool PtInRect(const Rect& rect, const Point& point);

// Window styles (only those the engine uses).
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_DLGFRAME = 0x00400000u;
constexpr uint32_t WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000u;

// Class styles. CS_OWNDC is accepted for shape: every window of SDL mode carries an OpenGL
// surface whatever its class (and keeps its window surface for software presentation).
constexpr uint32_t CS_VREDRAW = 0x0001u;
constexpr uint32_t CS_HREDRAW = 0x0002u;
constexpr uint32_t CS_OWNDC = 0x0020u;

// Size of the frame that AdjustWindowRectEx adds around a captioned window.
constexpr int32_t kFrameBorder = 3;
constexpr int32_t kCaptionHeight = 22;

enum class WindowSystemMode
{
    Windowless,
    Sdl,
};

// Starts the window system; SDL mode initialises SDL's video. Returns false (and stays
// stopped) when SDL's video cannot start, and when there is no display: SDL then falls back
// to a video driver that shows nothing ("offscreen", "dummy"), which is refused unless it
// was asked for by name (SDL_VIDEODRIVER, as tests and headless runs do), so that the
// program does not run invisibly. GetWindowSystemError says why, naming the display.
bool InitWindowSystem(WindowSystemMode mode);
const char* GetWindowSystemError();
// Destroys every window, forgets classes, capture, cursors, queued messages and
// injected display modes, and stops SDL's video when it was started here.
void ShutdownWindowSystem();
bool IsWindowSystemRunning();
WindowSystemMode GetWindowSystemMode();

// The display going away under the program (the X server ends, its connection breaks): SDL
// and the GL driver cannot go on, and Xlib would end the process on the spot. The layer
// calls the handler first, once, on the thread that noticed (the main thread, the only one
// that talks to the display); it may do only what needs no display (write files, the log),
// and the process then ends with exit code 1 without running anything else (no destructors,
// no atexit functions, no message box). Watched in SDL mode on SDL's X11 video driver; other
// drivers end as they do. nullptr removes the handler.
using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);

struct WindowClass
{
    uint32_t style = 0;
    WindowProcedure procedure = nullptr;
    int32_t windowExtraBytes = 0; // accepted for shape; per-window data is SetWindowUserData
    CursorHandle cursor = 0;
    std::u16string className;
};

// Returns 0 when the name is empty, the procedure is missing or the name is taken.
Atom RegisterClassW(const WindowClass& windowClass);
bool UnregisterClassW(const std::u16string& className);

// Creates a window of a registered class. The creation data becomes the window's user
// data before WM_CREATE is sent; a window whose WM_CREATE answers -1 is destroyed and 0
// is returned. x, y, width, height give the window rectangle, frame included.
WindowHandle CreateWindowExW(uint32_t exStyle, const std::u16string& className, const std::u16string& windowName,
                             uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                             void* creationData = nullptr);
// Sends WM_DESTROY, then forgets the window.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
// Every window is a wide-text window here.
bool IsWindowUnicode(WindowHandle window);

bool SetWindowTextW(WindowHandle window, const char16_t* text); // null = empty
std::u16string GetWindowTextW(WindowHandle window);

// Per-window data of the owner (the graphics object behind a window).
void SetWindowUserData(WindowHandle window, void* data);
void* GetWindowUserData(WindowHandle window);

constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
// Returns the previous value (0 for an unknown window or index).
uint32_t SetWindowLongW(WindowHandle window, int32_t index, uint32_t value);
uint32_t GetWindowLongW(WindowHandle window, int32_t index);

constexpr WindowHandle HWND_TOPMOST = 0xFFFFFFFFu;
constexpr WindowHandle HWND_NOTOPMOST = 0xFFFFFFFEu;
constexpr uint32_t SWP_NOSIZE = 0x0001u;
constexpr uint32_t SWP_NOMOVE = 0x0002u;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040u;
// In SDL mode a topmost popup window becomes a fullscreen window: in the display mode
// that ChangeDisplaySettingsA switched to, else at the desktop's size.
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t flags);
bool IsWindowTopmost(WindowHandle window);
bool IsWindowVisible(WindowHandle window);
// Whether anything of the window can be seen: false while it is minimised or hidden (SDL
// mode; in windowless mode while it is shown minimised), or covered entirely by other windows
// (X11 tells; other video drivers never say so). The program then need not draw it.
bool IsWindowOnScreen(WindowHandle window);

// Show commands (only those the engine uses; any other command changes nothing and
// answers false).
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMINIMIZED = 2;
// Hides, shows or shows minimized; answers whether the window was visible before. A
// window that becomes visible needs painting: it is marked for one WM_PAINT (see
// InvalidateRect). SW_SHOWNORMAL restores a minimized window (SDL mode).
bool ShowWindow(WindowHandle window, int32_t command);
// Sends the pending WM_PAINT (if any) to the window procedure at once, without going
// through the queue; the queued one is then dropped unless the window is marked again.
// False for an unknown window.
bool UpdateWindow(WindowHandle window);

// Enlarges a client rectangle by the frame of a window of these styles (no menu).
bool AdjustWindowRectEx(Rect* rect, uint32_t style, bool menu, uint32_t exStyle);
bool GetWindowRect(WindowHandle window, Rect* rect);
bool GetClientRect(WindowHandle window, Rect* rect); // left = top = 0
bool ScreenToClient(WindowHandle window, Point* point);
bool ClientToScreen(WindowHandle window, Point* point);
// Maps points from one window's client area to another's (0 = the screen).
int32_t MapWindowPoints(WindowHandle from, WindowHandle to, Point* points, uint32_t count);

WindowHandle GetActiveWindow();
// Makes a window the active one (windowless mode: tests call it; SDL mode: focus events do).
WindowHandle SetActiveWindow(WindowHandle window);

// Paint requests: InvalidateRect marks the window for one WM_PAINT, ValidateRect clears the mark
// (a queued WM_PAINT of a window without the mark is dropped, as a painted window gets none).
bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase);
bool ValidateRect(WindowHandle window, const Rect* rect);
bool IsPaintPending(WindowHandle window);

// One-shot request for WM_MOUSELEAVE when the mouse leaves the client area.
constexpr uint32_t TME_LEAVE = 0x00000002u;
constexpr uint32_t TME_CANCEL = 0x80000000u;
struct TrackMouseEventRecord
{
    uint32_t flags = 0;
    WindowHandle window = 0;
};
bool TrackMouseEvent(const TrackMouseEventRecord& record);
bool IsTrackingMouseLeave(WindowHandle window);

// Mouse capture: the captured window gets mouse messages even outside its client area.
WindowHandle SetCapture(WindowHandle window); // returns the previous holder
WindowHandle GetCapture();
bool ReleaseCapture();

// The SDL window behind a handle (null in windowless mode), for the drivers.
SDL_Window* GetSdlWindow(WindowHandle window);
// The handle of an SDL window id (0 when unknown).
WindowHandle FindWindowBySdlId(uint32_t sdlWindowId);

} // namespace Platform
