/*
 * Records the drawing settings a picture is given and turns blit requests into pieces a renderer
 * can draw. The setters only store checked or clamped values. The transformed blits all funnel
 * into two virtual primitives, transformedBlit and tiledBlit, while the static walks split a
 * rectangle or quadrilateral over the tile records and hand each piece to a callback. Loading runs
 * from readFile through decodeSources, which fills the decoded images and the picture's size;
 * uploadLayout then describes tiles and textures by value.
 */
#include "engine/graphics/KGraphic.h"

#include "engine/graphics/KPictureUpload.h"

#include "engine/files/KResource.h"
#include "engine/graphics/KTiler.h"
#include "engine/system/KLog.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Source and destination codes of the alpha modes 0..5.
constexpr int kModeFactors[6][2] = {
    { KGraphic::kFactorSrcAlpha, KGraphic::kFactorOne },         // additive
    { KGraphic::kFactorSrcAlpha, KGraphic::kFactorInvSrcAlpha }, // normal blending
    { KGraphic::kFactorOne, KGraphic::kFactorInvSrcAlpha },      // premultiplied colour
    { KGraphic::kFactorZero, KGraphic::kFactorInvSrcAlpha },     // erase where opaque
    { KGraphic::kFactorSrcAlpha, KGraphic::kFactorOne },         // additive again
    { KGraphic::kFactorZero, KGraphic::kFactorSrcColor },        // multiply the target
};

// Below this (twice the area, in square pixels) a source triangle is flat:
// its barycentric map would divide by (almost) zero.
constexpr float kFlatTriangle = 1e-4f;

// A range test is enough because the BlendFactor codes run without gaps from 0 to 10; a new code
// must extend that run and this upper bound.
bool isFactorCode(int code)
{
    return code >= KGraphic::kFactorZero && code <= KGraphic::kFactorInvSrcColor;
}

// Doubles from 1 until both limits are met, so 300 with a minimum of 64 gives 512, and zero or
// negative inputs give 1. Both inputs must stay at or below 2^30, the largest power of two an int
// holds.
int powerOfTwoAtLeast(int value, int minimum)
{
    int side = 1;
    while (side < value || side < minimum)
        side <<= 1;
    return side;
}

} // namespace

// The stored word is 0 both when the key is off and when the key is black, so readers must test
// colorKeyOn and not the word alone.
void KGraphic::setColorKey(bool enable, uint8_t blue, uint8_t green, uint8_t red)
{
    colorKeyOn = enable;
    colorKeyValue = enable ? colorKeyWord(blue, green, red) : 0;
}

void KGraphic::setOneBitAlpha(bool prefer)
{
    oneBitAlpha = prefer;
}

void KGraphic::setMipmaps(bool enable)
{
    mipmaps = enable;
}

float KGraphic::getWidth()
{
    return width;
}

float KGraphic::getHeight()
{
    return height;
}

float KGraphic::getTextureWidth()
{
    return textureWidth[0];
}

float KGraphic::getTextureHeight()
{
    return textureHeight[0];
}

void KGraphic::setSmoothFiltering(bool on)
{
    smooth = on;
}

// The result is not needed: blendModeFactors writes neither factor for an unknown mode, so the
// previous pair stays in force.
void KGraphic::setBlendMode(int mode)
{
    blendModeFactors(mode, &sourceBlend, &destinationBlend);
}

// Each code falls back on its own. Two invalid codes give source alpha and one, the same additive
// pair as mode 0.
void KGraphic::setBlendingFactors(int sourceFactor, int destinationFactor)
{
    sourceBlend = validSourceFactor(sourceFactor);
    destinationBlend = validDestinationFactor(destinationFactor);
}

void KGraphic::setTextureWrapMode(int mode)
{
    if (mode == kWrapClamp || mode == kWrapRepeat || mode == kWrapMirror)
        wrap = mode;
}

void KGraphic::setTintColor(float red, float green, float blue, float alpha)
{
    tint[0] = std::clamp(red, 0.0f, 1.0f);
    tint[1] = std::clamp(green, 0.0f, 1.0f);
    tint[2] = std::clamp(blue, 0.0f, 1.0f);
    tint[3] = std::clamp(alpha, 0.0f, 1.0f);
}

// A single record already counts as tiled, because its pixels may sit at an offset inside the
// texture; hasSeveralTiles is the stricter test.
bool KGraphic::isTiled()
{
    return tileCount != 0;
}

bool KGraphic::hasSeveralTiles()
{
    return tileCount > 1;
}

// Mode 2, for example, yields one and inverse source alpha: the source colour is added as it is,
// and the target is kept in proportion to the source's transparency.
bool KGraphic::blendModeFactors(int mode, int* sourceFactor, int* destinationFactor)
{
    if (mode < 0 || mode > 5)
        return false;
    *sourceFactor = kModeFactors[mode][0];
    *destinationFactor = kModeFactors[mode][1];
    return true;
}

int KGraphic::validSourceFactor(int code)
{
    return isFactorCode(code) ? code : kFactorSrcAlpha;
}

int KGraphic::validDestinationFactor(int code)
{
    return isFactorCode(code) ? code : kFactorOne;
}

uint32_t KGraphic::colorKeyWord(uint8_t blue, uint8_t green, uint8_t red)
{
    // Blue 1, green 2, red 3 give 0x010203. Red is the low byte here, the reverse of packColor, so
    // the two kinds of word cannot be compared with each other.
    return uint32_t(blue) * 65536u + uint32_t(green) * 256u + uint32_t(red);
}

uint32_t KGraphic::colorByte(float component)
{
    // Only the low 8 bits of the truncated product are kept, so components
    // outside 0..1 wrap rather than saturate (the batches pass them through).
    const float scaled = component * 255.0f;
    // Infinity and NaN have no integer value and converting them is undefined, so they become 0
    // first. The signed 64-bit step lets negative values truncate before the mask: 0.5 gives 127,
    // 1.5 gives 382 and then 126, and -0.1 gives -25 and then 231.
    if (!std::isfinite(scaled))
        return 0;
    return uint32_t(int64_t(scaled)) & 0xFFu;
}

uint32_t KGraphic::packColor(float red, float green, float blue, float alpha)
{
    // Opaque red (1, 0, 0, 1) becomes 0xFFFF0000. Each component is already masked to 8 bits, so
    // none can spill into its neighbour.
    return colorByte(alpha) << 24 | colorByte(red) << 16 | colorByte(green) << 8 | colorByte(blue);
}

void KGraphic::textureSides(int neededWidth, int neededHeight, bool nonSquare, int minimum, int* outWidth,
                            int* outHeight)
{
    // A 300 x 100 part with a minimum of 1 takes 512 x 128 here, and 512 x 512 where the sides
    // must be equal.
    if (nonSquare) {
        *outWidth = powerOfTwoAtLeast(neededWidth, minimum);
        *outHeight = powerOfTwoAtLeast(neededHeight, minimum);
    } else {
        *outWidth = *outHeight = powerOfTwoAtLeast(std::max(neededWidth, neededHeight), minimum);
    }
}

KTiledFrame KGraphic::tiledFrame(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float pivotX,
                                 float pivotY)
{
    // The pivot enters both the half size and the origin, so it cancels out when there is no zoom
    // or turn. A 100 x 40 source at (200, 50) with pivot (10, 0) gets half sizes 60 and 20 and
    // origin (260, 70); its left edge is still at 260 - 60 = 200.
    const float halfW = (sx2 - sx1) / 2.0f + pivotX;
    const float halfH = (sy2 - sy1) / 2.0f + pivotY;
    return KTiledFrame { halfW, halfH, dx + halfW, dy + halfH };
}

void KGraphic::walkTiledBlit(const TileRecord* records, int count, float sx1, float sy1, float sx2, float sy2,
                             float dx, float dy, float zoom, bool flipX, bool flipY, float pivotX, float pivotY,
                             const std::function<void(const KTiledPiece&)>& draw)
{
    const KTiledFrame frame = tiledFrame(sx1, sy1, sx2, sy2, dx, dy, pivotX, pivotY);
    const float halfW = frame.halfWidth;
    const float halfH = frame.halfHeight;
    // The drawn array below has kMaxTileRecords entries and is indexed by record, so the count
    // must not exceed it.
    count = std::min(count, kMaxTileRecords);
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // ones.
    if (count <= 0 || !(zoom > 0.0f))
        return;

    // Places come from the corner the caller asked for; the walk itself
    // starts inside the picture, so a part left of or above it is dropped
    // without moving the rest (flipped or not).
    const float placeX = sx1;
    const float placeY = sy1;
    // With sx1 = -10, sx2 = 90 and no pivot, halfW is 50. A piece found at x = 0 then gets localX
    // 0 + 10 - 50 = -40, ten pixels inside the left edge, where it belongs.
    sx1 = std::max(sx1, 0.0f);
    sy1 = std::max(sy1, 0.0f);

    // Marks the records already handed out, so a record the walk reports again is not drawn twice;
    // a second blend of the same pixels would show.
    bool drawn[kMaxTileRecords] = {};
    KTiler::walkRecords(records, count, sx1, sy1, sx2, sy2, true, [&](int i, float x, float y, float w, float h) {
        if (drawn[i] || !(w > 0.0f))
            return;
        drawn[i] = true;
        const TileRecord& r = records[i];
        // A flip mirrors the piece's place within the whole rectangle. For a source 100 wide
        // without pivot, pieces at 0 (64 wide) and 64 (36 wide) normally start at -50 and 14;
        // flipped they start at -14 and -50, so they swap sides and still meet. The piece carries
        // no flip flag, so mirroring its texels is left to the callback.
        const float localX = flipX ? (sx2 - placeX) - (x - placeX) - w - halfW : x - placeX - halfW;
        const float localY = flipY ? (sy2 - placeY) - (y - placeY) - h - halfH : y - placeY - halfH;
        // The texture position is the offset inside the tile plus the place where the tile's
        // pixels start in its texture.
        draw(KTiledPiece { i, r.texture, x - r.left + r.textureX, y - r.top + r.textureY, w, h, localX, localY });
    });
}

void KGraphic::blendMappedQuads(const KMappedQuad* quads, int count)
{
    for (int i = 0; i < count; i++) {
        const KMappedQuad& q = quads[i];
        // The tint must be set before its own quad is drawn, since blendMappedQuad takes no colour
        // of its own.
        setTintColor(q.tint[0], q.tint[1], q.tint[2], q.tint[3]);
        blendMappedQuad(q.source[0], q.source[1], q.source[2], q.source[3], q.source[4], q.source[5], q.source[6],
                        q.source[7], q.destination[0], q.destination[1], q.destination[2], q.destination[3],
                        q.destination[4], q.destination[5], q.destination[6], q.destination[7]);
    }
}

void KGraphic::walkMappedQuad(const TileRecord* records, int count, float pictureWidth, float pictureHeight,
                              const float source[8], const float destination[8],
                              const std::function<void(const KMappedTriangle&)>& draw)
{
    TileRecord pieces[kMaxTileRecords];
    const int pieceCount = KTiler::queryTilePieces(count, records, pictureWidth, pictureHeight, pieces);
    // The source quadrilateral as the triangles (1, 2, 3) and (1, 3, 4).
    constexpr int kCorners[2][3] = { { 0, 1, 2 }, { 0, 2, 3 } };

    for (int p = 0; p < pieceCount; p++) {
        const TileRecord& piece = pieces[p];
        // Pieces no more than one pixel wide or high are skipped.
        if (piece.right - piece.left <= 1.0f || piece.bottom - piece.top <= 1.0f)
            continue;
        for (const auto& c : kCorners) {
            const float x1 = source[2 * c[0]], y1 = source[2 * c[0] + 1];
            const float x2 = source[2 * c[1]], y2 = source[2 * c[1] + 1];
            const float x3 = source[2 * c[2]], y3 = source[2 * c[2] + 1];
            const float D = KTiler::triangleDeterminant(x1, y1, x2, y2, x3, y3);
            // The negated test also drops a NaN determinant, which a plain less-than would let
            // through to the mapping.
            if (!(std::fabs(D) >= kFlatTriangle))
                continue;
            TilerTriangle clipped[KTiler::kMaxClippedTriangles];
            const int n = KTiler::clipTriangleToTile(x1, y1, x2, y2, x3, y3, piece.left, piece.top, piece.right,
                                                     piece.bottom, clipped);
            // Clipping to the tile can leave several triangles. Their corners are all mapped with
            // the determinant and corners of the whole source triangle, not of the clipped part,
            // so parts from neighbouring tiles follow one mapping and line up.
            for (int t = 0; t < n; t++) {
                const float px[3] = { clipped[t].x1, clipped[t].x2, clipped[t].x3 };
                const float py[3] = { clipped[t].y1, clipped[t].y2, clipped[t].y3 };
                KMappedTriangle out { piece.texture, {}, {}, {}, {} };
                bool finite = true;
                for (int k = 0; k < 3; k++) {
                    KTiler::mapToTriangle(D, x1, y1, x2, y2, x3, y3, px[k], py[k], destination[2 * c[0]],
                                          destination[2 * c[0] + 1], destination[2 * c[1]],
                                          destination[2 * c[1] + 1], destination[2 * c[2]],
                                          destination[2 * c[2] + 1], &out.x[k], &out.y[k]);
                    // A point at x = 300 in a piece whose left is 256 and whose textureX is 1
                    // reads texel 300 - 256 + 1 = 45.
                    out.u[k] = px[k] - piece.left + piece.textureX;
                    out.v[k] = py[k] - piece.top + piece.textureY;
                    finite = finite && std::isfinite(out.x[k]) && std::isfinite(out.y[k]);
                }
                // One point that is not finite drops this clipped triangle only; the others are
                // still drawn.
                if (finite)
                    draw(out);
            }
        }
    }
}

std::string KGraphic::keptName(const char* name)
{
    // A null name is kept as an empty one, since building a std::string from null is undefined.
    std::string kept = name ? name : "";
    if (kept.size() > kMaxKeptName)
        kept.resize(kMaxKeptName);
    return kept;
}

bool KGraphic::decodeFile(const char* prefix, const char* name, const unsigned char* data, int size, KImage& image)
{
    // Emptied before the checks, so missing data cannot leave an earlier picture's pixels in the
    // image.
    image.freePixels();
    if (!data || size <= 0 || !image.decodeImage(getImageFormat(name), data, uint32_t(size))) {
        logMessage("%s: cannot decode %s as a picture, ERROR", prefix, name ? name : "(no name)");
        return false;
    }
    return true;
}

bool KGraphic::readFile(const char* name, std::unique_ptr<uint8_t[]>& buffer, int& size)
{
    uint8_t* bytes = nullptr;
    uint32_t count = 0;
    if (!name || !loadResourceFile(name, bytes, count))
        return false;
    // The buffer takes ownership before the size test, so a file too large for an int is still
    // released with the buffer. The size is written only on success.
    buffer.reset(bytes);
    if (count > uint32_t(INT_MAX))
        return false;
    size = int(count);
    return true;
}

// The transformed and tiled blit families differ only in how they call the
// back end's two blit primitives.

void KGraphic::copyRegionTransformed(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle,
                                     float zoom, bool flipX, bool flipY, float pivotX, float pivotY)
{
    // The copy forms pass alpha 1 with blending off, the blend forms the caller's alpha with
    // blending on; nothing else differs between them.
    transformedBlit(sx1, sy1, sx2, sy2, float(dx), float(dy), angle, zoom, 1.0f, false, flipX, flipY, pivotX, pivotY);
}

void KGraphic::copyRegionTransformedF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                      float zoom, bool flipX, bool flipY, float pivotX, float pivotY)
{
    transformedBlit(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, 1.0f, false, flipX, flipY, pivotX, pivotY);
}

void KGraphic::blendRegionTransformed(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle,
                                      float zoom, float alpha, bool flipX, bool flipY, float pivotX, float pivotY)
{
    transformedBlit(sx1, sy1, sx2, sy2, float(dx), float(dy), angle, zoom, alpha, true, flipX, flipY, pivotX, pivotY);
}

void KGraphic::blendRegionTransformedF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                       float zoom, float alpha, bool flipX, bool flipY, float pivotX, float pivotY)
{
    transformedBlit(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, true, flipX, flipY, pivotX, pivotY);
}

void KGraphic::copyRegionTransformedTiled(float sx1, float sy1, float sx2, float sy2, short dx, short dy,
                                          float angle, float zoom, bool flipX, bool flipY, float pivotX, float pivotY)
{
    // Goes through the virtual fractional form, so a back end that overrides that form changes
    // this one as well. The untiled whole-pixel forms call transformedBlit directly instead.
    copyRegionTransformedTiledF(sx1, sy1, sx2, sy2, float(dx), float(dy), angle, zoom, flipX, flipY, pivotX, pivotY);
}

void KGraphic::blendRegionTransformedTiled(float sx1, float sy1, float sx2, float sy2, short dx, short dy,
                                           float angle, float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                                           float pivotY)
{
    blendRegionTransformedTiledF(sx1, sy1, sx2, sy2, float(dx), float(dy), angle, zoom, alpha, flipX, flipY, pivotX,
                                 pivotY);
}

void KGraphic::copyRegionTransformedTiledF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                           float angle, float zoom, bool flipX, bool flipY, float pivotX, float pivotY)
{
    tiledBlit(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, 1.0f, false, flipX, flipY, pivotX, pivotY);
}

void KGraphic::blendRegionTransformedTiledF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                            float angle, float zoom, float alpha, bool flipX, bool flipY,
                                            float pivotX, float pivotY)
{
    tiledBlit(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, true, flipX, flipY, pivotX, pivotY);
}

KUploadLayout KGraphic::uploadLayout() const
{
    KUploadLayout layout;
    layout.tileCount = tileCount;
    // The whole record array is copied, used or not; readers must stop at tileCount. Texture sizes
    // are filled only up to textureCount.
    std::copy(tiles, tiles + kMaxTileRecords, layout.tiles);
    layout.textureCount = textureCount;
    for (int i = 0; i < textureCount; i++) {
        layout.textureWidth[i] = int(textureWidth[i]);
        layout.textureHeight[i] = int(textureHeight[i]);
    }
    return layout;
}

bool KGraphic::decodeSources(const char* prefix, const char* name, const unsigned char* data, int size,
                             const char* maskName, const unsigned char* maskData, int maskSize, bool wantTrueColor,
                             bool wantAlpha)
{
    // Cleared first, so a load that names no mask, or fails early, does not leave the previous
    // load's mask beside the new picture.
    decodedMask.freePixels();
    if (!decodeFile(prefix, name, data, size, decoded))
        return false;
    if (maskName) {
        if (!decodeFile(prefix, maskName, maskData, maskSize, decodedMask)) {
            // Picture and mask are kept together or not at all: a mask that fails to decode
            // discards the good picture too, so no later upload finds half a pair.
            decoded.freePixels();
            return false;
        }
        // The mask is read pixel for pixel beside the picture.
        if (decodedMask.getWidth() != decoded.getWidth() || decodedMask.getHeight() != decoded.getHeight()
            || decoded.getCompression() != 0 || decodedMask.getCompression() != 0) {
            logMessage("%s: mask %s does not match picture %s, ERROR", prefix, maskName,
                       name ? name : "(no name)");
            decoded.freePixels();
            decodedMask.freePixels();
            return false;
        }
    }
    // The picture's own state is written only after every check has passed. A 64 x 64 picture with
    // a 64 x 32 mask returns false above and leaves the earlier size and colour wishes as they
    // were, though the decoded images are gone.
    trueColor = wantTrueColor;
    hasAlpha = wantAlpha;
    width = float(decoded.getWidth());
    height = float(decoded.getHeight());
    return true;
}
