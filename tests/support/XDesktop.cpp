/*
 * Finds, inspects, drives and photographs other programs' windows through Xlib. Each public
 * function that talks to the server opens its own connection by display name and closes it on
 * return, so the window ids and keycodes handed between calls are plain numbers that the server
 * still knows. An id may have gone stale by the next call; the process-wide error handler set with
 * each connection turns that into a failed result. Captured pixels pass from the window reader to
 * the PNG writer as 0xRRGGBB words.
 */
#include "tests/support/XDesktop.h"

#include "engine/image/KImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

// A window may go away between finding it and using it (a program that
// switches its display mode makes a new one): such errors are answers, not
// reasons to end the test program.
int ignoreError(Display*, XErrorEvent*)
{
    // Xlib ignores this value; returning at all is what matters, since its default handler ends
    // the process.
    return 0;
}

class Connection {
public:
    // The handler belongs to the whole process, not to this connection, and stays set after the
    // connection closes. A failed open leaves display null, which callers check before use.
    explicit Connection(const char* name) : display(XOpenDisplay(name)) { XSetErrorHandler(ignoreError); }
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* display;
};

// The top-level windows (the root's children), as the server stacks them.
std::vector<Window> topLevelWindows(Display* display)
{
    // XQueryTree lists children from the bottom of the stack to the top, so a search from the
    // front meets the lowest window first. The list is Xlib's memory and is copied before being
    // freed; a failed query gives an empty vector.
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        windows.assign(children, children + count);
    if (children)
        XFree(children);
    return windows;
}

// Searches depth first: a child is tested before its own descendants, and those before the next
// sibling. Going below the root's children matters because a window manager may wrap a program's
// window in a frame of its own.
unsigned long findIn(Display* display, Window parent, const std::string& windowClass)
{
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; i++) {
        XClassHint hint {};
        if (XGetClassHint(display, children[i], &hint)) {
            // Only the class part of the hint is compared, not the instance name; both strings are
            // Xlib allocations and are freed whether or not they match.
            if (hint.res_class && windowClass == hint.res_class)
                found = children[i];
            if (hint.res_name)
                XFree(hint.res_name);
            if (hint.res_class)
                XFree(hint.res_class);
        }
        if (!found)
            found = findIn(display, children[i], windowClass);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

unsigned long findWindowByClass(const char* displayName, const std::string& windowClass, int waitMilliseconds)
{
    Connection connection(displayName);
    if (!connection.display)
        return 0;
    // Looks first and sleeps after, so a wait of 0 still looks once. With 50 it looks at 0, 20, 40
    // and 60 ms, the last being the first count to reach the limit; time spent searching is not
    // counted.
    for (int waited = 0;; waited += 20) {
        unsigned long window = findIn(connection.display, DefaultRootWindow(connection.display), windowClass);
        if (window || waited >= waitMilliseconds)
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

unsigned long findWindowByTitle(const char* displayName, const std::string& title)
{
    Connection connection(displayName);
    if (!connection.display)
        return 0;
    // The name's bytes as stored: a box may store it as UTF-8, which
    // XFetchName does not return.
    for (Window window : topLevelWindows(connection.display)) {
        XTextProperty name {};
        if (!XGetWMName(connection.display, window, &name))
            continue;
        // The length comes from nitems, so the comparison covers the whole property and must match
        // exactly, not just as a prefix.
        const bool match = name.value && std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
        if (name.value)
            XFree(name.value);
        if (match)
            return window;
    }
    return 0;
}

bool isWindowViewable(const char* displayName, unsigned long window)
{
    Connection connection(displayName);
    XWindowAttributes attributes {};
    // IsViewable also requires every ancestor to be mapped; a mapped window inside an unmapped
    // parent gives false.
    return connection.display && XGetWindowAttributes(connection.display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

bool focusWindow(const char* displayName, unsigned long window)
{
    Connection connection(displayName);
    if (!connection.display)
        return false;
    XRaiseWindow(connection.display, window);
    XSetInputFocus(connection.display, window, RevertToParent, CurrentTime);
    // Waits until the server has handled both requests. Errors go to the ignoring handler, so true
    // means the requests were sent, not that the window took the focus.
    XSync(connection.display, False);
    return true;
}

bool movePointerOutside(const char* displayName, unsigned long window)
{
    Connection connection(displayName);
    Display* display = connection.display;
    XWindowAttributes attributes {};
    if (!display || !window || !XGetWindowAttributes(display, window, &attributes))
        return false;
    Window child = 0;
    int left = 0, top = 0;
    // The position in the attributes is relative to the parent, which may be a frame; translating
    // the window's origin gives root coordinates.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    // Right of the window, or left of it when it reaches the screen's edge.
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    // On a 1024-pixel screen, a window at 100 that is 800 wide gives x = 900, its first free
    // column on the right. At 224 the right side would be 1024, off the screen, so x becomes 223.
    // A window filling the screen from 0 gives -1 and the call fails.
    const int x = left + attributes.width < screenWidth ? left + attributes.width : left - 1;
    if (x < 0)
        return false;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, std::max(top, 0));
    XSync(display, False);
    return true;
}

bool sendDeleteRequest(const char* displayName, unsigned long window)
{
    Connection connection(displayName);
    Display* display = connection.display;
    if (!display)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, the layout a WM_PROTOCOLS message uses: the
    // protocol atom first, then a time.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display, window, &attributes) != 0; // it was still there
}

std::vector<uint32_t> captureWindow(const char* displayName, unsigned long window, int& width, int& height)
{
    // The sizes stay 0 on every failure path and are set only once the pixels are complete.
    width = height = 0;
    Connection connection(displayName);
    XWindowAttributes attributes {};
    if (!connection.display || !window || !XGetWindowAttributes(connection.display, window, &attributes))
        return {};
    // Fails for a window that is not viewable or reaches past the screen; the error is swallowed
    // and the null image becomes an empty result.
    XImage* image = XGetImage(connection.display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<uint32_t> pixels(size_t(attributes.width) * size_t(attributes.height));
    // The usual true-colour layout is read a row at a time: a test that
    // polls the window takes several shots a second, and a call per pixel
    // costs a sanitizer build most of one.
    const bool rows = std::endian::native == std::endian::little && image->bits_per_pixel == 32
                      && image->byte_order == LSBFirst && image->red_mask == 0xFF0000
                      && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int y = 0; y < attributes.height; y++) {
        uint32_t* row = pixels.data() + size_t(y) * size_t(attributes.width);
        // Source rows are stepped by bytes_per_line, which may include padding, while the result
        // is packed at width words a row.
        if (rows)
            std::memcpy(row, image->data + size_t(y) * size_t(image->bytes_per_line), size_t(attributes.width) * 4);
        // Both paths end here: the copied words only lose their unused top byte, the others are
        // fetched pixel by pixel.
        for (int x = 0; x < attributes.width; x++)
            row[x] = (rows ? row[x] : uint32_t(XGetPixel(image, x, y))) & 0xFFFFFFu;
    }
    XDestroyImage(image);
    width = attributes.width;
    height = attributes.height;
    return pixels;
}

bool saveCapture(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height)
{
    if (pixels.empty() || size_t(width) * size_t(height) != pixels.size())
        return false;
    // KImage words: red in the low byte, opaque.
    auto* words = new uint32_t[pixels.size()];
    std::transform(pixels.begin(), pixels.end(), words, [](uint32_t rgb) {
        // Swaps red and blue and fills alpha: 0x112233 becomes 0xFF332211.
        return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    });
    KImage image;
    image.setImage(width, height, true, words);
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!image.encodeImage(K_IMAGE_PNG, bytes, size, 100))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    delete[] bytes;
    return bool(out);
}

int bindSpareKeycode(const char* displayName, unsigned long keysym)
{
    Connection connection(displayName);
    if (!connection.display)
        return 0;
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(connection.display, &low, &high);
    KeySym* map = XGetKeyboardMapping(connection.display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    if (!map)
        return 0;
    int spare = 0;
    // The map holds perCode keysyms for each keycode, starting at low. With low 8 and perCode 7,
    // keycode 10 owns entries 14 to 20, and it is spare only if all of them are NoSymbol.
    for (int code = high; code >= low && !spare; code--)
        if (std::all_of(map + (code - low) * perCode, map + (code - low + 1) * perCode,
                        [](KeySym bound) { return bound == NoSymbol; }))
            spare = code;
    XFree(map);
    if (spare) {
        // Binding the same keysym to the plain and the shifted level makes the key give it with or
        // without Shift.
        KeySym both[2] = { keysym, keysym };
        XChangeKeyboardMapping(connection.display, spare, 2, both, 1);
        XSync(connection.display, False);
    }
    return spare;
}

void unbindKeycode(const char* displayName, int keycode)
{
    Connection connection(displayName);
    // Keycode 0 is the binder's answer for none free, so its result can be passed here unchecked.
    // The keymap belongs to the server and outlives the connection that changed it, hence this
    // explicit undo.
    if (!connection.display || !keycode)
        return;
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(connection.display, keycode, 1, &none, 1);
    XSync(connection.display, False);
}
