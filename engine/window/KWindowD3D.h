#pragma once

#include "engine/window/KWindowD3D9.h"

// The Direct3D 8 window. It runs the Direct3D 9 window's creation, reset
// sequence, view and capture over the Direct3D 8 interfaces and differs
// where Direct3D 8 does: seven plain formats (no compressed ones), a copy
// swap effect in synchronised full screen with a lockable back buffer read
// in place, a small read lock after each full-screen present, a minimised
// window and a lost device when full screen loses the foreground, no
// background-wait callback, and windowed frames paced at the desktop's
// refresh rate while no frame rate is set.
class KWindowD3D : public KWindowD3D9 {
public:
    // The first seven of the Direct3D 9 window's formats.
    static constexpr int kFormatCount = 7;

    explicit KWindowD3D(bool wantDepthBuffer);
    ~KWindowD3D() override;

    void terminate() override;
    // The Direct3D 8 shaders take no constants.
    void setPixelShaderConstant(int, int) override {}
    bool isDirect3D8() const override { return true; }
    // The refresh rate read when the default states were last set.
    int getDesktopFrequency() const { return desktopFrequency; }

protected:
    platform::win32::LRESULT handleMessage(WindowHandle handle, platform::win32::UINT message,
                                           platform::win32::WPARAM wParam, platform::win32::LPARAM lParam) override;
    bool postsQuitOnClose() const override { return true; }
    const char* logPrefix() const override { return "D3D8"; }

    bool openInterface() override;
    int formatCount() const override { return kFormatCount; }
    void logAdapter(const platform::d3d::D3DADAPTER_IDENTIFIER9& identifier) override;
    void logCreateDeviceFailure(int32_t result) override;
    void fillPresentation() override;
    void afterDefaultStates() override;
    int32_t frameCooperation() override;
    void afterPresent(int32_t presentResult) override;
    void afterFrameEvents() override;
    void waitInBackground() override { backgroundWait(false); }
    int frameCap() const override;

private:
    int desktopFrequency = 0;
    // The display was given back at a full-screen focus loss: the first
    // flip in front again resets the device, whatever the device reports.
    bool resetOnReturn = false;
};
