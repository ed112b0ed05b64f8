/*
 * Holds the process-wide input state and converts between window pixels, game coordinates and key
 * numbers. Binding a window resets the view mapping and the wheel and loads a cursor picture;
 * unbinding deletes that picture. Mouse reads go through toGame, which applies the offset and
 * scale last given to setMouseViewTransform, and setMousePosition applies the reverse. Apart from
 * the two atomic flags and the key table built once, this state is plain and has no lock.
 */
#include "engine/system/KInput.h"

#include "engine/graphics/KGraphic.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "platform/win32/Win32Api.h"

#include <atomic>
#include <cmath>
#include <mutex>

using namespace platform::win32;

namespace {
// Index -> virtual key; shift and control appear twice.
constexpr int kKeyCodes[101] = {
    37, 38, 40, 39, 32, 16, 16, 13, 17, 17,                              // 0-9
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,          // 10-21 F1-F12
    8, 9, 27,                                                            // 22-24
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81,  // 25-41 A-Q
    82, 83, 84, 85, 86, 87, 88, 89, 90,                                  // 42-50 R-Z
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,                              // 51-60 0-9
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105,                        // 61-70 numeric pad
    106, 107, 109, 110, 111,                                             // 71-75
    12, 18, 91, 92, 144, 145,                                            // 76-81
    186, 187, 188, 189, 190, 191, 192,                                   // 82-88
    219, 220, 221, 222,                                                  // 89-92
    35, 36, 46, 45, 44, 33, 34,                                          // 93-99
    -1,                                                                  // 100
};

// Virtual key to engine index, the reverse of kKeyCodes. It is filled once by buildInverseTable,
// which has to run before any lookup.
int gInverse[256];
std::once_flag gInverseBuilt;

KWindow* gWindow = nullptr;
int gOffsetX = 0;
int gOffsetY = 0;
float gScale = 1.0f;
int gWheelDelta = 0;
bool gTouchInput = false;
int gTouchX = 0;
int gTouchY = 0;
std::atomic<bool> gCursorHidden { false };
std::atomic<bool> gAbsolutePointer { false };
// Owned here. Null while no window is bound or when the picture could not be made, and
// drawEngineCursor then draws nothing.
KGraphic* gCursorPicture = nullptr;

// A fresh cursor picture for the renderer of the window just bound; none
// while no renderer can make pictures.
void loadCursorPicture()
{
    delete gCursorPicture;
    gCursorPicture = createRenderGraphic();
    if (!gCursorPicture)
        return;
    gCursorPicture->setSmoothFiltering(true);
    size_t size = 0;
    const unsigned char* png = getEngineCursorPng(&size);
    if (!gCursorPicture->loadPictureFromPtr(".png", png, static_cast<int>(size), true, true, false,
                                            KGraphic::kLoadAndUpload, nullptr)) {
        // A picture that failed to load is dropped, so the null test in drawEngineCursor covers
        // this case as well.
        delete gCursorPicture;
        gCursorPicture = nullptr;
    }
}

void buildInverseTable()
{
    // Ascending index order: shift (16) ends at 6 and control (17) at 9.
    std::call_once(gInverseBuilt, [] {
        // Zero would not do as the empty value, because index 0 is a real key (virtual key 37).
        for (int& entry : gInverse)
            entry = kNoKey;
        for (int index = 0; index < kNoKey; index++)
            gInverse[kKeyCodes[index]] = index;
    });
}

// False without a window handle or when either call fails; the point is then not usable.
// ScreenToClient converts in place what GetCursorPos has just written, so their order matters.
bool clientCursor(POINT* point)
{
    HWND handle = gWindow ? gWindow->getWindowHandle() : nullptr;
    return handle && GetCursorPos(point) && ScreenToClient(handle, point);
}
} // namespace

void bindInputWindow(KWindow* window)
{
    buildInverseTable();
    gWindow = window;
    gWheelDelta = 0;
    // With no offset and a scale of 1, game coordinates equal client pixels until
    // setMouseViewTransform is called.
    gOffsetX = gOffsetY = 0;
    gScale = 1.0f;
    loadCursorPicture();
}

void unbindInputWindow()
{
    delete gCursorPicture;
    gCursorPicture = nullptr;
    gWindow = nullptr;
}

void drawEngineCursor()
{
    if (!gCursorPicture || !gWindow)
        return;
    gWindow->setViewTransform(0.0f, 0.0f, 0.0f, 1.0f, false);
    // The picture goes one pixel left of and above the cursor: a cursor at 100, 50 draws it at 99,
    // 49.
    gCursorPicture->blendRegion(0.0f, 0.0f, gCursorPicture->getWidth(), gCursorPicture->getHeight(),
                                static_cast<short>(getCursorX() - 1), static_cast<short>(getCursorY() - 1), false,
                                false);
}

KWindow* getInputWindow()
{
    return gWindow;
}

bool setMouseViewTransform(int offsetX, int offsetY, float scale)
{
    bool changed = offsetX != gOffsetX || offsetY != gOffsetY || scale != gScale;
    gOffsetX = offsetX;
    gOffsetY = offsetY;
    gScale = scale;
    return changed;
}

namespace {
// Window pixels to game coordinates along one axis; `centre` 0.5 reads the
// pixel's centre.
int toGame(bool xAxis, bool fromTouch, float centre)
{
    if (!gWindow)
        return 0;
    int offset = xAxis ? gOffsetX : gOffsetY;
    // A touch position is already in window pixels, so it needs no system call and ignores
    // `centre`.
    if (fromTouch)
        return static_cast<int>(((xAxis ? gTouchX : gTouchY) - offset) * gScale);
    POINT point;
    if (!clientCursor(&point))
        return 0;
    // The cast cuts towards zero. With client 300, offset 100 and scale 2, a centre of 0 gives 400
    // and a centre of 0.5 gives 401.
    return static_cast<int>(((xAxis ? point.x : point.y) + centre - offset) * gScale);
}
} // namespace

int getMouseX() { return toGame(true, gTouchInput, 0.0f); }
int getMouseY() { return toGame(false, gTouchInput, 0.0f); }
int getCursorX() { return toGame(true, false, 0.5f); }
int getCursorY() { return toGame(false, false, 0.5f); }

void setMousePosition(int x, int y)
{
    HWND handle = gWindow ? gWindow->getWindowHandle() : nullptr;
    if (!handle)
        return;
    // The reverse of toGame, so gScale must not be zero. Game 100 with scale 0.5 and offset 100
    // becomes 100 / 0.5 + 100 = client 300.
    POINT point { static_cast<LONG>(x / gScale + gOffsetX), static_cast<LONG>(y / gScale + gOffsetY) };
    ClientToScreen(handle, &point);
    SetCursorPos(point.x, point.y);
}

bool isKeyDown(int keyIndex)
{
    if (keyIndex < 0 || keyIndex >= kNoKey)
        return false;
    // The top bit of the returned short is set while the key is down, which makes the value
    // negative. Indices 5 and 6 both ask for virtual key 16 and so always mean the same key.
    return GetAsyncKeyState(kKeyCodes[keyIndex]) < 0;
}

int getKeyIndex(int virtualKey)
{
    // Built here too, since a lookup may come before the first window is bound.
    buildInverseTable();
    return virtualKey >= 0 && virtualKey < 256 ? gInverse[virtualKey] : kNoKey;
}

int getKeyVirtualCode(int keyIndex)
{
    return keyIndex >= 0 && keyIndex < kNoKey ? kKeyCodes[keyIndex] : -1;
}

void showSystemCursor()
{
    gCursorHidden = false;
    // ShowCursor moves a counter and returns its new value; the cursor shows from 0 up. From -3
    // this takes three calls, and a counter already at 0 still rises to 1.
    while (ShowCursor(TRUE) < 0) {
    }
}

void hideSystemCursor()
{
    gCursorHidden = true;
    // Counts down until the value is negative: from 2 this takes three calls.
    while (ShowCursor(FALSE) >= 0) {
    }
}

bool isSystemCursorHidden()
{
    return gCursorHidden;
}

void setAbsolutePointer(bool on)
{
    gAbsolutePointer = on;
}

bool isAbsolutePointer()
{
    return gAbsolutePointer;
}

void setMouseWheelDelta(int delta)
{
    // Replaces the last value without adding to it. Reading does not clear it; it stays until the
    // next call or the next bind.
    gWheelDelta = delta;
}

int getMouseWheelDelta()
{
    return gWheelDelta;
}

void setTouchInput(bool on)
{
    gTouchInput = on;
}

void setTouchPosition(int x, int y, int)
{
    // Kept in window pixels and converted on each read, so a later view change applies to a touch
    // already stored.
    gTouchX = x;
    gTouchY = y;
}
