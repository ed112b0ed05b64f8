/*
 * Passes the application's window calls on to the engine window it owns, most of them unchanged.
 * Messages travel the other way: the engine window calls a plain function here, which drops the
 * window handle and hands the rest to the application's hook. That hook and the pointer to the
 * newest window are shared by all objects of the class, so destruction has to check whose they
 * are.
 */
#include "framework/app/EngineAppWindow.h"

#include "engine/window/KWindow.h"
#include "platform/win32/Win32Api.h"

#include <atomic>

namespace Vela {

namespace {

std::atomic<EngineAppWindow*> gCurrent { nullptr };
AppMessageHook gMessageHook = nullptr;

bool forwardMessage(platform::win32::HWND, platform::win32::UINT message, platform::win32::WPARAM wParam,
                    platform::win32::LPARAM lParam)
{
    // Without a hook the answer is true, the same answer the application's hook gives.
    if (!gMessageHook)
        return true;
    return gMessageHook(static_cast<uint32_t>(message), static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam));
}

} // namespace

EngineAppWindow::EngineAppWindow(KWindow* window)
    : window(window)
{
    gCurrent = this;
}

EngineAppWindow::~EngineAppWindow()
{
    delete window;
    // The exchange writes the value it found into its first argument when it fails, so it works on
    // a copy of this. If a newer window has taken over gCurrent, its hook stays; otherwise both
    // globals are cleared.
    EngineAppWindow* self = this;
    if (gCurrent.compare_exchange_strong(self, nullptr))
        gMessageHook = nullptr;
}

void EngineAppWindow::setAspectCorrection(bool on) { window->setAspectCorrection(on); }

bool EngineAppWindow::openWindow(int width, int height, int depth, bool windowed, const char* title, int unused)
{
    return window->openWindow(width, height, depth, windowed, title, unused);
}

bool EngineAppWindow::toggleFullScreen(bool fullscreen) { return window->toggleFullScreen(fullscreen); }
void EngineAppWindow::suspendFullScreen() { window->suspendFullScreen(); }
bool EngineAppWindow::isQuitRequested() { return window->isQuitRequested(); }
void EngineAppWindow::terminate() { window->terminate(); }
bool EngineAppWindow::hasFocus() { return window->hasFocus(); }
int EngineAppWindow::processEvents() { return window->processEvents(); }
int EngineAppWindow::flipBackBuffer(bool waitWhileInactive) { return window->flipBackBuffer(waitWhileInactive); }
void EngineAppWindow::setMaxFrameRate(int framesPerSecond) { window->setMaxFrameRate(framesPerSecond); }

void EngineAppWindow::setViewTransform(float tx, float ty, float angle, float zoom, bool clear)
{
    window->setViewTransform(tx, ty, angle, zoom, clear);
}

int EngineAppWindow::getWindowWidth() { return window->getWindowWidth(); }
int EngineAppWindow::getWindowHeight() { return window->getWindowHeight(); }
int EngineAppWindow::getDepth() { return window->getDepth(); }
int EngineAppWindow::getDesktopWidth() { return window->getDesktopWidth(); }
int EngineAppWindow::getDesktopHeight() { return window->getDesktopHeight(); }
int EngineAppWindow::getDisplayFrequency() { return window->getDisplayFrequency(); }
void EngineAppWindow::getDisplayAdapterName(char* buffer, int length) { window->getDisplayAdapterName(buffer, length); }
int EngineAppWindow::getTotalVideoMemoryKB() { return window->getTotalVideoMemoryKB(); }
int EngineAppWindow::getAvailableTextureMemoryKB() { return window->getAvailableTextureMemoryKB(); }
bool EngineAppWindow::isMouseInClientArea() { return window->isMouseInClientArea(); }

bool EngineAppWindow::saveBackBuffer(const char* path, int imageFormat, int width, int height)
{
    return window->saveBackBuffer(path, imageFormat, width, height);
}

void EngineAppWindow::setEventCallback(KEventCallback callback)
{
    window->setEventCallback(callback);
}

void EngineAppWindow::setMessageHook(AppMessageHook hook)
{
    gMessageHook = hook;
    // The hook is stored before the window learns of forwardMessage; a null hook passes null on to
    // the window as well.
    window->setMessageHook(hook ? forwardMessage : nullptr);
}

void EngineAppWindow::setBackgroundWaitCallback(KBackgroundWaitCallback callback)
{
    window->setBackgroundWaitCallback(callback);
}

void EngineAppWindow::useProgramIcon(int resourceNumber)
{
    namespace w32 = platform::win32;
    w32::HWND handle = window->getWindowHandle();
    if (!handle)
        return;
    // A null module name means the running program, so the icon comes from its own resources; the
    // number is cut to 16 bits.
    w32::HICON icon = w32::LoadIconW(w32::GetModuleHandleW(nullptr),
                                     w32::MAKEINTRESOURCEW(static_cast<w32::WORD>(resourceNumber)));
    w32::SendMessageW(handle, w32::WM_SETICON, w32::ICON_SMALL, reinterpret_cast<w32::LPARAM>(icon));
    w32::SendMessageW(handle, w32::WM_SETICON, w32::ICON_BIG, reinterpret_cast<w32::LPARAM>(icon));
    // With no class cursor, Windows does not put one back on each mouse move, so a cursor set by
    // the application stays. The change counts for every window of the same class.
    w32::SetClassLongPtrW(handle, w32::GCLP_HCURSOR, 0);
}

} // namespace Vela
