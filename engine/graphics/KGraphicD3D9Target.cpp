/*
 * Makes pictures from the back buffer, creates and switches render targets, and reads pictures
 * back for saving. A render target is a texture whose top surface the device draws into while the
 * picture is at the front of the module's stack. Begin and end calls must pair up: begin pushes
 * the picture, and end returns to the back buffer, pops it and begins the outer target again. Both
 * switch surfaces between EndScene and BeginScene and then drop the cached device state.
 */
#include "engine/graphics/KGraphicD3D9.h"

#include "engine/graphics/KGraphicD3D9Module.h"
#include "engine/graphics/KPictureFile.h"
#include "engine/graphics/KPictureUpload.h"
#include "engine/image/KImage.h"
#include "engine/system/KLog.h"

#include <algorithm>

using namespace kd3d9;

// Pictures from the back buffer

bool KGraphicD3D9::copyFromBackBuffer(KPixelFilter, bool allowTiling, const TileRecord* tileList)
{
    Module& m = module();
    std::vector<uint32_t> grabbed;
    int w = 0, h = 0;
    // The picture's fields are untouched until the grab has succeeded and holds at least w times h
    // pixels.
    if (!m.host || !m.host->readBackBuffer(grabbed, w, h) || grabbed.size() < size_t(w) * size_t(h))
        return false;
    trueColor = true;
    hasAlpha = false;
    width = float(w);
    height = float(h);
    // The pixels move into the member first, and the upload then reads them from there.
    privateCopy = std::move(grabbed);
    uploadPixels(privateCopy.data(), nullptr, w, h, allowTiling, tileList, 0);
    return true;
}

// Render targets

bool KGraphicD3D9::makeRenderTarget(int targetWidth, int targetHeight, bool wantTrueColor, bool wantAlpha,
                                    bool withDepth)
{
    waitWhileLost("makeRenderTarget");
    return createRenderTargetSurface(targetWidth, targetHeight, wantTrueColor, wantAlpha, withDepth);
}

bool KGraphicD3D9::createRenderTargetSurface(int targetWidth, int targetHeight, bool wantTrueColor, bool wantAlpha,
                                             bool withDepth)
{
    // Whatever the picture held is released before the new flags are set, so a failed creation
    // does not bring the old content back.
    freePicture();
    trueColor = wantTrueColor;
    hasAlpha = wantAlpha;
    withDepthBuffer = withDepth;
    if (!device() || targetWidth <= 0 || targetHeight <= 0)
        return false;
    int sideW = 0, sideH = 0;
    textureSides(targetWidth, targetHeight, module().device.nonSquareTextures, 64, &sideW, &sideH);
    textures.setPictureFlags(trueColor, hasAlpha, oneBitAlpha);
    if (!textures.createPictureTexture(0, sideW, sideH, true, 1, 0)) {
        freePicture();
        return false;
    }
    textureCount = 1;
    // GetSurfaceLevel adds a reference, so this surface has to be released as well as the texture.
    textures.texture(0)->GetSurfaceLevel(0, &targetSurface);
    if (withDepth && module().host && module().host->wantDepthBuffer()) {
        int32_t result = D3DERR_NOTAVAILABLE;
        // The first format the device accepts wins. The depth surface gets the texture's sides
        // because Direct3D 9 wants it at least as large as the target.
        for (D3DFORMAT format : kDepthFormats) {
            result = device()->CreateDepthStencilSurface(uint32_t(sideW), uint32_t(sideH), format,
                                                         D3DMULTISAMPLE_NONE, 0, 1, &depthSurface, nullptr);
            if (SUCCEEDED(result))
                break;
            depthSurface = nullptr;
        }
        if (!depthSurface) {
            logMessage("%s: CreateDepthStencilSurface returned 0x%X while creating render target depth buffer, "
                       "ERROR", module().device.logPrefix(),
                       unsigned(result));
            freePicture();
            contentLost = false;
            return false;
        }
    }
    // Two sizes are kept: the requested one sets the viewport, while the texture's sides are what
    // texture coordinates are divided by.
    width = float(targetWidth);
    height = float(targetHeight);
    textureWidth[0] = float(sideW);
    textureHeight[0] = float(sideH);
    tileCount = 0;
    isRenderTarget = true;
    // A new surface has undefined content, so the first begin asks for a clear.
    clearOnNextBegin = true;
    return true;
}

void KGraphicD3D9::clearRenderTarget()
{
    // Nothing is cleared here; the request waits for the next beginRenderToTarget, even if the
    // target is open now.
    clearOnNextBegin = true;
}

void KGraphicD3D9::beginRenderToTarget()
{
    Module& m = module();
    // Checked before the push, so a begin that cannot run leaves the stack as it was.
    if (!isRenderTarget || !targetSurface || !device())
        return;
    // The current target first; a fifth forgets the outermost.
    std::move_backward(std::begin(m.targets), std::end(m.targets) - 1, std::end(m.targets));
    m.targets[0] = this;
    IDirect3DDevice9* d = device();
    d->EndScene();
    d->SetRenderTarget(0, targetSurface);
    if (depthSurface)
        d->SetDepthStencilSurface(depthSurface);
    // SetRenderTarget resets the viewport to the whole surface, so this must follow it. A 100 by
    // 60 picture in a 128 by 128 texture is drawn in the top left 100 by 60.
    const D3DVIEWPORT9 viewport { 0, 0, uint32_t(width), uint32_t(height), 0.0f, 1.0f };
    d->SetViewport(&viewport);
    d->BeginScene();
    m.aspectActive = false;
    m.aspectScale = 1.0f;
    m.aspectX = m.aspectY = 0.0f;
    if (m.host)
        m.host->beginTargetView(int(width), int(height), clearOnNextBegin);
    // The request is used up, so a target begun again after an inner one ends keeps what was drawn
    // so far.
    clearOnNextBegin = false;
    forgetDeviceState();
}

void KGraphicD3D9::endRenderToTarget()
{
    Module& m = module();
    if (!isRenderTarget || !device())
        return;
    IDirect3DDevice9* d = device();
    d->EndScene();
    d->SetRenderTarget(0, m.backBuffer);
    if (m.depthSurface)
        d->SetDepthStencilSurface(m.depthSurface);
    if (m.host)
        m.host->endTargetView();
    d->BeginScene();
    forgetDeviceState();
    // Brings back the window's aspect mapping, which beginRenderToTarget had switched off.
    copyAspectFromHost();
    // Pop; the outer target, if any, is begun again (and pushed back by it).
    std::move(std::begin(m.targets) + 1, std::end(m.targets), std::begin(m.targets));
    m.targets[kRenderTargetDepth - 1] = nullptr;
    if (KGraphicD3D9* outer = m.targets[0]) {
        // The outer target is taken off as well because its begin pushes it again. With inner A
        // over B, the first shift leaves B, this one leaves none, and the begin puts B back once.
        std::move(std::begin(m.targets) + 1, std::end(m.targets), std::begin(m.targets));
        m.targets[kRenderTargetDepth - 1] = nullptr;
        outer->beginRenderToTarget();
    }
}

bool KGraphicD3D9::isRenderTargetLost()
{
    if (!isRenderTarget)
        return false;
    // Asking clears the flag, so one loss is reported once.
    const bool lost = contentLost;
    contentLost = false;
    return lost;
}

// Reading back and rebuilding

bool KGraphicD3D9::readPicture(std::vector<uint32_t>& pixels)
{
    bool ok = false;
    pixels = KPictureUpload::readBack(int(width), int(height), uploadLayout(), textures, &ok);
    return ok;
}

bool KGraphicD3D9::savePicture(const char* name, int imageFormat)
{
    std::vector<uint32_t> pixels;
    // A picture whose texels cannot be read (compressed) is not written as
    // an empty image.
    if (!readPicture(pixels)) {
        logMessage("%s: cannot read the picture back for savePicture, ERROR", module().device.logPrefix());
        return false;
    }
    KImage image;
    // A picture without pixels leaves the image unset but is still passed to the writer.
    if (!pixels.empty()) {
        uint32_t* owned = new uint32_t[pixels.size()];
        std::copy(pixels.begin(), pixels.end(), owned);
        image.setImage(int32_t(width), int32_t(height), hasAlpha, owned);
    }
    return writePictureFile(image, imageFormat, name, module().device.logPrefix(), "savePicture");
}

float KGraphicD3D9::getTextureScaleU()
{
    // This is the texture's width in texels, not the picture's: a picture 100 wide in a texture
    // 128 wide gives 128.
    return textureWidth[0];
}

float KGraphicD3D9::getTextureScaleV()
{
    return textureHeight[0];
}

