/*
 * Keeps a table of window records and carries out Win32-style calls on it, giving each record a
 * real SDL window in SDL mode. Calls look up their record by handle through FindWindow and treat
 * an unknown handle as a failure or an empty answer. A record's rectangle includes the frame while
 * SDL places the client area, so FrameOf supplies the difference in both directions.
 * InitWindowSystem must run first, as classes and windows are refused before it. Window procedures
 * are called directly while windows are created and destroyed, and may change the table during the
 * call.
 */
#include "platform/win32/WindowInternal.h"

#include "platform/win32/HangUp.h"
#include "platform/win32/Messages.h"
#include "platform/win32/X11Display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace Platform {
namespace Detail {

// The static is built on first use, so callers do not depend on the order in which other globals
// are initialised.
State& GetState()
{
    static State state;
    return state;
}

// Do not keep the pointer across a call to a window procedure: the procedure may destroy the
// window and with it the record.
WindowData* FindWindow(WindowHandle window)
{
    auto& windows = GetState().windows;
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : &it->second;
}

namespace {

// WS_CAPTION consists of two bits, so both are compared; testing for either would take a plain
// WS_BORDER window for a captioned one. A captioned frame is 3 left, 25 top (3 + 22), 3 right and
// 3 bottom.
Rect FrameOf(uint32_t style)
{
    // Left, top, right and bottom thickness of the frame.
    if ((style & WS_CAPTION) == WS_CAPTION)
        return Rect{kFrameBorder, kFrameBorder + kCaptionHeight, kFrameBorder, kFrameBorder};
    if (style & WS_BORDER)
        return Rect{1, 1, 1, 1};
    return Rect{};
}

// Converts UTF-16 to the UTF-8 that SDL takes for titles. A surrogate without its partner becomes
// U+FFFD, so the output stays valid UTF-8.
std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            // Each half of a pair carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600, which is written below as the four bytes F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

// With an SDL window, the live position and size are used, because the user or the window manager
// may have changed them since the record was written. Otherwise the client area is the stored
// rectangle less its frame.
Rect ClientRectOnScreen(const WindowData& window)
{
    if (window.sdlWindow)
    {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window.sdlWindow, &x, &y);
        SDL_GetWindowSize(window.sdlWindow, &w, &h);
        return Rect{x, y, x + w, y + h};
    }
    Rect frame = FrameOf(window.style);
    Rect client{window.rect.left + frame.left, window.rect.top + frame.top, window.rect.right - frame.right,
                window.rect.bottom - frame.bottom};
    // A window smaller than its frame gets an empty client area, not a negative one: a captioned
    // window at top 0 with height 10 has top 25 and bottom 7, and the bottom is raised to 25.
    if (client.right < client.left)
        client.right = client.left;
    if (client.bottom < client.top)
        client.bottom = client.top;
    return client;
}

// Pushes the record's style, rectangle, topmost flag and visibility to SDL. Without an SDL window
// there is nothing to do.
void SyncSdlWindow(WindowData& window)
{
    if (!window.sdlWindow)
        return;
    Rect frame = FrameOf(window.style);
    Rect client{window.rect.left + frame.left, window.rect.top + frame.top, window.rect.right - frame.right,
                window.rect.bottom - frame.bottom};
    SDL_SetWindowBordered(window.sdlWindow, (window.style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    int w = client.right - client.left, h = client.bottom - client.top;
    // An empty client area leaves SDL's size as it was, since SDL accepts only positive sizes.
    if (w > 0 && h > 0)
        SDL_SetWindowSize(window.sdlWindow, w, h);
    SDL_SetWindowPosition(window.sdlWindow, client.left, client.top);
    SDL_SetWindowAlwaysOnTop(window.sdlWindow, window.topmost ? SDL_TRUE : SDL_FALSE);
    // A topmost popup is the fullscreen window: in the display mode last switched to,
    // else at the desktop's size.
    bool fullscreen = (window.style & WS_POPUP) && window.topmost;
    const std::optional<DisplayMode>& mode = GetState().currentMode;
    if (fullscreen && mode)
    {
        SDL_DisplayMode wanted{};
        wanted.w = int(mode->width);
        wanted.h = int(mode->height);
        wanted.refresh_rate = int(mode->frequency);
        // The display mode is set before the switch because SDL_WINDOW_FULLSCREEN uses the
        // window's stored mode, whereas SDL_WINDOW_FULLSCREEN_DESKTOP ignores it and keeps the
        // desktop's.
        SDL_SetWindowDisplayMode(window.sdlWindow, &wanted);
        SDL_SetWindowFullscreen(window.sdlWindow, SDL_WINDOW_FULLSCREEN);
    }
    else
        SDL_SetWindowFullscreen(window.sdlWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (window.visible)
        SDL_ShowWindow(window.sdlWindow);
    else
        SDL_HideWindow(window.sdlWindow);
}

} // namespace Detail

using namespace Detail;

// The right and bottom edges lie outside: a rectangle 0, 0, 10, 10 contains (9, 9) but not (10,
// 9). Adjacent rectangles therefore never share a point.
bool PtInRect(const Rect& rect, const Point& point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

namespace {

// SDL's video drivers that show nothing; SDL falls back to them when there is no display.
bool IsInvisibleFallback()
{
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current || (std::strcmp(current, "offscreen") != 0 && std::strcmp(current, "dummy") != 0))
        return false;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // SDL_GetHint also sees the SDL_VIDEODRIVER environment variable. The hint may be a
    // comma-separated list of drivers, hence a search for the name and not a comparison.
    return !requested || std::strstr(requested, current) == nullptr;
}

std::string NoDisplayText(const char* sdlError)
{
    const char* display = std::getenv("DISPLAY");
    std::string text = "No display to open a window on: ";
    // An empty DISPLAY is reported like a missing one.
    if (!display || !*display)
        text += "DISPLAY is not set";
    else
        text += std::string("the display '") + display + "' cannot be opened";
    if (sdlError && *sdlError)
        text += std::string(" (") + sdlError + ")";
    text += ". Start the program on a desktop, or under a virtual display (xvfb-run); a run "
            "without any display must ask for it with SDL_VIDEODRIVER=offscreen.";
    return text;
}

} // namespace

const char* GetWindowSystemError() { return GetState().startError.c_str(); }

bool InitWindowSystem(WindowSystemMode mode)
{
    State& state = GetState();
    // A second start in the same mode succeeds and changes nothing; the other mode is refused
    // until ShutdownWindowSystem has run.
    if (state.running)
        return state.mode == mode;
    if (mode == WindowSystemMode::Sdl)
    {
        // Closing the last window is the program's decision (it gets WM_CLOSE), so
        // SDL's own quit event is kept for the termination signals only.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        state.startError.clear();
        // Video that is already running belongs to someone else: sdlVideoStartedHere is not set,
        // so the shutdown leaves it on, and the check for an invisible driver is skipped.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                state.startError = NoDisplayText(SDL_GetError());
                return false;
            }
            // SDL reports success even when it fell back to an invisible driver, so the driver has
            // to be checked after the start. Video is stopped again so that a later attempt begins
            // afresh.
            if (IsInvisibleFallback())
            {
                state.startError = NoDisplayText(nullptr);
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return false;
            }
            state.sdlVideoStartedHere = true;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        {
            X11::InstallDisplayLostHandler();
            // The visibility notices of the windows (X11::WatchVisibility) come as SDL's
            // system events.
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        }
        // A closed terminal ends the program as SIGTERM does (SDL's handlers are in place now).
        InstallHangUpHandler();
    }
    state.mode = mode;
    state.running = true;
    return true;
}

// Windows go first, while SDL's video and the rest of the state still exist for their procedures
// to use. The shared state is then cleared, and SDL is stopped last.
void ShutdownWindowSystem()
{
    State& state = GetState();
    // The loop takes the first entry anew each time, because a procedure handling WM_DESTROY may
    // remove other windows and invalidate an iterator.
    while (!state.windows.empty())
    {
        WindowHandle handle = state.windows.begin()->first;
        DestroyWindow(handle);
        state.windows.erase(handle); // in case its procedure re-created the entry
    }
    ReleaseSdlCursors();
    state.classes.clear();
    state.activeWindow = 0;
    state.capture = 0;
    state.currentCursor = 0;
    state.cursorDisplayCount = 0;
    state.showCursorCalls = 0;
    state.cursorPos = Point{};
    state.injectedModes.reset();
    state.injectedDesktop = DisplayMode{};
    state.injectedChangeResult.reset();
    state.currentMode.reset();
    state.changeLog.clear();
    {
        // The queue and its quit state are cleared together under the lock, so a quit posted in
        // this run does not end the next one.
        std::lock_guard<std::mutex> lock(state.queueMutex);
        state.queue.clear();
        state.quitPosted = false;
        state.quitCode = 0;
        state.waitHook = nullptr;
    }
    X11::RemoveDisplayLostHandler();
    RemoveHangUpHandler();
    if (state.sdlVideoStartedHere)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.sdlVideoStartedHere = false;
        // With nothing else of SDL running, SDL_Quit also frees what SDL set up for
        // itself (its desktop-bus connection among others).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
    // The window and atom counters are not reset here, so numbering goes on after a restart
    // instead of reusing the old handles at once.
    state.running = false;
    state.mode = WindowSystemMode::Windowless;
}

bool IsWindowSystemRunning() { return GetState().running; }

WindowSystemMode GetWindowSystemMode() { return GetState().mode; }

// Classes are keyed by name, and CreateWindowExW finds them by name as well. The atom only tells
// the caller that the registration succeeded.
Atom RegisterClassW(const WindowClass& windowClass)
{
    State& state = GetState();
    if (!state.running || windowClass.className.empty() || !windowClass.procedure)
        return 0;
    if (state.classes.count(windowClass.className))
        return 0;
    state.classes[windowClass.className] = windowClass;
    return state.nextAtom++;
}

// Existing windows keep working after this, since each one holds its own copy of the procedure and
// the class style.
bool UnregisterClassW(const std::u16string& className)
{
    return GetState().classes.erase(className) != 0;
}

// Fills in the record, makes the SDL window, enters the record in the table and only then sends
// WM_CREATE, so the procedure can already use its handle in other calls.
WindowHandle CreateWindowExW(uint32_t exStyle, const std::u16string& className, const std::u16string& windowName,
                             uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                             void* creationData)
{
    State& state = GetState();
    if (!state.running)
        return 0;
    auto cls = state.classes.find(className);
    if (cls == state.classes.end())
        return 0;

    WindowData data;
    data.handle = state.nextWindow++;
    data.procedure = cls->second.procedure;
    data.classStyle = cls->second.style;
    data.style = style;
    data.exStyle = exStyle;
    // A negative width or height counts as zero, which keeps right >= left and bottom >= top.
    data.rect = Rect{x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0)};
    data.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    data.visible = (style & WS_VISIBLE) != 0;
    data.text = windowName;
    data.userData = creationData;

    if (state.mode == WindowSystemMode::Sdl)
    {
        // The window starts hidden and is shown only after WatchVisibility is in place.
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if ((style & WS_CAPTION) != WS_CAPTION)
            flags |= SDL_WINDOW_BORDERLESS;
        Rect client = ClientRectOnScreen(data);
        // The client area may be empty here, but SDL is asked for at least 1 by 1 pixel.
        int w = client.right - client.left, h = client.bottom - client.top;
        const std::string title = ToUtf8(windowName);
        // Every window can carry an OpenGL surface, as any window can take a pixel format
        // or a Direct3D device: the graphics layers draw straight into it. Its window
        // surface still serves software presentation. Without a usable GL the window is
        // made without one.
        data.sdlWindow = SDL_CreateWindow(title.c_str(), client.left, client.top, w > 0 ? w : 1, h > 0 ? h : 1,
                                          flags | SDL_WINDOW_OPENGL);
        if (!data.sdlWindow)
            data.sdlWindow = SDL_CreateWindow(title.c_str(), client.left, client.top, w > 0 ? w : 1, h > 0 ? h : 1,
                                              flags);
        if (!data.sdlWindow)
            return 0;
        X11::WatchVisibility(data.sdlWindow);
        if (data.visible)
            SDL_ShowWindow(data.sdlWindow);
    }

    WindowHandle handle = data.handle;
    state.windows.emplace(handle, std::move(data));
    // The local record has been moved from, so the entry in the table is the one to use from here
    // on.
    WindowData* created = FindWindow(handle);
    LResult result = created->procedure(handle, WM_CREATE, 0, 0);
    // A refused window still goes through DestroyWindow, so its procedure gets WM_DESTROY after
    // answering -1 and can release what it had set up.
    if (result == -1)
    {
        DestroyWindow(handle);
        return 0;
    }
    return handle;
}

// Sends WM_DESTROY while the record and the SDL window still exist, then removes both.
bool DestroyWindow(WindowHandle window)
{
    State& state = GetState();
    WindowData* data = FindWindow(window);
    if (!data)
        return false;
    WindowProcedure procedure = data->procedure;
    procedure(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed the window itself, which leaves the old pointer dangling.
    // If the second lookup finds nothing, the work is already done and the answer is still true.
    data = FindWindow(window);
    if (!data)
        return true;
    if (data->sdlWindow)
        SDL_DestroyWindow(data->sdlWindow);
    state.windows.erase(window);
    // The active window and the capture must not go on naming a handle that is gone.
    // ReleaseCapture also ends SDL's mouse capture.
    if (state.activeWindow == window)
        state.activeWindow = 0;
    if (state.capture == window)
        ReleaseCapture();
    return true;
}

bool IsWindow(WindowHandle window) { return FindWindow(window) != nullptr; }

bool IsWindowUnicode(WindowHandle window) { return FindWindow(window) != nullptr; }

bool SetWindowTextW(WindowHandle window, const char16_t* text)
{
    WindowData* data = FindWindow(window);
    if (!data)
        return false;
    data->text = text ? std::u16string(text) : std::u16string();
    if (data->sdlWindow)
        SDL_SetWindowTitle(data->sdlWindow, ToUtf8(data->text).c_str());
    return true;
}

std::u16string GetWindowTextW(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    return data ? data->text : std::u16string();
}

void SetWindowUserData(WindowHandle window, void* userData)
{
    if (WindowData* data = FindWindow(window))
        data->userData = userData;
}

void* GetWindowUserData(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    return data ? data->userData : nullptr;
}

// A new style changes the SDL border at once, but the client size that follows from the new frame
// is applied only at the next SetWindowPos, through SyncSdlWindow.
uint32_t SetWindowLongW(WindowHandle window, int32_t index, uint32_t value)
{
    WindowData* data = FindWindow(window);
    if (!data)
        return 0;
    uint32_t previous = 0;
    if (index == GWL_STYLE)
    {
        previous = data->style;
        data->style = value;
        // Setting WS_VISIBLE marks the window visible; dropping the bit does not hide it, which is
        // left to ShowWindow.
        data->visible = (value & WS_VISIBLE) != 0 || data->visible;
        if (data->sdlWindow)
            SDL_SetWindowBordered(data->sdlWindow, (value & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    }
    else if (index == GWL_EXSTYLE)
    {
        previous = data->exStyle;
        data->exStyle = value;
    }
    return previous;
}

uint32_t GetWindowLongW(WindowHandle window, int32_t index)
{
    WindowData* data = FindWindow(window);
    if (!data)
        return 0;
    if (index == GWL_STYLE)
        return data->style;
    if (index == GWL_EXSTYLE)
        return data->exStyle;
    return 0;
}

// Updates the record first and then hands the whole of it to SyncSdlWindow, so even a call that
// changes only the topmost flag can enter or leave fullscreen.
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t flags)
{
    WindowData* data = FindWindow(window);
    if (!data)
        return false;
    // The move keeps the old size and the resize starts from the new corner, so the order matters.
    // A window 0, 0, 100, 50 moved to (10, 20) becomes 10, 20, 110, 70; sized to 200 by 100, it
    // ends as 10, 20, 210, 120.
    if (!(flags & SWP_NOMOVE))
    {
        int32_t w = data->rect.right - data->rect.left, h = data->rect.bottom - data->rect.top;
        data->rect = Rect{x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE))
    {
        data->rect.right = data->rect.left + (width > 0 ? width : 0);
        data->rect.bottom = data->rect.top + (height > 0 ? height : 0);
    }
    // Other values of insertAfter leave the topmost flag alone.
    if (insertAfter == HWND_TOPMOST)
        data->topmost = true;
    else if (insertAfter == HWND_NOTOPMOST)
        data->topmost = false;
    if (flags & SWP_SHOWWINDOW)
        data->visible = true;
    SyncSdlWindow(*data);
    return true;
}

bool IsWindowTopmost(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    return data && data->topmost;
}

bool IsWindowVisible(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    return data && data->visible;
}

bool IsWindowOnScreen(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    if (!data || data->minimized || data->obscured)
        return false;
    // A record without an SDL window has no SDL flags to ask, so the two marks tested above decide
    // alone.
    return !data->sdlWindow || (SDL_GetWindowFlags(data->sdlWindow) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

bool ShowWindow(WindowHandle window, int32_t command)
{
    WindowData* data = FindWindow(window);
    if (!data || (command != SW_HIDE && command != SW_SHOWNORMAL && command != SW_SHOWMINIMIZED))
        return false;
    const bool wasVisible = data->visible;
    data->visible = command != SW_HIDE;
    // The record's own flag serves windowless mode only. SDL tracks minimising itself, including
    // when the user does it, and IsWindowOnScreen asks SDL for that.
    data->minimized = command == SW_SHOWMINIMIZED && !data->sdlWindow;
    if (data->sdlWindow)
    {
        if (command == SW_HIDE)
            SDL_HideWindow(data->sdlWindow);
        else
            SDL_ShowWindow(data->sdlWindow);
        if (command == SW_SHOWMINIMIZED)
            SDL_MinimizeWindow(data->sdlWindow);
        else if (command == SW_SHOWNORMAL && (SDL_GetWindowFlags(data->sdlWindow) & SDL_WINDOW_MINIMIZED))
            SDL_RestoreWindow(data->sdlWindow);
    }
    // Only the change from hidden to visible asks for painting; showing a visible window again
    // does not.
    if (data->visible && !wasVisible)
        InvalidateRect(window, nullptr, false);
    return wasVisible;
}

bool UpdateWindow(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    if (!data)
        return false;
    // The procedure is called directly only if a paint is due, so repeated calls with nothing
    // marked cost no painting.
    if (data->paintPending)
        SendMessageW(window, WM_PAINT, 0, 0);
    return true;
}

// The reverse of the frame subtraction in ClientRectOnScreen. For a captioned window, a client
// area of 0, 0, 640, 480 becomes -3, -25, 643, 483, a window of 646 by 508.
bool AdjustWindowRectEx(Rect* rect, uint32_t style, bool /*menu*/, uint32_t /*exStyle*/)
{
    if (!rect)
        return false;
    Rect frame = FrameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return true;
}

bool GetWindowRect(WindowHandle window, Rect* rect)
{
    WindowData* data = FindWindow(window);
    if (!data || !rect)
        return false;
    if (data->sdlWindow)
    {
        // The outer rectangle is rebuilt from the live client area, so it is right even after the
        // user has moved the window; the stored rectangle may be out of date then.
        Rect client = ClientRectOnScreen(*data);
        Rect frame = FrameOf(data->style);
        *rect = Rect{client.left - frame.left, client.top - frame.top, client.right + frame.right,
                     client.bottom + frame.bottom};
    }
    else
        *rect = data->rect;
    return true;
}

bool GetClientRect(WindowHandle window, Rect* rect)
{
    WindowData* data = FindWindow(window);
    if (!data || !rect)
        return false;
    Rect client = ClientRectOnScreen(*data);
    *rect = Rect{0, 0, client.right - client.left, client.bottom - client.top};
    return true;
}

bool ScreenToClient(WindowHandle window, Point* point)
{
    WindowData* data = FindWindow(window);
    if (!data || !point)
        return false;
    Rect client = ClientRectOnScreen(*data);
    point->x -= client.left;
    point->y -= client.top;
    return true;
}

bool ClientToScreen(WindowHandle window, Point* point)
{
    WindowData* data = FindWindow(window);
    if (!data || !point)
        return false;
    Rect client = ClientRectOnScreen(*data);
    point->x += client.left;
    point->y += client.top;
    return true;
}

// Shifts the points by the distance between the two client origins. A zero handle leaves its
// origin at (0, 0), the screen's corner. An unknown handle returns 0 with the points untouched,
// the same answer as a shift of zero.
int32_t MapWindowPoints(WindowHandle from, WindowHandle to, Point* points, uint32_t count)
{
    Point origin{};
    if (from && !ClientToScreen(from, &origin))
        return 0;
    Point target{};
    if (to && !ClientToScreen(to, &target))
        return 0;
    int32_t dx = origin.x - target.x, dy = origin.y - target.y;
    for (uint32_t i = 0; i < count; ++i)
    {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is packed with dx in the low 16 bits and dy in the high ones: 3 and 25 give
    // 0x00190003. The casts through 16 bits keep a negative dx from spilling into dy's half.
    return int32_t(uint32_t(uint16_t(int16_t(dx))) | (uint32_t(uint16_t(int16_t(dy))) << 16));
}

WindowHandle GetActiveWindow() { return GetState().activeWindow; }

// Zero clears the active window, while an unknown handle changes nothing. The previous handle is
// returned in each case.
WindowHandle SetActiveWindow(WindowHandle window)
{
    State& state = GetState();
    WindowHandle previous = state.activeWindow;
    if (window == 0 || FindWindow(window))
        state.activeWindow = window;
    return previous;
}

// Marks the window as a whole, since the rectangle is not used. Further calls before the mark is
// cleared post nothing, so requests merge into one queued WM_PAINT.
bool InvalidateRect(WindowHandle window, const Rect* /*rect*/, bool /*erase*/)
{
    WindowData* data = FindWindow(window);
    if (!data)
        return false;
    if (!data->paintPending)
    {
        data->paintPending = true;
        PostMessageW(window, WM_PAINT, 0, 0);
    }
    return true;
}

bool ValidateRect(WindowHandle window, const Rect* /*rect*/)
{
    WindowData* data = FindWindow(window);
    if (!data)
        return false;
    data->paintPending = false;
    return true;
}

bool IsPaintPending(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    return data && data->paintPending;
}

// TME_CANCEL counts only together with TME_LEAVE; a record without TME_LEAVE changes nothing but
// still answers true for a known window.
bool TrackMouseEvent(const TrackMouseEventRecord& record)
{
    WindowData* data = FindWindow(record.window);
    if (!data)
        return false;
    if (record.flags & TME_LEAVE)
        data->trackingLeave = (record.flags & TME_CANCEL) == 0;
    return true;
}

bool IsTrackingMouseLeave(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    return data && data->trackingLeave;
}

WindowHandle SetCapture(WindowHandle window)
{
    State& state = GetState();
    WindowHandle previous = state.capture;
    // An unknown handle, zero included, leaves the present holder in place; giving up the capture
    // goes through ReleaseCapture.
    if (!FindWindow(window))
        return previous;
    state.capture = window;
    if (state.mode == WindowSystemMode::Sdl)
        SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

WindowHandle GetCapture() { return GetState().capture; }

// SDL is called only when a window holds the capture, so releasing twice is harmless.
bool ReleaseCapture()
{
    State& state = GetState();
    if (state.capture && state.mode == WindowSystemMode::Sdl)
        SDL_CaptureMouse(SDL_FALSE);
    state.capture = 0;
    return true;
}

SDL_Window* GetSdlWindow(WindowHandle window)
{
    WindowData* data = FindWindow(window);
    return data ? data->sdlWindow : nullptr;
}

// Searches all records, asking SDL for each id, because the table is keyed by handle. Records
// without an SDL window cannot match.
WindowHandle FindWindowBySdlId(uint32_t sdlWindowId)
{
    for (auto& [handle, data] : GetState().windows)
        if (data.sdlWindow && SDL_GetWindowID(data.sdlWindow) == sdlWindowId)
            return handle;
    return 0;
}

} // namespace Platform
