// A full-screen window on a real X server with no window manager: the X
// window itself has to take the screen, or the presenter (which believes
// SDL's idea of the size) shows the back buffer shifted and cut.

#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/Direct3D9.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/XDesktop.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <unistd.h>
#include <vector>

namespace w32 = platform::win32;
namespace d3d = platform::d3d;

// SDL's X11 driver opens the desktop session bus for its input-method
// support; the bus library keeps that memory until process end by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

constexpr uint32_t kTopBand = 0x20C040, kPicture = 0x2040C0, kBottomBand = 0xE01020;
constexpr int kBand = 32;

void fill(d3d::IDirect3DDevice9* device, int top, int bottom, int width, uint32_t rgb)
{
    d3d::D3DRECT rows = { 0, top, width, bottom };
    device->Clear(1, &rows, d3d::D3DCLEAR_TARGET, 0xFF000000u | rgb, 1.0f, 0);
}

TEST(FullScreenXvfb, AWindowGrownOverTheScreenShowsTheWholeBackBuffer)
{
    K3_USE_XVFB_DISPLAY(display);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const std::wstring className = L"k3-fullscreen-" + std::to_wstring(getpid());
    w32::WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = w32::DefWindowProcW;
    windowClass.lpszClassName = className.c_str();
    ASSERT_TRUE(w32::RegisterClassExW(&windowClass));
    const int width = w32::GetSystemMetrics(w32::SM_CXSCREEN);
    const int height = w32::GetSystemMetrics(w32::SM_CYSCREEN);
    // The way the game's window is made on a screen narrower than 4:3: as
    // big as the scaled game first, then grown to the back buffer (the
    // whole screen) before it is shown.
    w32::HWND window = w32::CreateWindowExW(0, className.c_str(), L"full screen", w32::WS_POPUP, 0, 0, width,
                                            height - 2 * kBand, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(w32::SetWindowPos(window, nullptr, 0, 0, width, height, w32::SWP_NOREDRAW | w32::SWP_NOZORDER));
    w32::ShowWindow(window, w32::SW_SHOWNORMAL);

    d3d::IDirect3D9* direct3D = d3d::Direct3DCreate9(d3d::D3D9_SDK_VERSION);
    d3d::D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = uint32_t(width);
    parameters.BackBufferHeight = uint32_t(height);
    parameters.BackBufferFormat = d3d::D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = d3d::D3DSWAPEFFECT_DISCARD;
    parameters.PresentationInterval = d3d::D3DPRESENT_INTERVAL_IMMEDIATE;
    d3d::IDirect3DDevice9* device = nullptr;
    d3d::HWND deviceWindow = d3d::makeDeviceWindow(static_cast<SDL_Window*>(w32::nativeWindowOf(window)));
    ASSERT_EQ(direct3D->CreateDevice(0, d3d::D3DDEVTYPE_HAL, deviceWindow, d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              d3d::D3D_OK);
    // A band above and below the picture, as the letterboxed game has them.
    fill(device, 0, kBand, width, kTopBand);
    fill(device, kBand, height - kBand, width, kPicture);
    fill(device, height - kBand, height, width, kBottomBand);
    // Presented again until the window, at the screen's size, shows the
    // frame's middle: it is mapped and grown in the X server's own time,
    // and a frame before that is lost.
    const std::string windowClassName(className.begin(), className.end());
    int shotWidth = 0, shotHeight = 0;
    std::vector<uint32_t> shot;
    bool presented = true;
    const bool shown = k3test::waitFor(
        [&] {
            presented &= device->Present(nullptr, nullptr, nullptr, nullptr) == d3d::D3D_OK;
            SDL_PumpEvents();
            shot = captureWindow(display.c_str(), findWindowByClass(display.c_str(), windowClassName, 0), shotWidth,
                                 shotHeight);
            return shotWidth == width && shotHeight == height
                   && shot[size_t(height / 2) * size_t(width) + size_t(width / 2)] == kPicture;
        },
        std::chrono::milliseconds(20));
    EXPECT_TRUE(presented);
    ASSERT_TRUE(shown) << "the window never showed the presented frame at the screen's size";
    ASSERT_EQ(shotWidth, width);
    ASSERT_EQ(shotHeight, height);
    auto at = [&](int y) { return shot[size_t(y) * size_t(width) + size_t(width / 2)]; };
    EXPECT_EQ(at(0), kTopBand);
    EXPECT_EQ(at(kBand - 1), kTopBand);
    EXPECT_EQ(at(kBand), kPicture);
    EXPECT_EQ(at(height - kBand - 1), kPicture);
    EXPECT_EQ(at(height - kBand), kBottomBand);
    EXPECT_EQ(at(height - 1), kBottomBand);

    device->Release();
    direct3D->Release();
    w32::DestroyWindow(window);
}

} // namespace
