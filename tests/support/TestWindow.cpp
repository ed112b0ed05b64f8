/*
 * Drives the shared KWindow steps through opening, frames and full-screen switches. Opening stores
 * the size, depth and mode before the creation steps run, and when the system window cannot be
 * made it cleans up and unregisters the class; a frame handles events before it waits and times
 * itself.
 */
#include "tests/support/TestWindow.h"

TestWindow::TestWindow()
    : KWindow(false)
{
}

TestWindow::~TestWindow()
{
    cleanUpWindow();
}

bool TestWindow::openWindow(int width, int height, int depthBits, bool windowed, const char* text, int)
{
    cleanUpWindow();
    windowWidth = actualWidth = width;
    windowHeight = actualHeight = height;
    requestedDepth = depth = depthBits;
    fullscreen = !windowed;
    if (!registerWindowClass())
        return false;
    applyAspectCorrection(getDesktopWidth(), getDesktopHeight());
    createAccelerators();
    copyTitle(text);
    if (!createSystemWindow()) {
        cleanUpWindow();
        unregisterWindowClass();
        return false;
    }
    finishOpening();
    if (fullscreen)
        clipCursorToGameArea(true);
    return true;
}

bool TestWindow::toggleFullScreen(bool on)
{
    toggles.push_back(on);
    fullscreen = on;
    return true;
}

int TestWindow::flipBackBuffer(bool waitWhileInactive)
{
    processEvents();
    if (waitWhileInactive)
        backgroundWait(false);
    capAndTimeFrame(maxFrameRate);
    // Clearing the flag before the switch restores a suspended full screen once; 1 reports that
    // frame, 0 an ordinary one.
    if (fullScreenSuspended) {
        fullScreenSuspended = false;
        return toggleFullScreen(true) ? 1 : 0;
    }
    return 0;
}
