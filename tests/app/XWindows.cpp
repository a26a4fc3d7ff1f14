// xwindows: what the program tests ask of the X display besides closing a window.
//   xwindows wait <title> <seconds>    waits until a top-level window with that title exists;
//                                      exit code 0, or 1 when none appeared in time
//   xwindows cover <title>             maps a window with that title (on top of the others),
//                                      prints "mapped" once the server has mapped it, and keeps
//                                      it until the process is ended
//   xwindows above <upper> <lower>     exit code 0 when the first window lies above the second
//                                      among the screen's windows, 1 when below, 2 when either
//                                      is missing
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool HasTitle(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    return match;
}

bool HoldsTitle(Display* display, Window window, const char* title)
{
    if (HasTitle(display, window, title))
        return true;
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &up, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = HoldsTitle(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

// The place of the top-level window that holds the title among the root's children (bottom
// first), or -1.
int StackingPlace(Display* display, const char* title)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &up, &children, &count))
        return -1;
    int place = -1;
    for (unsigned int i = 0; i < count; ++i)
        if (HoldsTitle(display, children[i], title))
            place = int(i);
    if (children)
        XFree(children);
    return place;
}

int Wait(Display* display, const char* title, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (StackingPlace(display, title) < 0)
    {
        if (std::chrono::steady_clock::now() > end)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

int Cover(Display* display, const char* title)
{
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 400, 300, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, title);
    XSelectInput(display, window, StructureNotifyMask);
    XMapRaised(display, window);
    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    std::printf("mapped\n");
    std::fflush(stdout);
    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: xwindows wait <title> <seconds> | cover <title> | above <upper> <lower>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "xwindows: no display\n");
        return 2;
    }
    // Windows come and go while they are looked at.
    XSetErrorHandler(&IgnoreErrors);
    const std::string command = argv[1];
    int result = 2;
    if (command == "wait" && argc == 4)
        result = Wait(display, argv[2], std::atof(argv[3]));
    else if (command == "cover")
        result = Cover(display, argv[2]);
    else if (command == "above" && argc == 4)
    {
        const int upper = StackingPlace(display, argv[2]);
        const int lower = StackingPlace(display, argv[3]);
        result = upper < 0 || lower < 0 ? 2 : upper > lower ? 0 : 1;
    }
    XCloseDisplay(display);
    return result;
}
