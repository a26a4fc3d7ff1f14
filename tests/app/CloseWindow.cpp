// closewindow <title> [seconds]: waits for a top-level X window with that title and asks it to
// close, as a window manager's close button does (WM_DELETE_WINDOW). Exit code 0 when a
// request was sent, 1 when no such window appeared in time. The title is matched whatever
// encoding the window stored it in (XWindowLookup.h).
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/app/XWindowLookup.h"

namespace {

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: closewindow <title> [seconds]\n");
        return 2;
    }
    double seconds = argc > 2 ? std::atof(argv[2]) : 30.0;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "closewindow: no display\n");
        return 2;
    }
    // A window may go away between finding it and sending to it (a program can make its
    // window again while it starts): such errors are not fatal here.
    XSetErrorHandler(&IgnoreErrors);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool sent = false;
    // Ask every second until no window of that title is left.
    for (;;)
    {
        Window window = XWindowLookup::FindTitled(display, argv[1]);
        if (!window && sent)
            break;
        if (std::chrono::steady_clock::now() > end)
        {
            XCloseDisplay(display);
            return 1;
        }
        if (window)
        {
            // Let the program run a few frames before it is asked to close.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            XWindowLookup::SendClose(display, window);
            sent = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    XCloseDisplay(display);
    return 0;
}
