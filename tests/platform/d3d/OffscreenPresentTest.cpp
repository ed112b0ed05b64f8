// With no display behind the window the device copies its frames straight
// into the window's own surface (no OpenGL context to make, no renderer and
// its texture to copy through) and the window still receives every pixel;
// a render driver asked for by hint is left to SDL.

#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/Direct3D9.h"
#include "platform/d3d/SoftPresenter.h"
#include "tests/support/WindowedPresent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace platform::d3d;

TEST(OffscreenPresent, FrameReachesTheWindowsOwnSurface)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    EXPECT_TRUE(SoftPresenter::wantsWindowSurface());
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, 96, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    platform::testing::resetD3D();
    IDirect3D9* d3d = Direct3DCreate9(D3D9_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = k3test::WindowedPresent(0, 0, D3DPRESENT_INTERVAL_ONE);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, makeDeviceWindow(window), D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                &device),
              D3D_OK);
    D3DRECT left = { 0, 0, 48, 64 }, right = { 48, 0, 96, 64 };
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFE01020, 1.0f, 0);
    device->Clear(1, &right, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
    // SDL keeps this when it shows the window's surface through a texture of
    // an accelerated renderer (an OpenGL context after all).
    EXPECT_EQ(SDL_GetWindowData(window, "_SDL_WindowTextureData"), nullptr);
    // The surface the device presented into, read back pixel by pixel.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    uint32_t pixel[2] = {};
    const SDL_Rect samples[2] = { { 5, 40, 1, 1 }, { 90, 3, 1, 1 } };
    for (int i = 0; i < 2; i++) {
        SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(SDL_BlitSurface(surface, &samples[i], one, nullptr), 0);
        pixel[i] = *static_cast<uint32_t*>(one->pixels) & 0xFFFFFFu;
        SDL_FreeSurface(one);
    }
    EXPECT_EQ(pixel[0], 0xE01020u);
    EXPECT_EQ(pixel[1], 0x2040C0u);

    // A driver the user names is SDL's choice, not ours.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    EXPECT_FALSE(SoftPresenter::wantsWindowSurface());
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);

    device->Release();
    d3d->Release();
    platform::testing::resetD3D();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
