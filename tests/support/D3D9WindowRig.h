#pragma once

#include "engine/window/KDeviceModulesD3D9.h"
#include "engine/window/KWindowD3D9.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace k3test {

// Device colours as the window clears and reads them (A R G B from the top byte).
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u,
                   kBlue = 0xFF0000FFu;

// Stands in for the picture, batch and shader modules: records every call
// the window makes, and fills rectangles through the window's device the
// way pictures do (corners in the current view's coordinates, y negated).
class RecordingModules : public KDeviceModulesD3D9 {
public:
    struct Fill {
        float x1, y1, x2, y2, alpha;
    };
    std::vector<std::string> calls;
    std::vector<Fill> fills;
    bool renderTargetsWork = true;

    void bindPictureDevice(KWindowD3D9* w) override;
    void releasePictureDeviceObjects(bool all) override
    {
        calls.push_back(all ? "releasePictures(all)" : "releasePictures(targets)");
    }
    void rebuildRenderTargets() override { calls.push_back("rebuildRenderTargets"); }
    void closeOpenRenderTargets() override { calls.push_back("closeOpenRenderTargets"); }
    void fillDeviceRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) override;
    bool probeRenderTarget(int width, int height) override;
    void bindBatchDevice(KWindowD3D9*) override { calls.push_back("bindBatches"); }
    void releaseBatchDeviceBuffers() override { calls.push_back("releaseBatches"); }
    void recreateBatchDeviceBuffers() override { calls.push_back("recreateBatches"); }
    void rewindBatches() override { calls.push_back("rewindBatches"); }
    void bindShaderDevice(KWindowD3D9*) override { calls.push_back("bindShaders"); }
    void releaseShaders() override { calls.push_back("releaseShaders"); }
    void recreateShaders() override { calls.push_back("recreateShaders"); }

    // A filled rectangle without recording it (what a game draws).
    void draw(float x1, float y1, float x2, float y2, uint32_t argb);

private:
    KWindowD3D9* window = nullptr;
};

// A Direct3D 9 window on the software device with recording modules, the
// log going to a file of its own, and the desktop size set by each test.
class D3D9Window : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window open() makes: the Direct3D 9 one here.
    virtual std::unique_ptr<KWindowD3D9> makeWindow() { return std::make_unique<KWindowD3D9>(false); }
    // Opens an 800 x 600 game on a desktop of the given size.
    bool open(int desktopWidth, int desktopHeight, bool windowed, int depth = 32, bool aspectCorrection = true);
    std::string log() const;
    // Starts the log file again, empty.
    void restartLog();
    // The log lines (without their time) that contain `part`.
    std::vector<std::string> logLines(const std::string& part) const;
    // The whole back buffer as 0xAARRGGBB words (X8R8G8B8 back buffers).
    std::vector<uint32_t> backBuffer() const;
    uint32_t pixel(int x, int y) const;
    platform::d3d::D3DVIEWPORT9 viewport() const;
    platform::d3d::D3DMATRIX transform(platform::d3d::D3DTRANSFORMSTATETYPE which) const;

    TempDir folder;
    RecordingModules modules;
    std::unique_ptr<KWindowD3D9> window;
};

} // namespace k3test
