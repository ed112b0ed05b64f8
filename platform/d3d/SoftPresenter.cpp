#include "platform/d3d/SoftPresenter.h"

#include "platform/d3d/SoftSurface.h"
#include "platform/system/SdlHints.h"

#include <SDL.h>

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
// window's surface there (SDL paces it when asked to wait for the
// refresh); a real display keeps the accelerated renderer unless it too
// rasterises on the processor (below). A render driver the user chose still
// wins.
bool SoftPresenter::wantsSoftwareRenderer()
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

SDL_Renderer* SoftPresenter::createSoftwareRenderer(bool vsync)
{
    // SDL would back the window's surface with a texture of an OpenGL
    // renderer, the very context this avoids, but the hints written before
    // video started say otherwise (SdlHints).
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // An SDL that cannot pace its software renderer still shows frames.
    if (!renderer && vsync)
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

// An OpenGL renderer that rasterises on the processor too (a display without
// a graphics driver, such as a virtual X server) costs several threads per
// frame to copy one picture that is already finished; the frame goes to the
// window's surface instead.
SDL_Renderer* SoftPresenter::createRenderer(bool vsync)
{
    if (wantsSoftwareRenderer())
        return createSoftwareRenderer(vsync);
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer || SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !rasterisesOnTheProcessor(renderer))
        return renderer;
    SDL_DestroyRenderer(renderer);
    return createSoftwareRenderer(vsync);
}

bool SoftPresenter::present(SoftSurface& backBuffer, bool vsync)
{
    if (!window_)
        return false;
    if (!renderer_) {
        // Normally written when video started; here only when video was
        // started past the window layer.
        SdlHints::applyOnce(std::string());
        renderer_ = createRenderer(vsync);
        if (!renderer_)
            return false;
        vsync_ = vsync;
    } else if (vsync != vsync_) {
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
