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
#include <utility>

namespace {

using namespace platform::d3d;

class OffscreenPresent : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
        window = SDL_CreateWindow("present", 0, 0, 96, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        platform::testing::resetD3D();
        d3d = Direct3DCreate9(D3D9_SDK_VERSION);
    }

    void TearDown() override
    {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        platform::testing::resetD3D();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void createDevice(D3DPRESENT_PARAMETERS pp)
    {
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, makeDeviceWindow(window), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &pp, &device),
                  D3D_OK);
    }

    // The two halves of a width x height frame in two colours, presented.
    void presentHalves(int32_t width, int32_t height, uint32_t left, uint32_t right)
    {
        const D3DRECT halves[2] = { { 0, 0, width / 2, height }, { width / 2, 0, width, height } };
        device->Clear(1, &halves[0], D3DCLEAR_TARGET, left, 1.0f, 0);
        device->Clear(1, &halves[1], D3DCLEAR_TARGET, right, 1.0f, 0);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }

    // A pixel of the surface the device presented into, as RGB.
    uint32_t shown(int x, int y)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        EXPECT_NE(surface, nullptr);
        if (!surface)
            return 0;
        const SDL_Rect sample = { x, y, 1, 1 };
        SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(SDL_BlitSurface(surface, &sample, one, nullptr), 0);
        const uint32_t pixel = *static_cast<uint32_t*>(one->pixels) & 0xFFFFFFu;
        SDL_FreeSurface(one);
        return pixel;
    }

    SDL_Window* window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(OffscreenPresent, FrameReachesTheWindowsOwnSurface)
{
    EXPECT_TRUE(SoftPresenter::wantsWindowSurface());
    createDevice(k3test::WindowedPresent(0, 0, D3DPRESENT_INTERVAL_ONE));
    presentHalves(96, 64, 0xFFE01020, 0xFF2040C0);

    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
    // SDL keeps this when it shows the window's surface through a texture of
    // an accelerated renderer (an OpenGL context after all).
    EXPECT_EQ(SDL_GetWindowData(window, "_SDL_WindowTextureData"), nullptr);
    EXPECT_EQ(shown(5, 40), 0xE01020u);
    EXPECT_EQ(shown(90, 3), 0x2040C0u);

    // A driver the user names is SDL's choice, not ours.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    EXPECT_FALSE(SoftPresenter::wantsWindowSurface());
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
}

// A 16-bit back buffer smaller than the window: the frame goes through its
// colour view, and the window's part past it is black, not what an earlier
// frame of the whole window left there.
TEST_F(OffscreenPresent, ASmallerSixteenBitFrameLeavesABlackBorder)
{
    createDevice(k3test::WindowedPresent(0, 0, D3DPRESENT_INTERVAL_IMMEDIATE));
    presentHalves(96, 64, 0xFFFFFFFF, 0xFFFFFFFF);
    ASSERT_EQ(shown(90, 60), 0xFFFFFFu);
    device->Release();
    device = nullptr;

    createDevice(k3test::WindowedPresent(64, 40, D3DPRESENT_INTERVAL_IMMEDIATE, D3DFMT_R5G6B5));
    presentHalves(64, 40, 0xFFFF00FF, 0xFF00FF00);
    EXPECT_EQ(shown(3, 38), 0xFF00FFu);
    EXPECT_EQ(shown(63, 0), 0x00FF00u);
    const std::pair<int, int> border[] = { { 64, 0 }, { 95, 39 }, { 0, 40 }, { 63, 63 }, { 95, 63 } };
    for (const auto& [x, y] : border)
        EXPECT_EQ(shown(x, y), 0u) << x << "," << y;
}

} // namespace
