#pragma once

#include "tests/support/PictureCases.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "platform/d3d/Direct3D9.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace k3test {

constexpr int kScreenW = 256, kScreenH = 192;

// Built with K3_TEST_DIRECT3D8 the fixtures run the same pictures and
// batches on the Direct3D 8 device, the way its window binds them.
#ifdef K3_TEST_DIRECT3D8
constexpr bool kDirect3D8 = true;
#else
constexpr bool kDirect3D8 = false;
#endif
// What the back end's log lines start with.
inline std::string logged(const std::string& line) { return (kDirect3D8 ? "D3D8: " : "D3D9: ") + line; }
// The lost-device wait: Direct3D 8 has one line for every operation.
inline std::string waitLine(const std::string& operation)
{
    return kDirect3D8 ? "D3D8: device lost, waiting for reset" : "D3D9: device lost, waiting for reset (" + operation + ")";
}

// The window's side of the pictures, over a device without a window: the
// projection maps pixels (y stored negated) onto the current view.
class TestHost : public KPictureHostD3D9 {
public:
    platform::d3d::IDirect3DDevice9* device = nullptr;
    bool lost = false;
    int waits = 0;

    void project(int w, int h);

    bool isDeviceLost() override { return lost; }
    void setDeviceLost() override { lost = true; }
    void waitForDevice() override
    {
        waits++;
        lost = false;
    }
    bool wantDepthBuffer() override { return false; }
    void beginTargetView(int w, int h, bool clear) override;
    void endTargetView() override;
    bool readBackBuffer(std::vector<uint32_t>& pixels, int& w, int& h) override;
    void aspectMapping(bool& active, float& scale, float& x, float& y) override
    {
        active = false;
        scale = 1.0f;
        x = y = 0.0f;
    }
};

// A software device with a 256 x 192 back buffer bound to the Direct3D 9
// pictures and batches, in a scene, cleared to opaque black.
class D3D9Pictures : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void clearScreen(uint32_t argb);
    // The back buffer as KImage words.
    std::vector<uint32_t> screen();
    std::unique_ptr<KGraphicD3D9> picture(const std::vector<uint32_t>& pixels, int w, int h, bool allowTiling = false,
                                          bool trueColor = true, bool alpha = true);
    // This device for the cases shared with the other back ends: the clip
    // is the viewport, as the window sets it.
    Screen shared();

    platform::d3d::IDirect3D9* d3d = nullptr;
    platform::d3d::IDirect3DDevice9* device = nullptr;
    TestHost host;
};

} // namespace k3test
