/*
 * Looks up other clients' windows by title and asks them to close, through window properties and
 * client messages. FindTitled compares Title for the windows that WindowsBelow lists, and its
 * result can be given to SendClose. A window may vanish between any two calls; Xlib's default
 * error handler would then end the process, so callers first install one that returns.
 */
#include "tests/app/XWindowLookup.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace XWindowLookup {

namespace {

// The property's bytes when it has the given type and 8-bit format; false when it is absent
// or of another type.
bool ReadBytes(Display* display, Window window, Atom property, Atom type, std::string* bytes)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: 65536 stands for 262144 bytes, and a longer value is cut
    // there. A property of another type still gives Success, but without its data, so the type is
    // compared below.
    if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &actualType, &format, &count,
                           &after, &data) != Success)
        return false;
    const bool found = data && actualType == type && format == 8;
    if (found)
        bytes->assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return found;
}

} // namespace

std::string Title(Display* display, Window window)
{
    std::string title;
    if (ReadBytes(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), &title))
        return title;
    // WM_NAME: XFetchName returns it only when it is of type STRING, and a client in a UTF-8
    // locale stores it as UTF8_STRING (or COMPOUND_TEXT); converted to UTF-8 whatever it is.
    XTextProperty property{};
    if (!XGetWMName(display, window, &property) || !property.value)
        return title;
    char** list = nullptr;
    int count = 0;
    // A positive result is the number of characters that could not be converted, so 2 still yields
    // a list to use; errors are negative. Only the first string of the list is taken.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list && count > 0)
        title = list[0];
    else if (property.format == 8)
        title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    if (list)
        XFreeStringList(list);
    XFree(property.value);
    return title;
}

bool IsDialog(Display* display, Window window)
{
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 64, False,
                           XA_ATOM, &actualType, &format, &count, &after, &data) != Success)
        return false;
    bool found = false;
    if (data && actualType == XA_ATOM && format == 32)
    {
        // Format 32 comes as an array of long, whatever the size of an atom.
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = Atom(atoms[i]) == dialog;
    }
    if (data)
        XFree(data);
    return found;
}

bool IsShown(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::vector<Window> WindowsBelow(Display* display, Window window)
{
    std::vector<Window> windows{window};
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    // A window that is gone yields just itself, so the walk goes on with its siblings.
    if (!XQueryTree(display, window, &root, &up, &children, &count))
        return windows;
    // XQueryTree lists children bottom first: a root with A (holding A1) below B gives root, A,
    // A1, B.
    for (unsigned int i = 0; i < count; ++i)
    {
        std::vector<Window> below = WindowsBelow(display, children[i]);
        windows.insert(windows.end(), below.begin(), below.end());
    }
    if (children)
        XFree(children);
    return windows;
}

Window FindTitled(Display* display, const std::string& title)
{
    const Window root = DefaultRootWindow(display);
    // Titles must match byte for byte; among siblings with equal titles the lowest in the stacking
    // order wins.
    for (Window window : WindowsBelow(display, root))
        if (window != root && Title(display, window) == title)
            return window;
    return 0;
}

void SendClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Gets the request to the server before returning; it does not wait for the window to close.
    XSync(display, False);
}

} // namespace XWindowLookup
