/*
 * Connects the window to the picture, batch and shader classes in both directions. Calls from the
 * window mostly go straight on to static functions of those classes, with the window exchanged for
 * the Direct3D device it holds. Binding the picture device also remembers the window and passes
 * this object as the pictures' host. The host methods answer from that remembered window, so
 * before the first bind and after a null bind they report a lost device, refuse or do nothing. One
 * file-level instance serves these calls unless another set is installed.
 */
#include "engine/window/KDeviceModulesD3D9.h"

#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/graphics/KPictureHostD3D9.h"
#include "engine/graphics/KPixelShaderD3D9.h"
#include "engine/graphics/KTexelFormat.h"
#include "engine/image/KImage.h"
#include "engine/system/KInput.h"
#include "engine/window/KWindowD3D9.h"

namespace {

// The engine's Direct3D 9 pictures, batches and shaders, and the window's
// side of the pictures (their host).
class EngineModules final : public KDeviceModulesD3D9, public KPictureHostD3D9 {
public:
    // The capabilities start from an empty context on each bind, so nothing learned from an
    // earlier device survives. A null window passes on a null host and that empty context.
    void bindPictureDevice(KWindowD3D9* w) override
    {
        window = w;
        KDeviceD3D9 context;
        if (w) {
            context.device = w->getDevice();
            // The pictures keep plain formats as bits of their format number.
            for (int i = 0; i < KWindowD3D9::kFormatCount; i++) {
                int format = static_cast<int>(KWindowD3D9::kFormats[i]);
                // Compressed Direct3D formats are numbered by four-character codes, far too large
                // to serve as a bit position. The flag arrays are indexed by the position i in
                // kFormats, not by the format number.
                if (KTexelFormat::isCompressed(format))
                    continue;
                if (w->getTextureFormats()[i])
                    context.textureFormats |= KTexelFormat::bit(format);
                if (w->getRenderTargetFormats()[i])
                    context.renderTargetFormats |= KTexelFormat::bit(format);
            }
            context.nonSquareTextures = w->supportsNonSquareTextures();
        }
        KGraphicD3D9::bindPictureDevice(w ? this : nullptr, context);
    }
    void releasePictureDeviceObjects(bool all) override { KGraphicD3D9::releasePictureDeviceObjects(all); }
    void rebuildRenderTargets() override { KGraphicD3D9::rebuildRenderTargets(); }
    void closeOpenRenderTargets() override { KGraphicD3D9::closeOpenRenderTargets(); }
    void fillDeviceRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) override
    {
        KGraphicD3D9::fillDeviceRect(x1, y1, x2, y2, r, g, b, a);
    }
    // The trial picture lives on the stack, so it is gone again by the time the answer is
    // returned.
    bool probeRenderTarget(int width, int height) override
    {
        // The picture the factory makes for this window's type.
        KGraphicD3D9 picture;
        return picture.makeRenderTarget(width, height, true, true, false);
    }
    void drawEngineCursor() override { ::drawEngineCursor(); }

    void bindBatchDevice(KWindowD3D9* w) override { KBatchD3D9::bindBatchDevice(w ? w->getDevice() : nullptr); }
    void releaseBatchDeviceBuffers() override { KBatchD3D9::releaseBatchDeviceBuffers(); }
    void recreateBatchDeviceBuffers() override { KBatchD3D9::recreateBatchDeviceBuffers(); }
    void rewindBatches() override { KBatchD3D9::rewindBatches(); }

    void bindShaderDevice(KWindowD3D9* w) override
    {
        KPixelShaderD3D9::bindPixelShaderDevice(w ? w->getDevice() : nullptr);
    }
    void releaseShaders() override { KPixelShaderD3D9::releasePixelShaders(); }
    void recreateShaders() override { KPixelShaderD3D9::recreatePixelShaders(); }
    void applyPixelShader(KPixelShader* shader) override
    {
        if (shader)
            KPixelShaderD3D9::applyPixelShader(shader);
        else
            KPixelShaderD3D9::clearPixelShader();
    }
    // The window's (int, int) cannot carry a register's four floats; no
    // shader of the engine reads constants.
    void setPixelShaderConstant(int, int) override {}

    // The pictures' host
    bool isDeviceLost() override { return !window || window->isDeviceLost(); }
    void setDeviceLost() override
    {
        if (window)
            window->setDeviceLost();
    }
    void waitForDevice() override
    {
        if (window)
            window->flipBackBuffer(true);
    }
    bool wantDepthBuffer() override { return window && window->getPresentParameters().EnableAutoDepthStencil; }
    void beginTargetView(int width, int height, bool clear) override
    {
        if (window)
            window->beginTargetView(width, height, clear);
    }
    void endTargetView() override
    {
        if (window)
            window->endTargetView();
    }
    // The three outputs are written only on success; without a window or an image they keep the
    // caller's values.
    bool readBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) override
    {
        KImage image;
        if (!window
            || !window->getBackBufferAsImage(window->getWindowWidth(), window->getWindowHeight(), &image))
            return false;
        width = image.getWidth();
        height = image.getHeight();
        // Widening before the multiplication keeps the count out of int range trouble: 50000 by
        // 50000 pixels is 2,500,000,000, more than a 32-bit int holds.
        pixels.assign(image.getPixels(), image.getPixels() + size_t(width) * size_t(height));
        return true;
    }
    void aspectMapping(bool& active, float& scale, float& x, float& y) override
    {
        active = window && window->getAspectMapping(scale, x, y);
        // Without a mapping the outputs become the identity, scale 1 and offset 0, so a caller may
        // apply them without testing active.
        if (!active) {
            scale = 1.0f;
            x = y = 0.0f;
        }
    }

private:
    // Not owned. Set only by bindPictureDevice; the batch and shader binds leave it alone.
    KWindowD3D9* window = nullptr;
};

EngineModules engineModules;
KDeviceModulesD3D9* installedModules = nullptr;

} // namespace

KDeviceModulesD3D9& deviceModulesD3D9()
{
    return installedModules ? *installedModules : engineModules;
}

void setDeviceModulesD3D9(KDeviceModulesD3D9* modules)
{
    // Only the pointer changes. Nothing is bound or released here, so a set installed while a
    // window is open has not received that window's bind calls.
    installedModules = modules;
}
