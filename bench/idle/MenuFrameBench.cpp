// The main menu's backdrop as the idle game draws it, frame after frame, on
// the Direct3D 9 software device: its three full-window pictures from the
// game's content (sky, persons, front), the sky drawn twice (the second
// time added at a brightness that drifts every frame, as the menu's
// shimmer does), through the drawing context with the widget manager's
// state, each frame ended by the flip to a 1024 x 768 window. Prints the
// processor time of all threads per frame, split into drawing and the flip,
// the share of one core at 60 frames a second, and a digest of one more
// frame read back (the same before and after a change that must leave the
// pixels alone). Arguments: the frames timed (default 600), the content
// folder (default: the source tree's).

#include "bench/support/BenchArguments.h"
#include "bench/support/SoftwareScreen.h"
#include "bench/support/WorkFolder.h"
#include "engine/image/KImage.h"
#include "framework/media/VelaImage.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "ui/graphics/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kDefaultFrames = 600;
constexpr int kWarmUpFrames = 30;
constexpr double kFramesPerSecond = 60.0;

using k3bench::FileDigest;
using k3bench::ProcessMilliseconds;

std::unique_ptr<Vela::VelaImage> LoadPicture(const std::filesystem::path& path)
{
    // As the resource manager loads the group's images: alpha, tiling, 32 bits.
    auto image = std::make_unique<Vela::VelaImage>();
    if (!image->LoadFromFile(path.string(), true, true, true)) {
        std::fprintf(stderr, "cannot load %s\n", path.string().c_str());
        std::exit(1);
    }
    image->GetPicture();
    return image;
}

struct Backdrop {
    std::unique_ptr<Vela::VelaImage> sky, persons, front;

    // The brightness of the added sky in the frame: a drift up and down
    // through the whole range, as the shimmer's steps take it.
    static int Brightness(int frame) { return (frame * 3) % 256 < 128 ? (frame * 3) % 128 : 127 - (frame * 3) % 128; }

    // The widget manager's and the menu field's drawing of one frame.
    void Draw(Vela::Graphics& g, int frame) const
    {
        g.BeginFrame();
        g.PrepareDraw();
        g.PushState();
        g.SetLinearFilter(true);
        g.DrawImage(sky.get(), 0, 0);
        g.PushState();
        g.SetColor(Vela::Color { 255, 255, 255, Brightness(frame) });
        g.SetTintImages(true);
        g.SetDrawMode(0);
        g.DrawImage(sky.get(), 0, 0);
        g.PopState();
        g.DrawImage(persons.get(), 0, 0);
        g.DrawImage(front.get(), 0, 0);
        g.PopState();
        g.EndFrame();
    }
};

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "[frames] [content folder (the source tree)]";
    if (argc > 3)
        k3bench::RefuseArgument(argv[0], "too many arguments", kUsage);
    const int frames = argc > 1 ? k3bench::CountArgument(argv[0], argv[1], 1, "the frame count", kUsage)
                                : kDefaultFrames;
    const std::filesystem::path content = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path(K3_SOURCE_ROOT);
    if (std::error_code error; !std::filesystem::is_directory(content, error))
        k3bench::RefuseArgument(argv[0], "the content folder \"" + content.string() + "\" is not a folder", kUsage);
    k3bench::PrintSimdWidth(argv[0]);
    if (!std::getenv("SDL_VIDEODRIVER"))
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    k3bench::SoftwareScreen screen(kWidth, kHeight, "menu frame bench");
    if (!screen.window)
        return 1;
    KWindow* window = screen.window.get();
    Backdrop backdrop;
    // Content is read relative to the working folder, as the game reads it.
    std::filesystem::current_path(content);
    const std::filesystem::path images = "res/images";
    backdrop.sky = LoadPicture(images / "main_sky.png");
    backdrop.persons = LoadPicture(images / "main_pers.png");
    backdrop.front = LoadPicture(images / "main_front.png");

    Vela::Graphics g;
    for (int frame = 0; frame < kWarmUpFrames; frame++) {
        backdrop.Draw(g, frame);
        window->flipBackBuffer(false);
    }
    double drawing = 0, flipping = 0;
    for (int frame = 0; frame < frames; frame++) {
        const double start = ProcessMilliseconds();
        backdrop.Draw(g, frame);
        const double drawn = ProcessMilliseconds();
        window->flipBackBuffer(false);
        flipping += ProcessMilliseconds() - drawn;
        drawing += drawn - start;
    }
    // One more frame, read back; the flip leaves the device with its frame
    // drawn but unflipped so the back buffer holds it.
    backdrop.Draw(g, 77);
    const std::filesystem::path shot = k3bench::ProcessWorkPath("k3_menu_frame_bench", ".bmp");
    const bool saved = window->saveBackBuffer(shot.string().c_str(), K_IMAGE_BMP, kWidth, kHeight);
    Vela::Graphics::ForgetDeviceState();

    const double draw = drawing / frames, flip = flipping / frames;
    std::printf("%d frames of %dx%d on %s video, device threads: %u\n", frames, kWidth, kHeight,
                SDL_GetCurrentVideoDriver(), platform::d3d::SoftDevice::rasterThreads(platform::d3d::SoftAdapter::config()));
    std::printf("processor time per frame, all threads: drawing %.3f ms, flip %.3f ms\n", draw, flip);
    if (saved)
        std::printf("digest of a frame read back: %016llx\n", static_cast<unsigned long long>(FileDigest(shot)));
    std::error_code leftOver;
    std::filesystem::remove(shot, leftOver);
    std::printf("share of one core at %.0f frames a second: %.3f\n", kFramesPerSecond,
                (draw + flip) * kFramesPerSecond / 1000.0);
    backdrop = Backdrop();
    return 0;
}
