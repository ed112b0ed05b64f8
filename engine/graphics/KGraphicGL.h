#pragma once

#include "engine/graphics/KAlphaCoverage.h"
#include "engine/graphics/KDeviceObjectList.h"
#include "engine/graphics/KGLDrawState.h"
#include "engine/graphics/KGraphic.h"
#include "engine/graphics/KTexturesGL.h"
#include "platform/gl/Wgl.h"

#include <vector>

// The picture back end of the OpenGL window: 2D or rectangle textures drawn
// with the fixed pipeline as 4-vertex strips from the shared quad arrays,
// render targets on pixel buffers bound to the picture's texture. Binds,
// factors and colours are sent only when they change (the drawing state is
// shared with the OpenGL batches); filter and wrap go to a texture at its
// next bind after a change.
class KGraphicGL : public KGraphic, public KGLRenderTarget {
public:
    KGraphicGL();
    ~KGraphicGL() override;

    static KDeviceObjectList<KGraphicGL>& pictures();
    // When the window closes: every picture lets go of its textures.
    static void freeAllPictures();

    void setMipmaps(bool enable) override;
    void setSmoothFiltering(bool smooth) override;
    void setTextureWrapMode(int mode) override;
    bool setBrightness(float factor) override;
    bool coverAhead(float x, float y) override;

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
    void blendRegionStretched(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2,
                              float alpha, float angle, bool flipX, bool flipY, float pivotX, float pivotY) override;
    void copyRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY) override;
    void blendRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY) override;
    void blendRegionStretchedMasked(float sx1, float sy1, float sx2, float sy2, KGraphic* mask, float mx1, float my1,
                                    float mx2, float my2, float dx1, float dy1, float dx2, float dy2, bool flipX,
                                    bool flipY) override;
    // False when the picture cannot be read, encoded or written.
    bool savePicture(const char* fileName, int imageFormat) override;
    float getTextureScaleU() override;
    float getTextureScaleV() override;

    // Binds texture `tile` for blended drawing with the blit alpha times
    // `alpha` (the batches draw so); `brighter` sends the colour for the
    // doubling pass of the brightness.
    void selectTileBlended(int tile, float alpha, bool brighter = false);
    // The picture read back from its textures; false when some texture
    // could not be read.
    bool readPicture(std::vector<uint32_t>& pixels);

private:
    bool uploadPixels(const uint32_t* pixels, const uint32_t* mask, int width, int height, bool allowTiling,
                      const TileRecord* tiles, int compression = 0, size_t blockBytes = 0);
    bool loadFromMemory(const char* name, const unsigned char* data, int size, const char* maskName,
                        const unsigned char* maskData, int maskSize, bool trueColor, bool hasAlpha, bool allowTiling,
                        int loadMode, const TileRecord* tiles);
    void bindTexture(int tile);
    void selectTile(int tile);
    void uncover(bool blended, float alpha);
    void selectUntextured();
    void markFilterPending();
    GLint currentFilter(int tile) const;
    bool blitColourActive() const;
    // The brightness is drawn only through the fixed pipeline.
    bool brighterPass() const;
    // The bound texture's source rectangle as a strip from (x, yTop) at its
    // own size, y already flipped.
    void drawTexturedQuad(float sx1, float sy1, float sx2, float sy2, float x, float yTop, bool flipX, bool flipY);
    void drawTexturedQuadBetween(float sx1, float sy1, float sx2, float sy2, float x1, float yTop1, float x2,
                                 float yTop2, bool flipX, bool flipY);
    void transformedBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                         float alpha, bool blended, bool flipX, bool flipY, float pivotX, float pivotY) override;
    void tiledBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                   float alpha, bool blended, bool flipX, bool flipY, float pivotX, float pivotY) override;
    void untexturedDraw(GLenum mode, const GLfloat* points, int count, float red, float green, float blue,
                        float alpha);
    void releaseTarget();
    // The strip in the quad arrays, showing the source rectangle given, drawn
    // only where the picture's pixels can change the frame and no cover said
    // ahead will hide them (the rest of it left out by the scissor, so that
    // every pixel drawn is the one the whole strip would draw); the whole
    // strip when that cannot be told.
    void drawStripOverCoverage(const float* source);
    static bool unturnedRectangle(const float* source);
    bool coverageApplies() const;
    bool tapsStayInBlocks(float scaleX, float scaleY, float offsetX, float offsetY, KAlphaCoverage::Rect& inside) const;
    bool opaqueBlocksSkipBlending() const;

    KTexturesGL textures;
    bool filterPending[kMaxPictureTextures] = {};
    bool wrapPending[kMaxPictureTextures] = {};
    float brightness = 1.0f;
    platform::gl::HPBUFFERARB pbuffer = nullptr;
    platform::gl::HDC pbufferDC = nullptr;
    platform::gl::HGLRC pbufferContext = nullptr;
};
