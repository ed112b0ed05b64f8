/*
 * Asks the X server about a window, or sends one a close request, over a connection opened and
 * closed within the call. Nothing is kept between calls, and a server that cannot be reached gives
 * false.
 */
#include "tests/framework/app_object_xvfb/XDeleteRequest.h"

#include <X11/Xlib.h>

bool isWindowViewable(const char* displayName, unsigned long window)
{
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return false;
    XWindowAttributes attributes {};
    bool viewable = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return viewable;
}

bool sendDeleteRequest(const char* displayName, unsigned long window)
{
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Nonzero says only that the event was encoded for sending, not that the program received it.
    bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}
