/*
 * Speaks Xlib directly for a lost connection, another process's window and an SDL window's
 * visibility. The handler kept by SetDisplayLostHandler runs only after InstallDisplayLostHandler
 * has hooked OnDisplayLost into Xlib. WatchVisibility widens the event selection of an SDL window,
 * and VisibilityNotice later decodes what SDL passes on; SDL leaves SDL_SYSWMEVENT off by default,
 * so it must be enabled for those notices to arrive. RaiseWindowOfProcess shares none of this and
 * works over a connection of its own.
 */
#include "platform/win32/X11Display.h"

#include "platform/win32/Window.h"

#include <unistd.h>

#include <atomic>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Platform {

namespace {

std::atomic<DisplayLostHandler> g_displayLost{nullptr};
// Meaningful only while g_ioHandlerInstalled is true; both are plain variables, so installing and
// removing must not overlap.
XIOErrorHandler g_previousIoHandler = nullptr;
bool g_ioHandlerInstalled = false;

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib calls this when the connection breaks; when it returns, Xlib ends the process. The
// program's handler runs once (it may itself touch the display by mistake and come back here).
int OnDisplayLost(Display*)
{
    static std::atomic<bool> called{false};
    if (!called.exchange(true)) {
        if (DisplayLostHandler handler = g_displayLost.load())
            handler();
    }
    static const char kText[] = "The connection to the display was lost: the program ends.\n";
    // A bare write needs no stdio buffer or lock, whatever state the process is in; the - 1 leaves
    // out the terminating zero.
    const ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
    (void)written;
    // Skips atexit handlers and static destructors, which might use the dead connection.
    _exit(1);
}

} // namespace

void SetDisplayLostHandler(DisplayLostHandler handler)
{
    g_displayLost.store(handler);
}

namespace X11 {

std::string GetDisplayName(_XDisplay* display)
{
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    return name != nullptr ? name : std::string();
}

bool RaiseWindowOfProcess(const std::string& name, unsigned long window, long process)
{
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display == nullptr)
        return false;
    // A window that is gone answers with an error, which must not end this process: the
    // handler is the process's, so it is set only for these calls (main thread).
    XErrorHandler previous = XSetErrorHandler(&IgnoreError);
    bool raised = false;
    const ::Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    unsigned char* data = nullptr;
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    // Checks the owner because X ids can be reused once a window is gone. Xlib hands over
    // format-32 items as longs, 8 bytes each on 64-bit Linux, hence the cast.
    if (pidAtom != 0 &&
        XGetWindowProperty(display, Window(window), pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 1 && long(*reinterpret_cast<unsigned long*>(data)) == process) {
        XMapRaised(display, Window(window));
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(window);
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1; // a request of an application
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        raised = true;
    }
    if (data != nullptr)
        XFree(data);
    // The round trip brings in errors of the requests above while IgnoreError is still set;
    // restoring first could give them to the previous handler.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return raised;
}

void InstallDisplayLostHandler()
{
    // A second installation would save OnDisplayLost as its own predecessor, and removal would
    // then leave it in place.
    if (g_ioHandlerInstalled)
        return;
    g_previousIoHandler = XSetIOErrorHandler(&OnDisplayLost);
    g_ioHandlerInstalled = true;
}

void RemoveDisplayLostHandler()
{
    if (!g_ioHandlerInstalled)
        return;
    XSetIOErrorHandler(g_previousIoHandler);
    g_previousIoHandler = nullptr;
    g_ioHandlerInstalled = false;
}

unsigned long X11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

void WatchVisibility(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // SDL's own selection is kept: the notices are added to it.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
        return;
    // XSelectInput replaces this client's whole mask, so passing only VisibilityChangeMask would
    // stop SDL's input events.
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
}

bool VisibilityNotice(const SDL_Event& event, unsigned long& window, bool& covered)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != VisibilityNotify)
        return false;
    window = x.xvisibility.window;
    // A partly covered window counts as not covered.
    covered = x.xvisibility.state == VisibilityFullyObscured;
    return true;
}

} // namespace X11
} // namespace Platform
