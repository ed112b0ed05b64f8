#include "platform/d3d/SoftPresenter.h"

#include "platform/d3d/SoftSurface.h"
#include "platform/system/SdlHints.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace platform::d3d {

// The handle is the SDL window itself, seen through an opaque type.
HWND makeDeviceWindow(SDL_Window* window) { return reinterpret_cast<HWND>(window); }
SDL_Window* sdlWindowOf(HWND window) { return reinterpret_cast<SDL_Window*>(window); }

SoftPresenter::SoftPresenter(HWND window) : window_(sdlWindowOf(window)) {}

SoftPresenter::~SoftPresenter()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
}

bool SoftPresenter::windowSize(HWND window, int& width, int& height)
{
    SDL_Window* w = sdlWindowOf(window);
    if (!w)
        return false;
    SDL_GetWindowSize(w, &width, &height);
    return width > 0 && height > 0;
}

// With no display behind the window (SDL's offscreen or dummy video) an
// OpenGL renderer is only Mesa's software rasteriser: making its context
// costs a quarter of a second at start-up and every frame pays for a copy
// through it that nobody sees. The finished frame goes straight to the
// window's surface there; a real display keeps the accelerated renderer
// unless it too rasterises on the processor (below). A render driver the
// user chose still wins.
bool SoftPresenter::wantsWindowSurface()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        return false;
    return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

// Mesa names its processor-only rasterisers so.
bool SoftPresenter::rasterisesOnTheProcessor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info {};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is the current one right after its creation.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name)
        return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* rasteriser : { "llvmpipe", "softpipe", "Software Rasterizer", "swrast" })
        if (SDL_strstr(text, rasteriser))
            return true;
    return false;
}

// An OpenGL renderer that rasterises on the processor too (a display without
// a graphics driver, such as a virtual X server) costs several threads per
// frame to copy one picture that is already finished; the frame goes to the
// window's surface instead. SDL would back that surface with a texture of
// an OpenGL renderer, the very context this avoids, but the hints written
// before video started say otherwise (SdlHints).
bool SoftPresenter::openOutput(bool vsync)
{
    if (wantsWindowSurface()) {
        toSurface_ = true;
        return true;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer_)
        return false;
    vsync_ = vsync;
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !rasterisesOnTheProcessor(renderer_))
        return true;
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    toSurface_ = true;
    return true;
}

bool SoftPresenter::present(SoftSurface& backBuffer, bool vsync)
{
    if (!window_)
        return false;
    if (!renderer_ && !toSurface_) {
        // Normally written when video started; here only when video was
        // started past the window layer.
        SdlHints::applyOnce(std::string());
        if (!openOutput(vsync))
            return false;
    }
    return toSurface_ ? presentToSurface(backBuffer, vsync) : presentThroughRenderer(backBuffer, vsync);
}

int SoftPresenter::refreshHertz() const
{
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode {};
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

// One copy, from the back buffer into the surface the window shows; a
// renderer would take two (into its texture, then onto the surface).
bool SoftPresenter::presentToSurface(SoftSurface& backBuffer, bool vsync)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return false;
    const int w = std::min(int(backBuffer.width()), surface->w), h = std::min(int(backBuffer.height()), surface->h);
    // A 32-bit buffer goes as it is (its top byte is not shown); others as
    // their ARGB view.
    const bool direct = backBuffer.isDirect32();
    const void* from = direct ? static_cast<const void*>(backBuffer.row(0)) : backBuffer.argb();
    const int fromPitch = direct ? int(backBuffer.pitch()) : int(backBuffer.width()) * 4;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    const int converted =
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, from, fromPitch, surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (converted != 0)
        return false;
    // Only a window larger than the frame has a border to clear.
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect right = { w, 0, surface->w - w, surface->h }, below = { 0, h, w, surface->h - h };
    if (right.w > 0)
        SDL_FillRect(surface, &right, black);
    if (below.h > 0)
        SDL_FillRect(surface, &below, black);
    if (SDL_UpdateWindowSurface(window_) != 0)
        return false;
    if (vsync)
        pacer_.hold(refreshHertz());
    return true;
}

bool SoftPresenter::presentThroughRenderer(SoftSurface& backBuffer, bool vsync)
{
    if (vsync != vsync_) {
        SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
        vsync_ = vsync;
    }
    int w = int(backBuffer.width()), h = int(backBuffer.height());
    if (!texture_ || w != textureWidth_ || h != textureHeight_) {
        if (texture_)
            SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_)
            return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureWidth_ = w;
        textureHeight_ = h;
    }
    // A 32-bit buffer goes up as it is (the texture ignores its top byte);
    // converting it to ARGB first would copy the whole frame once more.
    if (backBuffer.isDirect32())
        SDL_UpdateTexture(texture_, nullptr, backBuffer.row(0), int(backBuffer.pitch()));
    else
        SDL_UpdateTexture(texture_, nullptr, backBuffer.argb(), w * 4);
    // Only a window larger than the frame has a border to clear; otherwise
    // the copy covers every pixel and clearing first is a pass for nothing.
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0 || outputWidth > w || outputHeight > h) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_Rect dst = {0, 0, w, h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    return true;
}

} // namespace platform::d3d
