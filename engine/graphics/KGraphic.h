#pragma once

#include "engine/graphics/KAlphaCoverage.h"
#include "engine/graphics/TileRecord.h"
#include "engine/image/KImage.h"
#include "engine/system/KObjectListable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Called by copyFromBackBuffer for each grabbed pixel before upload.
using KPixelFilter = void (*)(int x, int y, unsigned char* red, unsigned char* green, unsigned char* blue);

// One piece of a tiled blit: where in which texture its pixels are, and where
// it lands in the blit's local frame (the unturned source rectangle spans
// x from -halfWidth and y from -halfHeight there).
struct KTiledPiece {
    int record;
    int texture;
    float textureX, textureY;
    float width, height;
    float localX, localY;
};

// The local frame of a tiled blit: scale by zoom, turn by angle, then move
// the origin to (originX, originY).
struct KTiledFrame {
    float halfWidth, halfHeight;
    float originX, originY;
};

// One triangle of a quadrilateral drawn from a tiled picture: destination
// points in pixels and texture points in texels of `texture`.
struct KMappedTriangle {
    int texture;
    float x[3], y[3];
    float u[3], v[3];
};

// One quadrilateral of KGraphic::blendMappedQuads: source corners in picture
// pixels, destination corners, corner i on corner i, and its tint (0..1).
struct KMappedQuad {
    float source[8];
    float destination[8];
    float tint[4];
};

// The engine's picture: a rectangle of pixels held by the render back end as
// textures or as a render target, drawn onto the current target. Back ends
// (one per renderer) implement the operations; this class keeps the state
// every back end shares and the rules that are the same everywhere (the
// meaning of the modes and codes, the tile walks).
struct KUploadLayout;

class KGraphic : public KObjectListable {
public:
    // Load modes of the load operations.
    enum LoadMode {
        kLoadAndUpload = 0, // read, decode and upload in one call
        kDecodeOnly = 1,    // read and decode, no device call (allowed on the loading thread)
        kUploadDecoded = 2, // upload what a mode-1 call decoded
    };

    // Blend factor codes of setBlendingFactors.
    enum BlendFactor {
        kFactorZero = 0,
        kFactorOne = 1,
        kFactorDestColor = 2,
        kFactorInvDestColor = 3,
        kFactorSrcAlpha = 4,
        kFactorInvSrcAlpha = 5,
        kFactorDestAlpha = 6,
        kFactorInvDestAlpha = 7,
        kFactorSrcAlphaSaturate = 8,
        kFactorSrcColor = 9,
        kFactorInvSrcColor = 10,
    };

    // Wrap modes of setTextureWrapMode.
    enum WrapMode { kWrapClamp = 0, kWrapRepeat = 1, kWrapMirror = 2 };

    // Render targets nest this deep; beginning one more forgets the outermost.
    static constexpr int kRenderTargetDepth = 4;
    // Kept file names are cut to this many characters.
    static constexpr size_t kMaxKeptName = 259;

    KGraphic() = default;
    ~KGraphic() override = default;
    KGraphic(const KGraphic&) = delete;
    KGraphic& operator=(const KGraphic&) = delete;

    // Setters record their value; it reaches the device at the next draw
    // (filter, blending, wrap, blit colour) or upload (key, one-bit alpha,
    // mipmaps). Pictures already uploaded keep their pixels.
    // Pixels of this colour become transparent at the next upload; off clears the key.
    virtual void setColorKey(bool enable, uint8_t blue, uint8_t green, uint8_t red);
    // Prefers a one-bit alpha texture format at the next upload.
    virtual void setOneBitAlpha(bool prefer);
    // Mipmaps are built at the next upload of this picture.
    virtual void setMipmaps(bool enable);

    // Reads a content file and loads it in `loadMode` (LoadMode); false when
    // the file cannot be read or decoded (a failed load-and-upload leaves the
    // picture empty). `tiles` (may be null) places the picture's parts on
    // several textures when allowTiling.
    virtual bool loadPicture(const char* fileName, bool trueColor, bool hasAlpha, bool allowTiling, int loadMode,
                             const TileRecord* tiles) = 0;
    // As loadPicture from a file already in memory (not kept: the data may be
    // freed on return); `fileName` names the format by its extension.
    virtual bool loadPictureFromPtr(const char* fileName, const unsigned char* data, int size, bool trueColor,
                                    bool hasAlpha, bool allowTiling, int loadMode, const TileRecord* tiles) = 0;
    // As loadPicture, with the alpha taken from a second picture of the same size.
    virtual bool loadPictureWithMask(const char* fileName, const char* maskFileName, bool trueColor, bool allowTiling,
                                     int loadMode, const TileRecord* tiles) = 0;
    // As loadPictureWithMask from both files already in memory.
    virtual bool loadPictureWithMaskFromPtr(const char* fileName, const unsigned char* data, int size,
                                            const char* maskFileName, const unsigned char* maskData, int maskSize,
                                            bool trueColor, bool allowTiling, int loadMode,
                                            const TileRecord* tiles) = 0;
    // Uploads width x height pixels; false for no pixels or a side below 1. The array is not owned: refreshPicture reads it again.
    virtual bool makePictureFromArray(const uint32_t* pixels, int width, int height, bool trueColor, bool hasAlpha,
                                      bool allowTiling, const TileRecord* tiles) = 0;
    // Uploads the array of the last makePictureFromArray again, for pixels the
    // caller changed since; nothing for a picture made otherwise.
    virtual void refreshPicture() = 0;
    // Releases the textures or the target; the picture stays usable for a new load.
    virtual void freePicture() = 0;

    // Makes this picture a target to draw into, cleared at its first begin; false
    // (no target) when the device has none or a side is below 1.
    virtual bool makeRenderTarget(int width, int height, bool trueColor, bool hasAlpha, bool withDepthBuffer) = 0;
    // The target is cleared to transparent black at its next beginRenderToTarget.
    virtual void clearRenderTarget() = 0;
    // Draws go to this target until endRenderToTarget; nothing for a picture
    // that is not a target. Nests up to kRenderTargetDepth deep.
    virtual void beginRenderToTarget() = 0;
    // Draws go back to the screen, or to the target begun before this one.
    virtual void endRenderToTarget() = 0;
    // True when the device lost the target's pixels: draw them again.
    virtual bool isRenderTargetLost() = 0;
    // Makes the picture from the game area of the back buffer as shown (scaled
    // to the window size under aspect correction), each pixel through `filter`
    // when not null; false when there is no window or nothing can be read.
    virtual bool copyFromBackBuffer(KPixelFilter filter, bool allowTiling, const TileRecord* tiles) = 0;

    // Size of the picture in pixels as last loaded, made, grabbed or made a
    // target (a decode-only load sets it already); 0 until then, and kept
    // by freePicture.
    virtual float getWidth();
    virtual float getHeight(); // as getWidth, downwards
    // Size in texels of the first texture (the one texture of an untiled
    // picture): powers of two not below the part it holds, both sides equal
    // unless the device takes non-square textures; not meaningful while the
    // picture has no texture.
    virtual float getTextureWidth();
    virtual float getTextureHeight(); // as getTextureWidth, downwards
    // What the last decode-only load decoded and no upload has taken yet (an
    // image without pixels otherwise); valid until the next load or upload.
    const KImage& getDecodedPicture() const { return decoded; }
    // The mask decoded beside it, the same size; no pixels when the load named none.
    const KImage& getDecodedMask() const { return decodedMask; }

    // Bilinear filtering when on, nearest texel when off.
    virtual void setSmoothFiltering(bool smooth);
    // Alpha mode 0..5 as a factor pair (blendModeFactors); other modes are ignored.
    virtual void setBlendMode(int mode);
    // BlendFactor codes; a code out of range falls back (validSourceFactor).
    virtual void setBlendingFactors(int sourceFactor, int destinationFactor);
    // A WrapMode; any other value is ignored.
    virtual void setTextureWrapMode(int mode);
    // Multiplies every blitted pixel; each component is clamped to 0..1.
    virtual void setTintColor(float red, float green, float blue, float alpha);
    // Blends of mapped quads with their colour (after the tint) multiplied by
    // `factor`, 1 to 2, each channel clamped at full: a picture brighter than
    // a tint can make it, in one pass. False, and nothing changed, where the
    // device has no such pass; 1 is always accepted.
    virtual bool setBrightness(float factor) { return factor == 1.0f; }
    // Says that this picture is the next drawn of the pictures said so, whole,
    // its top left corner at (x, y), one window pixel a picture pixel, with
    // no tint alpha, blended by its alpha: until then, drawing into the
    // window may leave out what its opaque blocks will hide. False where the
    // back end does not leave anything out (it then draws as ever).
    virtual bool coverAhead(float, float) { return false; }

    // Untextured drawing in pixels on the current target, colour components
    // 0..1, blended with this picture's blending factors; the picture's own
    // pixels are not used. Nothing while there is no device to draw on,
    // nor on OpenGL when alpha is not above 0.
    virtual void drawPoint(float x, float y, float red, float green, float blue, float alpha) = 0;
    // A one-pixel line from (x1, y1) to (x2, y2).
    virtual void drawLine(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha) = 0;
    // Fills the rectangle between the corners (x1, y1) and (x2, y2).
    virtual void drawRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha) = 0;
    // Fills the convex quadrilateral of the corners 1 to 4 given in order
    // round it (drawn as the triangles (1, 2, 4) and (2, 4, 3)).
    virtual void drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float red,
                          float green, float blue, float alpha) = 0;
    // Blits the source rectangle (sx1, sy1)-(sx2, sy2) in picture pixels with
    // its top left at (dx, dy), without blending; a tiled picture is drawn
    // piece by piece. The F forms take fractional destinations.
    virtual void copyRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX,
                            bool flipY) = 0;
    // As copyRegion, scaled by zoom and turned by angle degrees about the
    // rectangle's centre moved by (pivotX, pivotY); nothing when zoom is not
    // above 0.
    virtual void copyRegionTransformed(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle,
                                       float zoom, bool flipX, bool flipY, float pivotX, float pivotY);
    // As copyRegion with the picture's alpha and blending factors.
    virtual void blendRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX,
                             bool flipY) = 0;
    // As copyRegionTransformed, blended, with every alpha times `alpha`.
    virtual void blendRegionTransformed(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle,
                                        float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                                        float pivotY);
    // Blends the source quadrilateral s1..s4 onto the destination one d1..d4,
    // corner i on corner i.
    virtual void blendMappedQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4,
                                 float sy4, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3,
                                 float dx4, float dy4) = 0;
    // As setTintColor and blendMappedQuad for each quad in turn, so the
    // tint is the last quad's afterwards; a back end may send them in fewer
    // draws, with the same pixels.
    virtual void blendMappedQuads(const KMappedQuad* quads, int count);
    // Blends the source rectangle stretched onto (dx1, dy1)-(dx2, dy2), turned
    // by angle degrees; nothing when alpha is not above 0.
    virtual void blendRegionStretched(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                      float dy2, float alpha, float angle, bool flipX, bool flipY, float pivotX,
                                      float pivotY) = 0;
    // As copyRegion to a fractional destination.
    virtual void copyRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                             bool flipY) = 0;
    // As copyRegionTransformed to a fractional destination.
    virtual void copyRegionTransformedF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                        float zoom, bool flipX, bool flipY, float pivotX, float pivotY);
    // As blendRegion to a fractional destination.
    virtual void blendRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                              bool flipY) = 0;
    // As blendRegionTransformed to a fractional destination.
    virtual void blendRegionTransformedF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                         float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                                         float pivotY);
    // As blendRegionStretched with its alpha taken from a rectangle of `mask`;
    // nothing without a mask or where the device cannot combine two textures.
    virtual void blendRegionStretchedMasked(float sx1, float sy1, float sx2, float sy2, KGraphic* mask, float mx1,
                                            float my1, float mx2, float my2, float dx1, float dy1, float dx2,
                                            float dy2, bool flipX, bool flipY) = 0;
    // Writes the picture's pixels to a file in `imageFormat`; false, logged,
    // when they cannot be read back or written.
    virtual bool savePicture(const char* fileName, int imageFormat) = 0;
    // The texture side that texel coordinates are divided by (1 where the
    // device addresses the texture in texels).
    virtual float getTextureScaleU() = 0;
    virtual float getTextureScaleV() = 0; // as getTextureScaleU, downwards
    // True when the last upload placed the picture by tile records (its own
    // or the caller's), even a single one.
    virtual bool isTiled();
    // True when it has more than one tile record.
    virtual bool hasSeveralTiles();
    // The transformed blits, drawn through the picture's tiles; nothing for
    // a picture that is not tiled (the plain forms draw either kind).
    virtual void copyRegionTransformedTiled(float sx1, float sy1, float sx2, float sy2, short dx, short dy,
                                            float angle, float zoom, bool flipX, bool flipY, float pivotX,
                                            float pivotY);
    // As blendRegionTransformed through the tiles; nothing for an untiled picture.
    virtual void blendRegionTransformedTiled(float sx1, float sy1, float sx2, float sy2, short dx, short dy,
                                             float angle, float zoom, float alpha, bool flipX, bool flipY,
                                             float pivotX, float pivotY);
    // As copyRegionTransformedTiled to a fractional destination.
    virtual void copyRegionTransformedTiledF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                             float angle, float zoom, bool flipX, bool flipY, float pivotX,
                                             float pivotY);
    // As blendRegionTransformedTiled to a fractional destination.
    virtual void blendRegionTransformedTiledF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                              float angle, float zoom, float alpha, bool flipX, bool flipY,
                                              float pivotX, float pivotY);

    // The rules every back end shares.

    // Source and destination factor codes of an alpha mode; false (factors
    // untouched) for a mode outside 0..5.
    static bool blendModeFactors(int mode, int* sourceFactor, int* destinationFactor);
    // The code, or kFactorSrcAlpha for a code outside 0..10.
    static int validSourceFactor(int code);
    // The code, or kFactorOne for a code outside 0..10.
    static int validDestinationFactor(int code);
    // The key word compared with the low 24 bits of a pixel (red lowest).
    static uint32_t colorKeyWord(uint8_t blue, uint8_t green, uint8_t red);
    // A colour component as a 32-bit vertex colour byte: x 255, truncated.
    static uint32_t colorByte(float component);
    // Alpha, red, green, blue as colorByte bytes, alpha in the high byte.
    static uint32_t packColor(float red, float green, float blue, float alpha);
    // Sides of a texture: powers of two not below the needed sizes and
    // `minimum`; square (the larger side twice) unless nonSquare.
    static void textureSides(int neededWidth, int neededHeight, bool nonSquare, int minimum, int* width, int* height);

    // The local frame the pieces of a tiled blit are placed in.
    static KTiledFrame tiledFrame(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float pivotX,
                                  float pivotY);
    // The walk that draws the source rectangle of a tiled blit piece by
    // piece, in the frame above; `draw` gets each piece once. Nothing is
    // walked without tiles or with zoom <= 0.
    static void walkTiledBlit(const TileRecord* tiles, int tileCount, float sx1, float sy1, float sx2,
                                     float sy2, float dx, float dy, float zoom, bool flipX, bool flipY, float pivotX,
                                     float pivotY, const std::function<void(const KTiledPiece&)>& draw);
    // The walk of a quadrilateral drawn from a tiled picture: source corner i
    // lands on destination corner i. Triangles that are flat in the source
    // (or whose mapping is not finite) are dropped, so nothing degenerate
    // reaches the device.
    static void walkMappedQuad(const TileRecord* tiles, int tileCount, float width, float height,
                               const float source[8], const float destination[8],
                               const std::function<void(const KMappedTriangle&)>& draw);

    // State as recorded by the setters above (read by the batches and by
    // tests), whether or not it has reached the device yet.
    bool colorKeyEnabled() const { return colorKeyOn; }
    uint32_t colorKey() const { return colorKeyValue; } // colorKeyWord of the key; 0 when off
    bool prefersOneBitAlpha() const { return oneBitAlpha; } // setOneBitAlpha's wish
    bool mipmapsEnabled() const { return mipmaps; } // setMipmaps's wish
    bool smoothFiltering() const { return smooth; } // bilinear when true; false until set
    int sourceFactor() const { return sourceBlend; } // a BlendFactor; source alpha until set
    int destinationFactor() const { return destinationBlend; } // a BlendFactor; inverse source alpha until set
    int wrapMode() const { return wrap; } // a WrapMode; clamp until set
    const float* tintColor() const { return tint; } // red, green, blue, alpha, each 0..1; white until set
    // Tile records of the last upload (0 when the picture sits untiled on
    // one texture, and after freePicture).
    int getTileCount() const { return tileCount; }
    // The records themselves, getTileCount of them, in picture pixels.
    const TileRecord* getTiles() const { return tiles; }
    // Where the uploaded pixels have alpha and where they are opaque, in
    // picture pixels; unknown (nothing built) for a picture whose pixels
    // did not reach its textures as they are (a mask, a colour key, a
    // compressed or drawn-into picture).
    const KAlphaCoverage& alphaCoverage() const { return coverage; }

protected:
    KAlphaCoverage coverage;
    // The picture's tiles and texture sizes as the shared upload describes them.
    KUploadLayout uploadLayout() const;
    // The one transformed blit and the one tiled blit every back end draws;
    // the transformed and tiled families above all come down to these.
    virtual void transformedBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                 float zoom, float alpha, bool blended, bool flipX, bool flipY, float pivotX,
                                 float pivotY) = 0;
    virtual void tiledBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                           float alpha, bool blended, bool flipX, bool flipY, float pivotX, float pivotY) = 0;

    // Keeps a rebuild source name, cut to kMaxKeptName characters.
    static std::string keptName(const char* name);
    // True for the load modes 0..2.
    static bool isLoadMode(int mode) { return mode >= kLoadAndUpload && mode <= kUploadDecoded; }
    // Decodes a file held in memory into `image` (emptied first), in the
    // format that the extension of `fileName` names; a failure is logged
    // with the back end's prefix.
    static bool decodeFile(const char* prefix, const char* fileName, const unsigned char* data, int size,
                           KImage& image);
    // Decodes a picture and, when named, its mask into `decoded` and
    // `decodedMask` and takes the picture's size and colour wishes; a mask
    // of another size, or a compressed picture with a mask, is refused
    // (the upload reads the mask pixel for pixel beside the picture).
    bool decodeSources(const char* prefix, const char* name, const unsigned char* data, int size,
                       const char* maskName, const unsigned char* maskData, int maskSize, bool wantTrueColor,
                       bool wantAlpha);
    // Reads a whole content file for a load; false (nothing to free) when
    // it cannot be read or is too large for the decoders.
    static bool readFile(const char* fileName, std::unique_ptr<uint8_t[]>& buffer, int& size);

    float width = 0.0f;
    float height = 0.0f;
    bool colorKeyOn = false;
    uint32_t colorKeyValue = 0;
    bool oneBitAlpha = false;
    bool mipmaps = false;
    bool trueColor = false;
    bool hasAlpha = false;
    bool smooth = false;
    int sourceBlend = kFactorSrcAlpha;
    int destinationBlend = kFactorInvSrcAlpha;
    int wrap = kWrapClamp;
    float tint[4] = { 1.0f, 1.0f, 1.0f, 1.0f };

    int textureCount = 0;
    float textureWidth[kMaxPictureTextures] = {};
    float textureHeight[kMaxPictureTextures] = {};
    int tileCount = 0;
    TileRecord tiles[kMaxTileRecords] = {};

    bool isRenderTarget = false;
    bool clearOnNextBegin = false;
    bool withDepthBuffer = false;
    bool contentLost = false;

    // The picture and mask a load decoded, waiting for their upload (a
    // mode-1 load may fill them on the loading thread).
    KImage decoded;
    KImage decodedMask;

    // The caller's array of the last successful makePictureFromArray (not owned).
    const uint32_t* callerPixels = nullptr;
    // Rebuild sources: the private copy of the last array or grab, the file
    // and mask names.
    std::vector<uint32_t> privateCopy;
    std::string fileName;
    std::string maskFileName;
};
