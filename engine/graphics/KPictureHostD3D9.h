#pragma once

#include <cstdint>
#include <vector>

// What the Direct3D 9 pictures need of the window that owns the device:
// its lost-device state, a way to wait for the device, the switch of its
// view to a render target and back, its back buffer and its aspect mapping.
// The Direct3D 9 window implements it.
class KPictureHostD3D9 {
public:
    virtual ~KPictureHostD3D9() = default;

    virtual bool isDeviceLost() = 0;
    virtual void setDeviceLost() = 0;
    // Services a lost device (a frame flip that waits while inactive).
    virtual void waitForDevice() = 0;
    virtual bool wantDepthBuffer() = 0;
    // Drawing now goes into a target of this size: the view covers it, the
    // world view is reset and, with `clear`, the target is cleared to
    // transparent black.
    virtual void beginTargetView(int width, int height, bool clear) = 0;
    // Drawing returns to the back buffer: the window's viewport, view size
    // and world view, no clear.
    virtual void endTargetView() = 0;
    // The back buffer at the window's size, as KImage words.
    virtual bool readBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) = 0;
    // The 4:3 aspect correction the batches apply to screen vertices.
    virtual void aspectMapping(bool& active, float& scale, float& offsetX, float& offsetY) = 0;
};
