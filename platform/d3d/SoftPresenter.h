#pragma once

// Shows a back buffer in the device window (an SDL window).

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftRefreshPacer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::d3d {

class SoftSurface;

class SoftPresenter {
public:
    explicit SoftPresenter(HWND window);
    ~SoftPresenter();
    SoftPresenter(const SoftPresenter&) = delete;
    SoftPresenter& operator=(const SoftPresenter&) = delete;

    // Copies the surface 1:1 to the window's top-left corner.
    bool present(SoftSurface& backBuffer, bool vsync);
    static bool windowSize(HWND window, int& width, int& height);
    // True where the frame is better copied straight into the window's own
    // surface: a video driver with no display, and no render driver asked for.
    static bool wantsWindowSurface();
    // True for an OpenGL renderer whose driver draws on the processor.
    static bool rasterisesOnTheProcessor(SDL_Renderer* renderer);

private:
    bool openOutput(bool vsync);
    bool presentToSurface(SoftSurface& backBuffer, bool vsync);
    bool presentThroughRenderer(SoftSurface& backBuffer, bool vsync);
    int refreshHertz() const;

    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool vsync_ = false;
    // Frames go to the window's surface, paced here when asked to wait.
    bool toSurface_ = false;
    SoftRefreshPacer pacer_;
};

} // namespace platform::d3d
