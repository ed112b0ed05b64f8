#pragma once

// A window on the Direct3D 9 software device with the drawing context bound
// to it, for the benchmarks that draw frames through Graphics, and the
// measures they print: processor time of the whole process and a digest of
// a frame saved to a file.

#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/media/VelaEnginePicture.h"
#include "ui/graphics/GraphicsHost.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

namespace k3bench {

class SoftwareScreen : public Vela::GraphicsHost {
public:
    // Null window when it cannot be opened (a message says so).
    SoftwareScreen(int width, int height, const char* title) : width_(width), height_(height)
    {
        window.reset(createRenderWindow(3, false));
        if (!window || !window->openWindow(width, height, 32, true, title, 0)) {
            std::fprintf(stderr, "no window\n");
            window.reset();
            return;
        }
        window->setMaxFrameRate(-1);
        Vela::InstallEngineMediaFactories();
        Vela::SetGraphicsHost(this);
    }
    ~SoftwareScreen() override
    {
        if (window)
            Vela::SetGraphicsHost(nullptr);
    }
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }
    KWindow* GetEngineWindow() override { return window.get(); }

    std::unique_ptr<KWindow> window;

private:
    int width_, height_;
};

// Processor time of every thread of the process, rasterizing workers included.
inline double ProcessMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The calling thread's processor time.
inline double ThreadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// FNV-1a of a file's bytes.
inline uint64_t FileDigest(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    uint64_t h = 1469598103934665603ull;
    for (char c; file.get(c);)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

} // namespace k3bench
