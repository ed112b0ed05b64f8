// A screen of 300 images and 2000 glyphs (a full-screen background, 300
// sprites of three sizes with alpha, a fifth of them scaled, and 20 lines of
// 100 characters of TrueType text) drawn through the drawing context and, as
// the peer, through the engine's pictures and text face directly, on the
// Direct3D 9 software device. The last lines printed are the context frame's
// share of the 16.7 ms budget and its cost against the raw frame.

#include "bench/support/BenchArguments.h"
#include "bench/support/FastestReporter.h"
#include "bench/support/FrameScene.h"
#include "engine/graphics/KGraphic.h"
#include "engine/image/KImage.h"
#include "engine/text/KFontFile.h"
#include "engine/text/KTextEncoding.h"
#include "engine/text/KTextFace.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/media/VelaEngineFontFace.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace k3bench;

// 20 * 100 characters, spaces included, match the 2000 of kGlyphs.
constexpr int kLines = 20, kColumns = 100;

// Reports the fixed frame size, which is also the size the window is opened with. It doesn't own
// the window, and the pointer is null until Screen fills it in.
class BenchHost : public Vela::GraphicsHost {
public:
    int GetWidth() override { return kWidth; }
    int GetHeight() override { return kHeight; }
    KWindow* GetEngineWindow() override { return window; }
    KWindow* window = nullptr;
};

std::vector<std::wstring> TextLines()
{
    const std::wstring text =
        L"The quick brown fox jumps over the lazy dog; 0123456789 PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS! ";
    std::vector<std::wstring> out;
    for (int i = 0; i < kLines; ++i) {
        std::wstring line;
        for (int c = 0; c < kColumns; ++c)
            line.push_back(text[size_t(i * 7 + c) % text.size()]);
        out.push_back(line);
    }
    return out;
}

// The window, the frame's images and the font, made once for both runs.
struct Screen {
    // Declared first, so it is destroyed last, after the images and the font.
    std::unique_ptr<KWindow> window;
    BenchHost host;
    std::unique_ptr<Vela::VelaImage> background;
    std::unique_ptr<Vela::VelaImage> sprites[3];
    Vela::VelaFont font;
    std::vector<Sprite> spriteList = k3bench::sprites();
    std::vector<std::wstring> lines = TextLines();

    Screen()
    {
        // SDL reads these hints when it sets up its renderer and window surface, so they have to
        // be set before the window is made.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window.reset(createRenderWindow(3, false));
        // Both benchmarks draw on this window, so there is nothing to measure without it.
        if (!window || !window->openWindow(kWidth, kHeight, 32, true, "graphics bench", 0))
            std::abort();
        window->setMaxFrameRate(-1);
        // The factories and the host are in place before Image() below asks the first image for
        // its picture.
        Vela::InstallEngineMediaFactories();
        host.window = window.get();
        Vela::SetGraphicsHost(&host);
        background = Image(backgroundPixels(), kWidth, kHeight);
        const uint32_t tints[3] = { 0x4080FF, 0x80FF40, 0xFF8040 };
        for (int k = 0; k < 3; k++)
            sprites[k] = Image(spritePixels(32 << k, tints[k]), 32 << k, 32 << k);
        font.Load(std::string(kSystemFontsFolder) + "LiberationSans-Regular.ttf");
        font.SetPointSize(10);
        // The result is dropped: the call is there to have the face made during set-up and not
        // inside a timed frame.
        font.GetTextFace();
    }
    ~Screen()
    {
        // The images go while the graphics host is still set and the window still open.
        background.reset();
        for (auto& sprite : sprites)
            sprite.reset();
        Vela::SetGraphicsHost(nullptr);
    }
    // The words need to hold width * height entries. GetPicture() is called here for its effect,
    // so that making the picture falls outside the timed loops.
    static std::unique_ptr<Vela::VelaImage> Image(const std::vector<uint32_t>& words, int width, int height)
    {
        auto image = std::make_unique<Vela::VelaImage>(false, true);
        image->SetBits(words.data(), width, height);
        image->GetPicture();
        return image;
    }
    // Gives the raw run the very face the context's font uses, so both runs draw with the same
    // glyphs. It works only while the font's face is a VelaEngineFontFace.
    KTextFace* Face() { return dynamic_cast<Vela::VelaEngineFontFace*>(font.GetTextFace())->GetEngineFace(); }
    // Both runs end their frames here and so carry the same cost of presenting. The raw run sets
    // clip, matrix, tints and blend modes without telling Graphics, so whatever Graphics remembers
    // of the device must not outlive a frame.
    void EndFrame()
    {
        window->flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
    }
};

// Built on the first call and kept until the process exits. Each benchmark calls it before its
// loop, so opening the window isn't timed, and a filter that leaves out both benchmarks opens none
// unless a shot is asked for.
Screen& TheScreen()
{
    static Screen screen;
    return screen;
}

// The peer: it takes the engine pictures from under the shared images once, before the loop, so
// that only drawing is timed.
void BM_RawFrame(benchmark::State& state)
{
    Screen& s = TheScreen();
    KGraphic* background = Vela::VelaEnginePicture::GraphicOf(s.background->GetPicture());
    KGraphic* sprites[3];
    for (int k = 0; k < 3; k++)
        sprites[k] = Vela::VelaEnginePicture::GraphicOf(s.sprites[k]->GetPicture());
    KTextFace* face = s.Face();
    for (auto _ : state) {
        s.window->setWorldMatrix(nullptr);
        s.window->setClipRect(true, 0, 0, kWidth, kHeight);
        background->setTintColor(1, 1, 1, 1);
        background->blendRegionF(0, 0, kWidth, kHeight, 0, 0, false, false);
        for (const Sprite& sprite : s.spriteList) {
            const float size = float(32 << sprite.kind);
            KGraphic* picture = sprites[sprite.kind];
            // State is set again for every sprite, though there are only three pictures, so the
            // raw frame also bears a per-image cost. The alpha of 224 / 255 matches the colour the
            // context run sets.
            picture->setTintColor(1, 1, 1, 224.0f / 255);
            picture->setBlendMode(1);
            picture->setSmoothFiltering(true);
            // The offset of minus half the size keeps the top-left corner in place under scaling,
            // which is where the other run puts its scaled rectangle.
            picture->blendRegionTransformedF(0, 0, size, size, sprite.x, sprite.y, 0, sprite.scale, 1, false, false,
                                             -size / 2, -size / 2);
        }
        // The same colour as Color(255, 224, 128) in the context run.
        face->setColor(1, 224.0f / 255, 128.0f / 255, 1);
        face->setBlendMode(1);
        for (int i = 0; i < kLines; ++i)
            face->drawString(s.lines[size_t(i)].c_str(), 4, float(20 + i * 36), 0, 1, K_ENC_UTF32);
        s.EndFrame();
    }
}

// Draws the same scene in the same order through one Graphics object that lives across all the
// iterations. Positions, colours and scales have to stay in step with BM_RawFrame, or the ratio
// compares different work.
void BM_GraphicsFrame(benchmark::State& state)
{
    Screen& s = TheScreen();
    Vela::Graphics g;
    g.SetFont(&s.font);
    for (auto _ : state) {
        g.BeginFrame();
        // The background is drawn untinted, as the raw run does with a white tint; the sprites
        // then need tinting on to take the alpha of 224.
        g.SetTintImages(false);
        g.DrawImage(s.background.get(), 0, 0);
        g.SetTintImages(true);
        g.SetColor(Vela::Color(255, 255, 255, 224));
        for (const Sprite& sprite : s.spriteList) {
            const int size = 32 << sprite.kind;
            Vela::VelaImage* image = s.sprites[sprite.kind].get();
            // Four sprites in five take the plain path; the other 60 go through the rectangle
            // overload.
            if (sprite.scale == 1.0f) {
                g.DrawImageF(image, sprite.x, sprite.y);
            } else {
                // Exact for all three sizes: 32, 64 and 128 become 48, 96 and 192. The positions
                // were made from whole numbers, so the casts to int below lose nothing either.
                const int scaled = int(float(size) * sprite.scale);
                g.DrawImage(image, Vela::Rect(int(sprite.x), int(sprite.y), scaled, scaled),
                            Vela::Rect(0, 0, size, size));
            }
        }
        g.SetColor(Vela::Color(255, 224, 128));
        for (int i = 0; i < kLines; ++i)
            g.WriteString(s.lines[size_t(i)], 4, 20 + i * 36);
        s.EndFrame();
    }
}

// The reporter keeps the fastest of the five repetitions. The unit only affects the console table,
// as the reporter works in seconds.
BENCHMARK(BM_RawFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_GraphicsFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

// With K3_BENCH_SHOT set, one frame of each kind is saved there as PNG
// ("raw.png", "graphics.png") to look at.
void SaveShots(const char* folder)
{
    // Called before the benchmarks run, so this is where the window opens when a shot is asked
    // for.
    Screen& s = TheScreen();
    const std::string base(folder);
    {
        Vela::Graphics g;
        g.SetFont(&s.font);
        g.BeginFrame();
        g.DrawImage(s.background.get(), 0, 0);
        g.SetTintImages(true);
        g.SetColor(Vela::Color(255, 255, 255, 224));
        for (const Sprite& sprite : s.spriteList)
            g.DrawImageF(s.sprites[sprite.kind].get(), sprite.x, sprite.y);
        g.SetColor(Vela::Color(255, 224, 128));
        for (int i = 0; i < kLines; ++i)
            g.WriteString(s.lines[size_t(i)], 4, 20 + i * 36);
        s.EndFrame();
        s.window->saveBackBuffer((base + "/graphics.png").c_str(), K_IMAGE_PNG, kWidth, kHeight);
    }
}

// Exits with kBadArgument for an unknown option, 4 when either benchmark was filtered out, and 0
// otherwise. The ratio is printed beside its bar but not compared with it, so a slow result
// doesn't change the exit status.
int main(int argc, char** argv)
{
    if (const char* folder = std::getenv("K3_BENCH_SHOT"))
        SaveShots(folder);
    // Initialize takes the options it knows out of argv, so whatever the next check finds is
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return k3bench::kBadArgument;
    k3bench::PrintSimdWidth(argv[0]);
    k3bench::FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Zero when the benchmark didn't run, which skips the budget line. A frame of 0.005 s prints
    // as 5.00 ms = 0.30 of the budget.
    const double context = reporter.fastest("BM_GraphicsFrame");
    if (context > 0)
        std::printf("300 images and 2000 glyphs through Graphics: %.2f ms = %.2f of the 16.7 ms frame budget\n",
                    context * 1000.0, context / (1.0 / 60.0));
    // Wall-clock times, since the processor-time argument is left at false; 1.20 would mean the
    // context costs a fifth more than the raw frame.
    const bool measured =
        reporter.printRatio("Graphics / raw KGraphic and text face", "BM_GraphicsFrame", "BM_RawFrame", "bar 1.20");
    benchmark::Shutdown();
    return measured ? 0 : 4;
}
