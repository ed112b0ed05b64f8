#pragma once

#include "tests/support/TempDir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KWindow;

namespace k3test {

// Renderer types of the factory.
constexpr int kRendererDirect3D9 = 3;
constexpr int kRendererDirect3D8 = 0;
constexpr int kRendererOpenGL = 1;

// A windowed game window of one render back end, made through the renderer
// factory so that pictures and batches are made for it too: Direct3D 9 and
// Direct3D 8 on the software device, OpenGL on SDL's offscreen driver.
class RenderWindow {
public:
    RenderWindow();
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // False when the factory does not make this type or the window fails.
    bool open(int type, int width, int height);
    // Full screen on a desktop of that size, the game scaled to it as the
    // game's 4:3 correction does; the capture is then the whole desktop.
    bool openFullScreen(int type, int gameWidth, int gameHeight, int desktopWidth, int desktopHeight);
    KWindow* get() const { return window.get(); }
    KWindow* operator->() const { return window.get(); }

    // The game area as it stands in the back buffer (after a flip: the
    // frame just presented), through the window's own capture: KImage words,
    // red in the low byte, rows from the top.
    std::vector<uint32_t> capture();
    // The game area's pixels as the back buffer holds them, unscaled: as
    // capture, getActualWindowWidth() by getActualWindowHeight().
    std::vector<uint32_t> captureUnscaled();
    uint32_t pixel(const std::vector<uint32_t>& frame, int x, int y) const { return frame[size_t(y) * width + x]; }

private:
    std::vector<uint32_t> capture(int frameWidth, int frameHeight);

    TempDir folder;
    std::unique_ptr<KWindow> window;
    int width = 0;
    int height = 0;
    bool desktopSet = false;
};

// Writes 0xRRGGBB pixels as a PNG to look at; a picture that cannot be
// written is skipped (it is only ever a help for the eye).
void SavePng(const std::vector<uint32_t>& rgb, int width, int height, const std::string& path);

} // namespace k3test
