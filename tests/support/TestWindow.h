#pragma once

#include "engine/window/KWindow.h"

#include <vector>

// A window without a device: the shared window code (creation pieces, window
// procedure, presentation arithmetic) driven the way a back end drives it.
class TestWindow : public KWindow {
public:
    TestWindow();
    ~TestWindow() override;

    bool openWindow(int width, int height, int depth, bool windowed, const char* title, int unused) override;
    bool toggleFullScreen(bool on) override;
    void terminate() override { quit = true; }
    bool isHardwareAccelerated() override { return true; }
    int getTotalVideoMemoryKB() override { return 0; }
    int getAvailableTextureMemoryKB() override { return 0; }
    void setMaxFrameRate(int framesPerSecond) override { maxFrameRate = framesPerSecond; }
    void setClearColor(float, float, float, float) override {}
    void setViewTransform(float, float, float, float, bool) override {}
    void setWorldMatrix(const KMatrix*) override {}
    void setClipRect(bool, float, float, float, float) override {}
    void begin3D(bool, bool, int) override {}
    int setTransformMatrix(int kind, const KMatrix*) override { return kind - 2; }
    void setAmbientLight(float, float, float, float) override {}
    void setLight(int, const Light*) override {}
    void setMaterialColor(float, float, float, float) override {}
    void end3D() override {}
    // Messages, background wait, cap and timing, suspended full screen.
    int flipBackBuffer(bool waitWhileInactive) override;
    bool saveBackBuffer(const char*, int, int, int) override { return false; }
    void setPixelShader(KPixelShader*) override {}
    void setPixelShaderConstant(int, int) override {}

    // Shared pieces opened up for the tests.
    using KWindow::applyAspectCorrection;
    using KWindow::computeCursorClip;
    using KWindow::setAdapterName;
    bool& fullScreenFlag() { return fullscreen; }
    bool& skipWaitFlag() { return skipBackgroundWait; }
    int offsetXValue() const { return offsetX; }
    int offsetYValue() const { return offsetY; }
    float scaleValue() const { return aspectScale; }
    bool correctedValue() const { return aspectCorrected; }
    void setGameSize(int width, int height) { windowWidth = width; windowHeight = height; }
    void setAspectOn(bool on) { aspectCorrection = on; }
    std::vector<bool> toggles;   // every toggleFullScreen argument

protected:
    const char* logPrefix() const override { return "Test"; }
};

// The codes of a sequence of events, for comparing sequences at a glance.
inline std::vector<int> typesOf(const std::vector<EngineEvent>& events)
{
    std::vector<int> types;
    for (const EngineEvent& event : events)
        types.push_back(event.type);
    return types;
}
