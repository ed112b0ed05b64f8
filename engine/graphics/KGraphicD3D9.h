#pragma once

#include "engine/graphics/KDeviceObjectList.h"
#include "engine/graphics/KGraphic.h"
#include "engine/graphics/KPictureHostD3D9.h"
#include "engine/graphics/KTexturesD3D9.h"

#include <cstddef>
#include <string>
#include <vector>

// The picture back end of the Direct3D 9 window: textures in the managed
// pool (render targets in the default pool), drawn with DrawPrimitiveUP.
// Device states are cached module-wide and sent only when they change.
class KGraphicD3D9 : public KGraphic {
public:
    KGraphicD3D9();
    ~KGraphicD3D9() override;

    // Module operations, called by the window and the batches.
    // After device creation and every Reset.
    static void bindPictureDevice(KPictureHostD3D9* host, const KDeviceD3D9& device);
    // Before every Reset (false) and when the window closes (true).
    static void releasePictureDeviceObjects(bool all);
    // After a successful Reset, before bindPictureDevice.
    static void rebuildRenderTargets();
    // At every frame flip, before presenting.
    static void closeOpenRenderTargets();
    // The strips and bars around the game area.
    static void fillDeviceRect(float x1, float y1, float x2, float y2, float red, float green, float blue,
                               float alpha);
    // Binds a picture's texture for blended drawing (the batches draw so).
    static void selectTileBlended(KGraphic* picture, int index);
    // The world-dirty flag and the aspect mapping the batches share.
    // True when the device can draw; otherwise the window learns that it is lost.
    static bool isDeviceReady();
    static bool isWorldDirty();
    static void resetWorld();
    static void aspectMapping(bool* active, float* scale, float* offsetX, float* offsetY);
    static KDeviceObjectList<KGraphicD3D9>& pictures();

    bool loadPicture(const char* fileName, bool trueColor, bool hasAlpha, bool allowTiling, int loadMode,
                     const TileRecord* tiles) override;
    bool loadPictureFromPtr(const char* fileName, const unsigned char* data, int size, bool trueColor, bool hasAlpha,
                            bool allowTiling, int loadMode, const TileRecord* tiles) override;
    bool loadPictureWithMask(const char* fileName, const char* maskFileName, bool trueColor, bool allowTiling,
                             int loadMode, const TileRecord* tiles) override;
    bool loadPictureWithMaskFromPtr(const char* fileName, const unsigned char* data, int size,
                                    const char* maskFileName, const unsigned char* maskData, int maskSize,
                                    bool trueColor, bool allowTiling, int loadMode, const TileRecord* tiles) override;
    bool makePictureFromArray(const uint32_t* pixels, int width, int height, bool trueColor, bool hasAlpha,
                              bool allowTiling, const TileRecord* tiles) override;
    void refreshPicture() override;
    void freePicture() override;
    bool makeRenderTarget(int width, int height, bool trueColor, bool hasAlpha, bool withDepthBuffer) override;
    void clearRenderTarget() override;
    void beginRenderToTarget() override;
    void endRenderToTarget() override;
    bool isRenderTargetLost() override;
    bool copyFromBackBuffer(KPixelFilter filter, bool allowTiling, const TileRecord* tiles) override;

    void drawPoint(float x, float y, float red, float green, float blue, float alpha) override;
    void drawLine(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha) override;
    void drawRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha) override;
    void drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float red,
                  float green, float blue, float alpha) override;
    void copyRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY) override;
    void blendRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY) override;
    void blendMappedQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4, float sy4,
                         float dx1, float dy1, float dx2, float dy2, float dx3, float dy3, float dx4,
                         float dy4) override;
    void blendMappedQuads(const KMappedQuad* quads, int count) override;
    void blendRegionStretched(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2,
                              float alpha, float angle, bool flipX, bool flipY, float pivotX, float pivotY) override;
    void copyRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY) override;
    void blendRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY) override;
    void blendRegionStretchedMasked(float sx1, float sy1, float sx2, float sy2, KGraphic* mask, float mx1, float my1,
                                    float mx2, float my2, float dx1, float dy1, float dx2, float dy2, bool flipX,
                                    bool flipY) override;
    bool savePicture(const char* fileName, int imageFormat) override;
    float getTextureScaleU() override;
    float getTextureScaleV() override;

    // The picture read back from its textures (what savePicture encodes);
    // false when some texture could not be read.
    bool readPicture(std::vector<uint32_t>& pixels);
    // Rebuilds the picture from its kept sources after a release.
    bool reloadPicture();

    // For the out-of-memory flush.
    bool isRenderTargetPicture() const { return isRenderTarget; }
    bool hasKeptFileName() const { return !fileName.empty(); }

private:
    bool uploadPixels(const uint32_t* pixels, const uint32_t* mask, int width, int height, bool allowTiling,
                      const TileRecord* tiles, int compression = 0, size_t blockBytes = 0);
    // The load operations: modes 0 and 1 decode (mode 0 frees the picture
    // first, mode 1 leaves device objects alone so that it may run on the
    // loading thread); modes 0 and 2 upload what was decoded. The names
    // become the rebuild sources once the upload succeeds.
    bool loadFromMemory(const char* operation, const std::string& keepName, const std::string& keepMask,
                        const char* name, const unsigned char* data, int size, const char* maskName,
                        const unsigned char* maskData, int maskSize, bool trueColor, bool hasAlpha, bool allowTiling,
                        int loadMode, const TileRecord* tiles);
    bool uploadDecoded(bool allowTiling, const TileRecord* tiles);
    void releaseDeviceObjects();
    bool createRenderTargetSurface(int width, int height, bool trueColor, bool hasAlpha, bool withDepth);
    void waitWhileLost(const char* operation);
    void unbindOwnTextures();

    // Texture, filter and wrap of one of the picture's textures.
    void selectTexture(int index);
    void selectTile(int index);
    void selectTileBlendedOwn(int index);
    void selectUntextured();
    void drawTexturedQuad(float sx1, float sy1, float sx2, float sy2, float x, float y, bool flipX, bool flipY,
                          float alphaFactor);
    void drawTexturedQuadAt(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                            bool flipX, bool flipY, float alphaFactor);
    void setBlitWorld(const KTiledFrame& frame, float angle, float zoom);
    void drawTiledQuads(const KMappedQuad* quads, int count);
    void transformedBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                         float alpha, bool blended, bool flipX, bool flipY, float pivotX, float pivotY) override;
    void tiledBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                   float alpha, bool blended, bool flipX, bool flipY, float pivotX, float pivotY) override;

    KTexturesD3D9 textures;
    // The names of what was decoded, kept as rebuild sources at its upload.
    std::string decodedName;
    std::string decodedMaskName;
    platform::d3d::IDirect3DSurface9* targetSurface = nullptr;
    platform::d3d::IDirect3DSurface9* depthSurface = nullptr;
};
