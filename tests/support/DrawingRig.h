#pragma once

// A game window of one back end with the drawing context pointed at it:
// images get the engine's pictures, fonts its faces, and the context's host
// answers with the window and its size. Frames are presented and read back
// as 0xRRGGBB.

#include "engine/image/KImage.h"
#include "engine/window/KWindow.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"
#include "tests/support/MediaRig.h"
#include "tests/support/RenderWindow.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;

// A pixel as the engine's pictures take it: red in the low byte.
constexpr uint32_t Word(uint32_t rgb, uint32_t alpha = 255)
{
    return (alpha << 24) | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

class WindowGraphicsHost : public Vela::GraphicsHost {
public:
    int GetWidth() override { return kScreenWidth; }
    int GetHeight() override { return kScreenHeight; }
    KWindow* GetEngineWindow() override { return window; }
    KWindow* window = nullptr;
};

class DrawingRig : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        mainThread();
        ASSERT_TRUE(window.open(GetParam(), kScreenWidth, kScreenHeight));
        Vela::InstallEngineMediaFactories();
        graphicsHost.window = window.get();
        Vela::SetGraphicsHost(&graphicsHost);
        Vela::Graphics::ForgetDeviceState();
        Clear(0x000000);
    }
    void TearDown() override
    {
        Vela::Graphics::EndRenderTarget();
        Vela::SetGraphicsHost(nullptr);
    }

    void Clear(uint32_t rgb)
    {
        window->setClearColor(float(rgb >> 16 & 0xFF) / 255, float(rgb >> 8 & 0xFF) / 255, float(rgb & 0xFF) / 255, 1);
        window->setViewTransform(0, 0, 0, 1, true);
        Vela::Graphics::ForgetDeviceState();
    }

    // Presents the frame and reads it back as 0xRRGGBB words.
    std::vector<uint32_t> Frame()
    {
        Vela::Graphics::EndRenderTarget();
        window->flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        return Recolour(window.capture());
    }
    // Captured words (red in the low byte) as 0xRRGGBB.
    static std::vector<uint32_t> Recolour(std::vector<uint32_t> frame)
    {
        for (uint32_t& word : frame)
            word = ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
        return frame;
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y)
    {
        return frame.at(size_t(y) * kScreenWidth + size_t(x));
    }

    // An image of the given words (red in the low byte).
    static std::unique_ptr<Vela::VelaImage> Image(int width, int height, const std::vector<uint32_t>& words)
    {
        auto image = std::make_unique<Vela::VelaImage>(false, true);
        image->SetPurgeBits(false);
        image->SetBits(words.data(), width, height);
        return image;
    }
    static std::unique_ptr<Vela::VelaImage> Flat(int width, int height, uint32_t rgb, uint32_t alpha = 255)
    {
        return Image(width, height, std::vector<uint32_t>(size_t(width) * height, Word(rgb, alpha)));
    }

    // The window outlives the media host, whose managers hold pictures.
    RenderWindow window;
    TestHost mediaHost;
    WindowGraphicsHost graphicsHost;
};

// Channel-wise comparison with a tolerance for the back ends' rounding.
inline ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 3)
{
    for (int shift : { 0, 8, 16 }) {
        const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

inline std::string BackEndName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == kRendererOpenGL ? "OpenGL" : "Direct3D9";
}

} // namespace k3test
