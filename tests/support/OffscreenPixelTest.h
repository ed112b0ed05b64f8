#pragma once

#include "engine/graphics/KGraphic.h"
#include "engine/image/KImage.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"
#include "tests/support/MediaRig.h"
#include "tests/support/RenderWindow.h"
#include "tests/support/TempDir.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// An engine pixel word (red in the low byte) for 0xRRGGBB.
inline uint32_t EngineWord(uint32_t rgb)
{
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// A picture of one opaque colour (0xRRGGBB) that keeps its pixels, cut
// into cols x rows cels.
inline std::unique_ptr<Vela::VelaImage> PlainPicture(int width, int height, uint32_t rgb, int cols = 1, int rows = 1)
{
    std::vector<uint32_t> words(static_cast<size_t>(width * height), EngineWord(rgb));
    auto image = std::make_unique<Vela::VelaImage>(false, true);
    image->SetPurgeBits(false);
    image->SetBits(words.data(), width, height);
    image->SetRows(rows);
    image->SetCols(cols);
    return image;
}

// The software device drawing through the drawing context into an
// off-screen picture (`target`) of Width x Height, which is saved as a PNG
// and read back as 0xRRGGBB words (K3_KEEP_READBACK=<folder> keeps it).
template <int Width, int Height>
class OffscreenPicture {
public:
    static constexpr int kWidth = Width;
    static constexpr int kHeight = Height;

    OffscreenPicture() = default;
    ~OffscreenPicture() { Close(); }
    OffscreenPicture(const OffscreenPicture&) = delete;
    OffscreenPicture& operator=(const OffscreenPicture&) = delete;

    // False when the window cannot be opened.
    bool Open()
    {
        if (!window.open(kRendererDirect3D9, kWidth, kHeight))
            return false;
        Vela::InstallEngineMediaFactories();
        host.window = window.get();
        Vela::SetGraphicsHost(&host);
        Vela::Graphics::ForgetDeviceState();
        target = std::make_unique<Vela::VelaImage>(false, true);
        target->Resize(kWidth, kHeight);
        return true;
    }
    // Drops the target and lets go of the drawing context.
    void Close()
    {
        if (!host.window)
            return;
        Vela::Graphics::EndRenderTarget();
        target.reset();
        Vela::SetGraphicsHost(nullptr);
        host.window = nullptr;
    }

    // Empty when the picture could not be saved or read.
    std::vector<uint32_t> ReadBack(const std::string& name)
    {
        Vela::Graphics::EndRenderTarget();
        const std::string path = folder.file(name);
        KGraphic* picture = Vela::VelaEnginePicture::GraphicOf(target->GetPicture());
        EXPECT_NE(picture, nullptr);
        if (!picture || !picture->savePicture(path.c_str(), K_IMAGE_PNG))
            return {};
        if (const char* keep = std::getenv("K3_KEEP_READBACK"))
            picture->savePicture((std::string(keep) + "/" + name).c_str(), K_IMAGE_PNG);
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        KImage image;
        if (!image.decodeImage(K_IMAGE_PNG, bytes.data(), static_cast<uint32_t>(bytes.size())))
            return {};
        std::vector<uint32_t> rgb;
        for (size_t i = 0; i < size_t(kWidth) * kHeight; i++) {
            const uint32_t w = image.getPixels()[i];
            rgb.push_back(((w & 0xFF) << 16) | (w & 0xFF00) | ((w >> 16) & 0xFF));
        }
        return rgb;
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame.at(size_t(y) * kWidth + x); }

    RenderWindow window;
    std::unique_ptr<Vela::VelaImage> target;

private:
    struct WindowHost : Vela::GraphicsHost {
        int GetWidth() override { return kWidth; }
        int GetHeight() override { return kHeight; }
        KWindow* GetEngineWindow() override { return window; }
        KWindow* window = nullptr;
    };

    TempDir folder;
    WindowHost host;
};

// A fixture over an off-screen picture, with the test media host.
template <int Width, int Height>
class OffscreenPixelTest : public ::testing::Test {
protected:
    static constexpr int kWidth = Width;
    static constexpr int kHeight = Height;

    void SetUp() override { ASSERT_TRUE(screen.Open()); }
    void TearDown() override { screen.Close(); }

    std::vector<uint32_t> ReadBack(const std::string& name) { return screen.ReadBack(name); }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame.at(size_t(y) * kWidth + x); }
    static int Channel(uint32_t rgb, int shift) { return int(rgb >> shift & 0xFF); }

    OffscreenPicture<Width, Height> screen;
    TestHost media;
    RenderWindow& window = screen.window;
    std::unique_ptr<Vela::VelaImage>& target = screen.target;
};

} // namespace k3test
