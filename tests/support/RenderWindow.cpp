/*
 * Opens a game window through the renderer factory and reads its frames back as pixel words.
 * Either open call must succeed before a capture, since it creates the window and sets the size
 * that capture() asks for. Captures pass through a PNG in the object's own folder, so they
 * exercise the window's saving code as well. SavePng goes the other way, from plain RGB words to a
 * file.
 */
#include "tests/support/RenderWindow.h"

#include "engine/image/KImage.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/win32/Win32Api.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace k3test {

RenderWindow::RenderWindow()
{
    // The Direct3D 9 device shows its frames without a GL driver (whose
    // allocations the leak checker cannot tell apart).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    platform::testing::resetD3D();
}

RenderWindow::~RenderWindow()
{
    // The window goes first, while the desktop size and Direct3D state it was opened with are
    // still in place.
    window.reset();
    if (desktopSet)
        platform::win32::testing::setDesktopSize(0, 0);
    platform::testing::resetD3D();
}

bool RenderWindow::open(int type, int gameWidth, int gameHeight)
{
    window.reset(createRenderWindow(type, false));
    if (!window || !window->openWindow(gameWidth, gameHeight, 32, true, "render test", 0))
        return false;
    width = gameWidth;
    height = gameHeight;
    window->setMaxFrameRate(-1);
    return true;
}

bool RenderWindow::openFullScreen(int type, int gameWidth, int gameHeight, int desktopWidth, int desktopHeight)
{
    platform::win32::testing::setDesktopSize(desktopWidth, desktopHeight);
    // Set before anything can fail, so the destructor resets the desktop size even when opening
    // does not succeed.
    desktopSet = true;
    window.reset(createRenderWindow(type, false));
    if (!window)
        return false;
    // Set ahead of openWindow, so the correction is already on when the window is opened.
    window->setAspectCorrection(true);
    if (!window->openWindow(gameWidth, gameHeight, 32, false, "render test", 0))
        return false;
    // The desktop's size, not the game's: a 640 x 480 game on a 1920 x 1080 desktop is captured at
    // 1920 x 1080.
    width = desktopWidth;
    height = desktopHeight;
    window->setMaxFrameRate(-1);
    return true;
}

std::vector<uint32_t> RenderWindow::capture() { return capture(width, height); }

std::vector<uint32_t> RenderWindow::captureUnscaled()
{
    // Rows here are getActualWindowWidth() long, which can differ from the width that pixel()
    // indexes by.
    return capture(window->getActualWindowWidth(), window->getActualWindowHeight());
}

std::vector<uint32_t> RenderWindow::capture(int frameWidth, int frameHeight)
{
    std::string path = folder.file("frame.png");
    if (!window->saveBackBuffer(path.c_str(), K_IMAGE_PNG, frameWidth, frameHeight))
        return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    KImage image;
    // A picture of another size counts as a failure too, so the result is either empty or exactly
    // frameWidth x frameHeight words.
    if (!image.decodeImage(K_IMAGE_PNG, bytes.data(), static_cast<uint32_t>(bytes.size()))
        || image.getWidth() != frameWidth || image.getHeight() != frameHeight)
        return {};
    std::vector<uint32_t> pixels(image.getPixels(), image.getPixels() + size_t(frameWidth) * size_t(frameHeight));
    // Alpha is forced to opaque, so comparisons depend on colour alone.
    for (uint32_t& word : pixels)
        word |= 0xFF000000u;
    return pixels;
}

void SavePng(const std::vector<uint32_t>& rgb, int width, int height, const std::string& path)
{
    KImage image;
    auto* words = new uint32_t[rgb.size()];
    // Swaps red and blue, as KImage keeps red in the low byte: 0x112233 becomes 0xFF332211.
    for (size_t i = 0; i < rgb.size(); i++)
        words[i] = 0xFF000000u | ((rgb[i] & 0xFF) << 16) | (rgb[i] & 0xFF00) | ((rgb[i] >> 16) & 0xFF);
    image.setImage(width, height, true, words);
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!image.encodeImage(K_IMAGE_PNG, bytes, size, 100))
        return;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes, 1, size, file);
        std::fclose(file);
    }
    // encodeImage allocates the buffer and the caller frees it, whether or not the file could be
    // opened.
    delete[] bytes;
}

} // namespace k3test
