#pragma once
// Shared state of the window, message, cursor and display-mode layer.
// Windows, classes, capture and cursors belong to the main thread; the message
// queue is guarded by its own lock because any thread may post.
#include "platform/win32/Cursor.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct SDL_Cursor;

namespace Platform::Detail {

struct WindowData
{
    WindowHandle handle = 0;
    WindowProcedure procedure = nullptr;
    uint32_t classStyle = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    Rect rect;             // window rectangle, frame included, screen coordinates
    bool topmost = false;
    bool visible = false;
    std::u16string text;
    void* userData = nullptr;
    bool paintPending = false;
    bool trackingLeave = false;
    bool minimized = false; // shown minimised (windowless mode; SDL windows say so themselves)
    bool obscured = false;  // covered entirely by other windows (X11 visibility notices)
    SDL_Window* sdlWindow = nullptr;
};

struct State
{
    bool running = false;
    WindowSystemMode mode = WindowSystemMode::Windowless;
    bool sdlVideoStartedHere = false;
    std::string startError; // why the last InitWindowSystem failed

    std::map<std::u16string, WindowClass> classes;
    Atom nextAtom = 0xC000;
    std::map<WindowHandle, WindowData> windows;
    WindowHandle nextWindow = 1;
    WindowHandle activeWindow = 0;
    WindowHandle capture = 0;

    // Cursors: handle = index + 1 into the system cursor table.
    CursorHandle currentCursor = 0;
    int32_t cursorDisplayCount = 0;
    uint32_t showCursorCalls = 0;
    Point cursorPos;
    std::map<CursorHandle, SDL_Cursor*> sdlCursors;
    // What SDL was last given (null and -1: nothing yet). The game sets its cursor every
    // frame; SDL sends the display a request for every call, changed or not.
    SDL_Cursor* appliedSdlCursor = nullptr;
    int appliedSdlShow = -1;

    // Display modes.
    std::optional<std::vector<DisplayMode>> injectedModes;
    DisplayMode injectedDesktop;
    std::optional<int32_t> injectedChangeResult;
    std::optional<DisplayMode> currentMode;
    std::vector<DisplayMode> changeLog;

    // Message queue (guarded by queueMutex).
    std::mutex queueMutex;
    std::condition_variable queueSignal;
    std::deque<Message> queue;
    bool quitPosted = false;
    int32_t quitCode = 0;
    MessageWaitHook waitHook = nullptr;
};

State& GetState();
WindowData* FindWindow(WindowHandle window);
// Client rectangle of a window in screen coordinates.
Rect ClientRectOnScreen(const WindowData& window);
// Applies the window record to its SDL window (size, position, border, visibility).
void SyncSdlWindow(WindowData& window);
// Drains SDL's event queue into the message queue (SDL mode only).
void TranslateSdlEvents();
// Frees SDL cursors (at shutdown).
void ReleaseSdlCursors();
// Applies the display counter and current cursor to SDL.
void ApplySdlCursor();

} // namespace Platform::Detail
