// A present into a real X window shows the back buffer: the screen is
// captured from outside the program with xwd and its pixels compared.

#include "tests/support/XvfbDisplay.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/Direct3D9.h"
#include "platform/d3d/SoftPresenter.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowedPresent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Libraries an X11 session loads keep allocations until exit (the session
// bus connection); they are not the device's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

using namespace platform::d3d;

uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Reads an xwd dump of a 24- or 32-bit colour screen: pixel (x, y) as RGB.
struct Screenshot {
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0, bytesPerLine = 0, bitsPerPixel = 0, byteOrder = 0, dataAt = 0;
    uint32_t red = 0, green = 0, blue = 0, pixelBytes = 4;

    bool load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes.size() < 100)
            return false;
        uint32_t headerSize = be32(bytes, 0);
        width = be32(bytes, 16);
        height = be32(bytes, 20);
        byteOrder = be32(bytes, 28);
        bitsPerPixel = be32(bytes, 44);
        bytesPerLine = be32(bytes, 48);
        red = be32(bytes, 56);
        green = be32(bytes, 60);
        blue = be32(bytes, 64);
        uint32_t colours = be32(bytes, 76);
        dataAt = headerSize + colours * 12;
        pixelBytes = bitsPerPixel / 8;
        return (pixelBytes == 3 || pixelBytes == 4) && bytes.size() >= dataAt + size_t(bytesPerLine) * height;
    }
    uint32_t rgb(uint32_t x, uint32_t y) const
    {
        size_t at = dataAt + size_t(y) * bytesPerLine + size_t(x) * pixelBytes;
        uint32_t p = 0;
        for (uint32_t i = 0; i < pixelBytes; ++i) {
            uint32_t shift = byteOrder == 0 ? 8 * i : 8 * (pixelBytes - 1 - i);
            p |= uint32_t(bytes[at + i]) << shift;
        }
        auto channel = [p](uint32_t mask) {
            uint32_t shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return (p >> shift) & mask;
        };
        return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
    }
};

// The whole X screen, dumped with xwd from outside the program.
bool captureScreen(const std::string& display, Screenshot& shot)
{
    std::string path = testing::TempDir() + "present.xwd";
    std::string command = "xwd -root -silent -display '" + display + "' -out '" + path + "'";
    bool loaded = std::system(command.c_str()) == 0 && shot.load(path);
    std::remove(path.c_str());
    return loaded;
}

// An X server without a graphics driver only offers OpenGL through Mesa's
// processor rasteriser: the device then copies its frames straight into the
// window's own surface (no OpenGL context, no rasteriser threads copying a
// finished picture every frame), and the frame still reaches the screen. SDL
// decides once per process how window surfaces are shown, so this runs before
// any other window has one.
TEST(PresentXvfb, AnOpenGLRendererThatDrawsOnTheProcessorIsPassedOver)
{
    K3_USE_XVFB_DISPLAY(display);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // What SDL would pick on this server on its own.
        SDL_Window* probe = SDL_CreateWindow("probe", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
        ASSERT_NE(probe, nullptr) << SDL_GetError();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_Renderer* gl = SDL_CreateRenderer(probe, -1, 0);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        ASSERT_NE(gl, nullptr) << SDL_GetError();
        EXPECT_TRUE(SoftPresenter::rasterisesOnTheProcessor(gl));
        SDL_DestroyRenderer(gl);
        SDL_DestroyWindow(probe);
    }
    SDL_Window* window = SDL_CreateWindow("present", 60, 50, 160, 120, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    IDirect3D9* d3d = Direct3DCreate9(D3D9_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = k3test::WindowedPresent(0, 0, D3DPRESENT_INTERVAL_ONE);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, makeDeviceWindow(window), D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                &device),
              D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF30A050, 1.0f, 0);
    int wx = 0, wy = 0;
    Screenshot shot;
    ASSERT_TRUE(k3test::waitFor(
        [&] {
            SDL_PumpEvents();
            if (device->Present(nullptr, nullptr, nullptr, nullptr) != D3D_OK)
                return false;
            SDL_GetWindowPosition(window, &wx, &wy);
            return captureScreen(display, shot) && shot.rgb(uint32_t(wx + 80), uint32_t(wy + 60)) == 0x30A050u;
        },
        std::chrono::milliseconds(50)))
        << "the frame never reached the screen";

    // The OpenGL renderer tried first is gone: the frame went to the surface.
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
    // Set when SDL shows a window's surface through an accelerated renderer.
    EXPECT_EQ(SDL_GetWindowData(window, "_SDL_WindowTextureData"), nullptr);

    device->Release();
    d3d->Release();
    platform::testing::resetD3D();
    SDL_DestroyWindow(window);
}

TEST(PresentXvfb, PresentedBackBufferIsVisibleOnTheXScreen)
{
    K3_USE_XVFB_DISPLAY(display);
    // The software renderer: the picture must come from the device, and no
    // GL driver is needed to show it.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("present", 40, 30, 160, 120, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    IDirect3D9* d3d = Direct3DCreate9(D3D9_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = k3test::WindowedPresent(0, 0, D3DPRESENT_INTERVAL_IMMEDIATE);
    IDirect3DDevice9* device = nullptr;
    HWND hwnd = makeDeviceWindow(window);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 160u);
    EXPECT_EQ(pp.BackBufferHeight, 120u);
    D3DRECT left = {0, 0, 80, 120}, right = {80, 0, 160, 120};
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFE01020, 1.0f, 0);
    device->Clear(1, &right, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0);
    // Presented again until the screen shows the frame: the window is
    // mapped in the X server's own time, and a frame before that is lost.
    int wx = 0, wy = 0;
    Screenshot shot;
    bool presented = true;
    const bool shown = k3test::waitFor(
        [&] {
            presented &= device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
            SDL_PumpEvents();
            SDL_GetWindowPosition(window, &wx, &wy);
            return captureScreen(display, shot) && shot.rgb(uint32_t(wx + 10), uint32_t(wy + 10)) == 0xE01020u;
        },
        std::chrono::milliseconds(20));
    EXPECT_TRUE(presented);
    ASSERT_TRUE(shown) << "the presented frame never showed on the X screen";
    EXPECT_EQ(shot.rgb(uint32_t(wx + 10), uint32_t(wy + 10)), 0xE01020u);
    EXPECT_EQ(shot.rgb(uint32_t(wx + 79), uint32_t(wy + 119)), 0xE01020u);
    EXPECT_EQ(shot.rgb(uint32_t(wx + 80), uint32_t(wy + 60)), 0x2040C0u);
    EXPECT_EQ(shot.rgb(uint32_t(wx + 159), uint32_t(wy + 0)), 0x2040C0u);

    device->Release();
    d3d->Release();
    SDL_DestroyWindow(window);
    // SDL stays up until the program ends: quitting it unloads the X
    // libraries it opened and leaves their allocations unattributable.
}

} // namespace
