/*
 * Feeds a single message queue, kept in the shared State, from SDL events and from posted
 * messages, and hands the messages to the program one at a time. PeekMessageW and GetMessageW
 * first drain SDL's own queue through TranslateEvent, which turns input into queued messages, and
 * then TakeMessage picks the first one that fits. The caller passes it on to DispatchMessageW,
 * which runs the window's procedure. The queue, the quit flag and the wait hook are guarded by
 * queueMutex. A blocked GetMessageW sleeps either in SDL or on queueSignal, so whoever posts from
 * outside has to signal both.
 */
#include "platform/win32/WindowInternal.h"
#include "platform/win32/X11Display.h"

#include <SDL.h>

namespace Platform {
namespace Detail {
namespace {

// Registers one SDL event type on the first call and returns the same one afterwards. SDL answers
// Uint32(-1) when no types are left, which Post checks before pushing.
Uint32 WakeEventType()
{
    static Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Queues a message. A message posted from outside the event translation also puts a
// wake-up event into SDL's queue, so that a GetMessageW waiting in SDL wakes up.
void Post(const Message& message, bool wake = true)
{
    State& state = GetState();
    {
        // The lock ends with this block, so a woken reader can take the mutex at once.
        std::lock_guard<std::mutex> lock(state.queueMutex);
        state.queue.push_back(message);
    }
    // Two waits may need ending: this signal reaches a GetMessageW in windowless mode, and the SDL
    // event below reaches one inside SDL_WaitEvent. Translated events skip the second, because the
    // pump reads the queue right after translating.
    state.queueSignal.notify_all();
    if (wake && state.mode == WindowSystemMode::Sdl && SDL_WasInit(SDL_INIT_VIDEO) && WakeEventType() != Uint32(-1))
    {
        // The event carries no data. TranslateEvent drops it in its default case, and the real
        // message is already in the queue.
        SDL_Event wake{};
        wake.type = WakeEventType();
        SDL_PushEvent(&wake);
    }
}

// Finds the window for an input event. A zero or unknown SDL id falls back to the active window,
// and the result is 0 when there is none, so callers must check it.
WindowHandle EventWindow(Uint32 windowId)
{
    WindowHandle window = windowId ? FindWindowBySdlId(windowId) : 0;
    return window ? window : GetState().activeWindow;
}

// Packs a key message's lParam: repeat count 1, the low 8 bits of SDL's scancode in bits 16-23,
// Alt in bit 29, "was already down" in bit 30 and "being released" in bit 31. For SDL scancode 4,
// a first press gives 0x00040001 and the release 0xC0040001.
LParam KeyLParam(const SDL_KeyboardEvent& key, bool down, bool alt)
{
    uintptr_t value = 1 | (uintptr_t(key.keysym.scancode & 0xFF) << 16);
    if (alt)
        value |= uintptr_t(1) << 29;
    if (!down || key.repeat)
        value |= uintptr_t(1) << 30;
    if (!down)
        value |= uintptr_t(1) << 31;
    return LParam(value);
}

// A window covered entirely draws for nobody (IsWindowOnScreen); one that shows again is
// painted.
void NoteVisibility(const SDL_Event& event)
{
    unsigned long x11Window = 0;
    bool covered = false;
    if (!X11::VisibilityNotice(event, x11Window, covered))
        return;
    for (auto& entry : GetState().windows)
    {
        WindowData& data = entry.second;
        if (data.sdlWindow == nullptr || X11::X11WindowOf(data.sdlWindow) != x11Window)
            continue;
        // The old state is read before it is overwritten, so only the change from covered to
        // visible asks for a repaint.
        const bool was = data.obscured;
        data.obscured = covered;
        if (was && !covered)
            InvalidateRect(entry.first, nullptr, false);
    }
}

void TranslateEvent(const SDL_Event& event)
{
    State& state = GetState();
    switch (event.type)
    {
    case SDL_QUIT:
        // A termination signal (Ctrl+C, SIGTERM): every window is asked to close,
        // as when the session ends, so the program shuts down in its usual order.
        for (const auto& entry : state.windows)
            Post(Message{entry.first, WM_CLOSE, 0, 0}, false);
        break;
    // SDL delivers these native window system events only once they have been enabled through
    // SDL_EventState.
    case SDL_SYSWMEVENT:
        NoteVisibility(event);
        break;
    case SDL_WINDOWEVENT:
    {
        // Unlike keys and mouse input, window events have no fallback: one for an unknown window
        // is dropped.
        WindowHandle window = FindWindowBySdlId(event.window.windowID);
        if (!window)
            return;
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            state.activeWindow = window;
            Post(Message{window, WM_ACTIVATEAPP, 1, 0}, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // If another window has already gained the focus, it stays the active one.
            if (state.activeWindow == window)
                state.activeWindow = 0;
            Post(Message{window, WM_ACTIVATEAPP, 0, 0}, false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Post(Message{window, WM_CLOSE, 0, 0}, false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            InvalidateRect(window, nullptr, false);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // Leave tracking works once: the flag is cleared with the message, so further leaves
            // post nothing until it is set again.
            if (WindowData* data = FindWindow(window); data && data->trackingLeave)
            {
                data->trackingLeave = false;
                Post(Message{window, WM_MOUSELEAVE, 0, 0}, false);
            }
            break;
        default:
            break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        uint32_t vk = VirtualKeyFromSdlKey(event.key.keysym.sym);
        WindowHandle window = EventWindow(event.key.windowID);
        if (!vk || !window)
            return;
        bool down = event.type == SDL_KEYDOWN;
        // The Alt key itself counts as Alt, so its own press is a system key whatever the modifier
        // state says.
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
        // Key-downs made with Alt are system keys; every key-up is a plain key-up.
        uint32_t message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : WM_KEYUP;
        Post(Message{window, message, vk, KeyLParam(event.key, down, alt && down)}, false);
        // Ctrl with a letter types the control character (Ctrl+A 1 .. Ctrl+Z 26), as the
        // system's keyboard translation does: the edit control's copy (3), paste (22) and cut
        // (24). SDL reports no text for these keys.
        const SDL_Keycode sym = event.key.keysym.sym;
        if (down && !alt && (event.key.keysym.mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z)
            Post(Message{window, WM_CHAR, WParam(sym - SDLK_a + 1), KeyLParam(event.key, down, false)}, false);
        break;
    }
    case SDL_TEXTINPUT:
    {
        WindowHandle window = EventWindow(event.text.windowID);
        if (!window)
            return;
        // A character above U+FFFF arrives as two WM_CHAR messages, high surrogate first.
        for (char16_t unit : Utf8ToUtf16(event.text.text))
            Post(Message{window, WM_CHAR, unit, 1}, false);
        break;
    }
    case SDL_MOUSEMOTION:
    {
        WindowHandle window = EventWindow(event.motion.windowID);
        if (!window)
            return;
        // SDL gives these coordinates relative to the window, not to the screen.
        state.cursorPos.x = event.motion.x;
        state.cursorPos.y = event.motion.y;
        Post(Message{window, WM_SETCURSOR, window, 0}, false);
        // Each coordinate is cut to 16 bits. An x of -5 is stored as 0xFFFB, and LParamX turns it
        // back into -5.
        Post(Message{window, WM_MOUSEMOVE, 0, MakeLParam(event.motion.x, event.motion.y)}, false);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        WindowHandle window = EventWindow(event.button.windowID);
        if (!window)
            return;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Stays 0 for buttons other than left, right and middle, which post nothing.
        uint32_t message = 0;
        if (event.button.button == SDL_BUTTON_LEFT)
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (message)
            Post(Message{window, message, 0, MakeLParam(event.button.x, event.button.y)}, false);
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        WindowHandle window = EventWindow(event.wheel.windowID);
        // Purely horizontal scrolling has y == 0 and is ignored.
        if (!window || event.wheel.y == 0)
            return;
        int32_t y = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            y = -y;
        int32_t delta = y * 120;
        // The delta must fit a signed 16-bit word: 273 notches give 32760, but 274 would give
        // 32880 and are held at 32767.
        if (delta > 32767)
            delta = 32767;
        if (delta < -32768)
            delta = -32768;
        // The delta goes into the high word of wParam. One notch towards the user is -120, or
        // 0xFF88, giving 0xFF880000; a reader must take the high word as signed.
        Post(Message{window, WM_MOUSEWHEEL, WParam(uint32_t(uint16_t(int16_t(delta))) << 16), 0}, false);
        break;
    }
    default:
        break;
    }
}

// Takes the first message for the window (0 = any); WM_QUIT comes when nothing else waits.
bool TakeMessage(Message* out, WindowHandle window, bool remove)
{
    State& state = GetState();
    // The mutex is held for the whole scan, including the FindWindow calls, so FindWindow must not
    // lock queueMutex itself.
    std::lock_guard<std::mutex> lock(state.queueMutex);
    // The iterator is moved by hand, because erase already returns the next element.
    for (auto it = state.queue.begin(); it != state.queue.end();)
    {
        if (window && it->window != window)
        {
            ++it;
            continue;
        }
        // A window that was painted meanwhile (UpdateWindow, ValidateRect) gets no WM_PAINT.
        if (it->message == WM_PAINT)
        {
            // A stale WM_PAINT is erased even when the caller only peeks. One whose window no
            // longer exists is still handed out, and DispatchMessageW answers it with 0.
            const WindowData* data = FindWindow(it->window);
            if (data && !data->paintPending)
            {
                it = state.queue.erase(it);
                continue;
            }
        }
        *out = *it;
        if (remove)
            state.queue.erase(it);
        return true;
    }
    // Quit is a flag rather than a queue entry, so messages that fit the filter come first. The
    // filter does not apply to quit itself: it is returned even if messages for other windows
    // still wait.
    if (state.quitPosted)
    {
        *out = Message{0, WM_QUIT, WParam(state.quitCode), 0};
        // Cleared on removal, so one request is delivered once; a peek leaves it pending.
        if (remove)
            state.quitPosted = false;
        return true;
    }
    return false;
}

} // namespace

// SDL_PollEvent also pumps the window system, so this belongs on the thread that initialised SDL's
// video.
void TranslateSdlEvents()
{
    State& state = GetState();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // SDL's queue is emptied on every pump, whoever started SDL's video and whatever its
    // driver: a queue left to fill up (65535 events) loses the quit event of Ctrl+C and
    // SIGTERM. Without SDL windows (the windowless mode) its events mean nothing here.
    SDL_Event event;
    if (state.mode != WindowSystemMode::Sdl)
    {
        while (SDL_PollEvent(&event))
        {
        }
        return;
    }
    while (SDL_PollEvent(&event))
        TranslateEvent(event);
}

} // namespace Detail

using namespace Detail;

bool PeekMessageW(Message* message, WindowHandle window, uint32_t remove)
{
    if (!message)
        return false;
    TranslateSdlEvents();
    return TakeMessage(message, window, (remove & PM_REMOVE) != 0);
}

// Loops until a message fits, since a wake-up may bring nothing for this window. A null message
// pointer returns -1, which a plain "while (GetMessageW(...))" would take for success.
int32_t GetMessageW(Message* message, WindowHandle window)
{
    if (!message)
        return -1;
    State& state = GetState();
    for (;;)
    {
        TranslateSdlEvents();
        if (TakeMessage(message, window, true))
            return message->message == WM_QUIT ? 0 : 1;
        MessageWaitHook hook;
        {
            // The hook is copied under the lock but called without it: a hook that calls
            // PostMessageW locks the same non-recursive mutex.
            std::lock_guard<std::mutex> lock(state.queueMutex);
            hook = state.waitHook;
        }
        if (hook)
        {
            hook();
            // Looks again before blocking, so a message posted by the hook is returned straight
            // away.
            if (TakeMessage(message, window, true))
                return message->message == WM_QUIT ? 0 : 1;
        }
        if (state.mode == WindowSystemMode::Sdl && SDL_WasInit(SDL_INIT_VIDEO))
        {
            // With a null argument SDL leaves the event in its queue, and the next round
            // translates it. A wake-up pushed just before this call is therefore not lost.
            SDL_WaitEvent(nullptr);
        }
        else
        {
            std::unique_lock<std::mutex> lock(state.queueMutex);
            // The condition is tested under the mutex before sleeping, so a message posted since
            // the last TakeMessage is not missed.
            state.queueSignal.wait(lock, [&] { return !state.queue.empty() || state.quitPosted; });
        }
    }
}

bool TranslateMessage(const Message& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    char16_t character = 0;
    switch (message.wParam)
    {
    case VK_RETURN: character = 13; break;
    case VK_BACK: character = 8; break;
    case VK_TAB: character = 9; break;
    case VK_ESCAPE: character = 27; break;
    // Other keys must not post here: their text comes from SDL_TEXTINPUT, or from the Ctrl+letter
    // case in TranslateEvent, and would arrive twice.
    default: return false;
    }
    uint32_t kind = message.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character goes to the back of the queue, behind messages already waiting, and keeps the
    // key's lParam.
    Post(Message{message.window, kind, character, message.lParam});
    return true;
}

LResult DispatchMessageW(const Message& message)
{
    WindowData* data = FindWindow(message.window);
    if (!data || !data->procedure)
        return 0;
    // The procedure may destroy its own window, as DefWindowProcW does on WM_CLOSE, so data must
    // not be used after this call.
    return data->procedure(message.window, message.message, message.wParam, message.lParam);
}

// The window is not checked here; a message for an unknown one is queued and later dispatched to
// nobody.
bool PostMessageW(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    Post(Message{window, message, wParam, lParam});
    return true;
}

// Bypasses the queue and runs the procedure on the calling thread, ahead of anything already
// queued.
LResult SendMessageW(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    return DispatchMessageW(Message{window, message, wParam, lParam});
}

// Only records the request. A second call before WM_QUIT is taken replaces the exit code and still
// yields one WM_QUIT.
void PostQuitMessage(int32_t exitCode)
{
    State& state = GetState();
    {
        std::lock_guard<std::mutex> lock(state.queueMutex);
        state.quitPosted = true;
        state.quitCode = exitCode;
    }
    state.queueSignal.notify_all();
    if (state.mode == WindowSystemMode::Sdl && SDL_WasInit(SDL_INIT_VIDEO))
    {
        SDL_Event wake{};
        wake.type = WakeEventType();
        SDL_PushEvent(&wake);
    }
}

LResult DefWindowProcW(WindowHandle window, uint32_t message, WParam /*wParam*/, LParam /*lParam*/)
{
    switch (message)
    {
    // Closing destroys the window by default, so a procedure that wants to keep it open must
    // handle WM_CLOSE itself.
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    default:
        return 0;
    }
}

// Counts raw entries: WM_PAINT messages that TakeMessage would discard are included, while a
// pending quit and SDL events not yet translated are not.
size_t GetQueuedMessageCount()
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.queueMutex);
    return state.queue.size();
}

void SetMessageWaitHook(MessageWaitHook hook)
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.queueMutex);
    state.waitHook = hook;
}

// Maps an SDL key code to a virtual key. Left and right modifiers share one code, and so do both
// Enter keys. A result of 0 makes TranslateEvent drop the key.
uint32_t VirtualKeyFromSdlKey(int32_t key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return uint32_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return uint32_t(key);
    // F1 to F12 are consecutive on both sides: F5 is 0x70 + 4 = 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + uint32_t(key - SDLK_F1);
    switch (key)
    {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_1: return VK_NUMPAD0 + 1;
    case SDLK_KP_2: return VK_NUMPAD0 + 2;
    case SDLK_KP_3: return VK_NUMPAD0 + 3;
    case SDLK_KP_4: return VK_NUMPAD0 + 4;
    case SDLK_KP_5: return VK_NUMPAD0 + 5;
    case SDLK_KP_6: return VK_NUMPAD0 + 6;
    case SDLK_KP_7: return VK_NUMPAD0 + 7;
    case SDLK_KP_8: return VK_NUMPAD0 + 8;
    case SDLK_KP_9: return VK_NUMPAD0 + 9;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

// Decodes UTF-8 by hand and never fails: a null pointer gives an empty string, and malformed input
// gives U+FFFD while decoding goes on.
std::u16string Utf8ToUtf16(const char* text)
{
    std::u16string out;
    if (!text)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
    {
        uint32_t c = *p;
        int extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0)
        {
            c &= 0x1F;
            extra = 1;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            c &= 0x0F;
            extra = 2;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            c &= 0x07;
            extra = 3;
        }
        else
        {
            // A stray continuation byte or a byte from 0xF8 up cannot start a character, so it is
            // replaced alone.
            out += char16_t(0xFFFD);
            ++p;
            continue;
        }
        ++p;
        bool bad = false;
        for (int i = 0; i < extra; ++i)
        {
            // The terminating zero fails this test too, so a sequence cut off at the end never
            // reads past the string. The byte that fails is not consumed: C3 41 becomes U+FFFD
            // followed by 'A'.
            if ((*p & 0xC0) != 0x80)
            {
                bad = true;
                break;
            }
            // Each continuation byte adds 6 bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (*p & 0x3F);
            ++p;
        }
        // Smallest value that needs each length. Anything lower is an overlong form: C0 80 decodes
        // to 0, below 0x80, and is rejected, as are surrogates and values above 0x10FFFF.
        static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (bad || c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        {
            out += char16_t(0xFFFD);
            continue;
        }
        if (c >= 0x10000)
        {
            // Splits the remaining 20 bits into two halves: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        }
        else
            out += char16_t(c);
    }
    return out;
}

} // namespace Platform
