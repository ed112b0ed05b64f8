#pragma once

class KWindowD3D9;
class KPixelShader;

// The Direct3D 9 pictures, vertex batches and pixel shaders as the window
// drives them: bound to the window after device creation and every reset,
// their device objects released before a reset and made again after it,
// open render targets closed and batches rewound at each flip, and the
// picture module's rectangle fill for the letterbox bars.
//
// The window only ever calls through this interface; the engine's own
// modules are behind it unless another set is installed (tests record the
// calls with one). This base does nothing and has no render targets.
class KDeviceModulesD3D9 {
public:
    virtual ~KDeviceModulesD3D9() = default;

    // Pictures
    virtual void bindPictureDevice(KWindowD3D9*) {}
    // Render-target pictures only (false, before a reset) or every picture
    // (true, when the window closes).
    virtual void releasePictureDeviceObjects(bool /*all*/) {}
    virtual void rebuildRenderTargets() {}
    virtual void closeOpenRenderTargets() {}
    // Corners in the current view's coordinates; nothing when alpha <= 0.
    virtual void fillDeviceRect(float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/, float /*r*/, float /*g*/,
                                float /*b*/, float /*a*/)
    {
    }
    // Makes a picture, asks it for a render target of this size and deletes
    // it again: whether render targets work at all.
    virtual bool probeRenderTarget(int /*width*/, int /*height*/) { return false; }
    // The engine's own cursor at the mouse position.
    virtual void drawEngineCursor() {}

    // Vertex batches
    virtual void bindBatchDevice(KWindowD3D9*) {}
    virtual void releaseBatchDeviceBuffers() {}
    virtual void recreateBatchDeviceBuffers() {}
    virtual void rewindBatches() {}

    // Pixel shaders
    virtual void bindShaderDevice(KWindowD3D9*) {}
    virtual void releaseShaders() {}
    // Makes the device object again for every shader that has byte code.
    virtual void recreateShaders() {}
    // Null restores the fixed pipeline.
    virtual void applyPixelShader(KPixelShader*) {}
    virtual void setPixelShaderConstant(int /*index*/, int /*value*/) {}
};

// The modules in use: the installed ones, else the engine's.
KDeviceModulesD3D9& deviceModulesD3D9();
// Installs the modules (not owned); null goes back to the engine's.
void setDeviceModulesD3D9(KDeviceModulesD3D9* modules);
