#pragma once

#include "engine/window/KWindow.h"
#include "framework/media/VelaEnginePicture.h"
#include "tests/support/RenderWindow.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace k3test {

// A game window of one back end with the drawing context pointed at it, for
// tests of the widget layer and above that draw a whole screen and read it
// back: images get the engine's pictures, the context's host answers with
// the window and its size.
class DrawnScreen {
public:
    DrawnScreen() = default;
    ~DrawnScreen() { Close(); }
    DrawnScreen(const DrawnScreen&) = delete;
    DrawnScreen& operator=(const DrawnScreen&) = delete;

    // False when the factory does not make this type or the window fails.
    bool Open(int type, int screenWidth, int screenHeight)
    {
        host.width = screenWidth;
        host.height = screenHeight;
        if (!window.open(type, screenWidth, screenHeight))
            return false;
        Vela::InstallEngineMediaFactories();
        host.window = window.get();
        Vela::SetGraphicsHost(&host);
        Vela::Graphics::ForgetDeviceState();
        return true;
    }

    // Lets go of the drawing context; the window stays until the screen goes.
    void Close()
    {
        if (!host.window)
            return;
        Vela::Graphics::EndRenderTarget();
        Vela::SetGraphicsHost(nullptr);
        host.window = nullptr;
    }

    // Clears to black, draws with paint, presents and reads the frame back
    // as 0xRRGGBB (K3_KEEP_READBACK=<folder> keeps it as <name>.png).
    std::vector<uint32_t> Frame(const std::string& name, const std::function<void(Vela::Graphics&)>& paint)
    {
        window->setClearColor(0, 0, 0, 1);
        Vela::Graphics::ForgetDeviceState();
        {
            Vela::Graphics g;
            paint(g);
        }
        Vela::Graphics::EndRenderTarget();
        window->flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        std::vector<uint32_t> frame = window.capture();
        for (uint32_t& word : frame)
            word = ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
        if (const char* keep = std::getenv("K3_KEEP_READBACK"))
            SavePng(frame, host.width, host.height, (std::filesystem::path(keep) / (name + ".png")).string());
        return frame;
    }

    uint32_t At(const std::vector<uint32_t>& frame, int x, int y) const
    {
        return frame.at(size_t(y) * size_t(host.width) + size_t(x));
    }
    KWindow* get() const { return window.get(); }

private:
    struct Host : Vela::GraphicsHost {
        int GetWidth() override { return width; }
        int GetHeight() override { return height; }
        KWindow* GetEngineWindow() override { return window; }
        KWindow* window = nullptr;
        int width = 0;
        int height = 0;
    };

    RenderWindow window;
    Host host;
};

} // namespace k3test
