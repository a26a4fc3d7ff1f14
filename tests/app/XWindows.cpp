// xwindows: what the program tests ask of the X display besides closing a window.
//   xwindows wait <title> <seconds>    waits until a top-level window with that title exists;
//                                      exit code 0, or 1 when none appeared in time
//   xwindows cover <title> [<encoding> [dialog]]
//                                      maps a window with that title (on top of the others),
//                                      prints "mapped" once the server has mapped it, and keeps
//                                      it until the process is ended or the window is asked to
//                                      close (then prints "closed", exit code 0); the title is
//                                      stored as <encoding>: string (default), utf8, compound
//                                      or net-only (see Cover); "dialog" makes it a dialog
//   xwindows above <upper> <lower>     exit code 0 when the first window lies above the second
//                                      among the screen's windows, 1 when below, 2 when either
//                                      is missing
//   xwindows watch <file> [<title>...] until it is ended: every dialog window (a message box)
//                                      whose title is not one of those given is closed, and its
//                                      title written as a line of the file, so that a box the
//                                      test did not expect fails the test by its name instead
//                                      of holding the program until the test's time runs out
// Titles are matched whatever encoding the window stored them in (XWindowLookup.h).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/XWindowLookup.h"

namespace {

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool HoldsTitle(Display* display, Window window, const char* title)
{
    for (Window below : XWindowLookup::WindowsBelow(display, window))
        if (XWindowLookup::Title(display, below) == title)
            return true;
    return false;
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

// How a cover window stores its title: WM_NAME as STRING (Latin-1, what XStoreName writes),
// as UTF8_STRING or as COMPOUND_TEXT, or only _NET_WM_NAME.
int Cover(Display* display, const char* title, const std::string& encoding, bool dialog)
{
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 400, 300, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    if (encoding == "string" || encoding == "utf8" || encoding == "compound")
    {
        // The title given is UTF-8; STRING holds Latin-1.
        char* list[] = {const_cast<char*>(title)};
        XTextProperty property{};
        const XICCEncodingStyle style = encoding == "string" ? XStringStyle
                                        : encoding == "utf8" ? XUTF8StringStyle
                                                             : XCompoundTextStyle;
        if (Xutf8TextListToTextProperty(display, list, 1, style, &property) != Success)
        {
            std::fprintf(stderr, "xwindows: the title cannot be stored as %s\n", encoding.c_str());
            return 2;
        }
        XSetWMName(display, window, &property);
        XFree(property.value);
    }
    else if (encoding == "net-only")
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title), int(std::strlen(title)));
    else
    {
        std::fprintf(stderr, "xwindows: unknown title encoding %s\n", encoding.c_str());
        return 2;
    }
    if (dialog)
    {
        Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
    }
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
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
        if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteWindow)
        {
            std::printf("closed\n");
            return 0;
        }
    }
}

int Watch(Display* display, const char* file, const std::set<std::string>& expected)
{
    using Clock = std::chrono::steady_clock;
    // The boxes already written down, with when each was last asked to close.
    std::map<Window, Clock::time_point> closing;
    const Window root = DefaultRootWindow(display);
    for (;;)
    {
        for (Window window : XWindowLookup::WindowsBelow(display, root))
        {
            if (window == root || !XWindowLookup::IsDialog(display, window) ||
                !XWindowLookup::IsShown(display, window))
                continue;
            const std::string title = XWindowLookup::Title(display, window);
            if (expected.count(title))
                continue;
            const auto now = Clock::now();
            auto seen = closing.find(window);
            if (seen == closing.end())
            {
                // Written before the box is closed: once the program goes on, the test may read it.
                if (FILE* out = std::fopen(file, "a"))
                {
                    std::fprintf(out, "%s\n", title.c_str());
                    std::fclose(out);
                }
                closing[window] = now;
                XWindowLookup::SendClose(display, window);
            }
            else if (now - seen->second > std::chrono::seconds(1))
            {
                seen->second = now;
                XWindowLookup::SendClose(display, window);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: xwindows wait <title> <seconds> | cover <title> [<encoding> [dialog]] | above <upper> <lower> |"
                             " watch <file> [<title>...]\n");
        return 2;
    }
    // The environment's locale, as an X client has it: Xlib converts titles through it.
    std::setlocale(LC_CTYPE, "");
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
        result = Cover(display, argv[2], argc > 3 ? argv[3] : "string", argc > 4 && std::string(argv[4]) == "dialog");
    else if (command == "watch")
        result = Watch(display, argv[2], std::set<std::string>(argv + 3, argv + argc));
    else if (command == "above" && argc == 4)
    {
        const int upper = StackingPlace(display, argv[2]);
        const int lower = StackingPlace(display, argv[3]);
        result = upper < 0 || lower < 0 ? 2 : upper > lower ? 0 : 1;
    }
    XCloseDisplay(display);
    return result;
}
