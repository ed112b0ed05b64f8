/*
 * Turns a picture's pixels or DXT blocks into textures made through a sink, and reads pictures
 * back from them. An upload first fixes a layout (one texture or several tiles, their sides, the
 * mip levels), then creates each texture, locks it, clears what will not be written and lets a
 * pixel preparer fill the rest. Compressed requests take their own path: one texture, one level, a
 * plain block copy. The layout outlives the upload, and read-back finds each part through its tile
 * list and texture count, so it must match the textures the sink holds.
 */
#include "engine/graphics/KPictureUpload.h"

#include "engine/graphics/KGraphic.h"
#include "engine/graphics/KPixelPreparer.h"
#include "engine/graphics/KTexelFormat.h"
#include "engine/graphics/KTiler.h"
#include "engine/system/KLog.h"

#include <algorithm>
#include <cstring>

namespace {

// Pictures the tiler leaves in one piece stay untiled up to this size.
constexpr int kUntiledMaxWidth = 1024;
constexpr int kUntiledMaxHeight = 768;
// Tile textures are at least this large on each side.
constexpr int kMinTileTexture = 64;
// Mip levels are counted by halving a side until it is no larger than this.
constexpr int kMipFloor = 64;

// Locks one level for the scope of a write or a read.
class LevelLock {
public:
    // A refused lock leaves `locked` false; callers must test it before they touch `rect`.
    LevelLock(KTextureSink& sink, int index, int level, bool readOnly) : sink(sink), index(index), level(level)
    {
        locked = sink.lockLevel(index, level, readOnly, &rect);
    }
    ~LevelLock()
    {
        if (locked)
            sink.unlockLevel(index, level);
    }
    // A copy would unlock the same level a second time.
    LevelLock(const LevelLock&) = delete;
    LevelLock& operator=(const LevelLock&) = delete;

    KTextureSink& sink;
    int index;
    int level;
    bool locked = false;
    KLockedRect rect;
};

void logUnsupported(const KTextureSink& sink, const KUploadRequest& request, int format)
{
    logMessage("%s: unsupported texture format %d for %s, ERROR", sink.logPrefix(), format,
               request.mask ? "preparePixelsWithMask" : "preparePixels");
}

bool uploadCompressed(const KUploadRequest& request, KTextureSink& sink, KUploadLayout* layout)
{
    const char* name = KTexelFormat::name(request.compression);
    if (!sink.hasCompressedPath() || !KTexelFormat::isCompressed(request.compression)) {
        logMessage("%s: compressed pictures (%s) are not supported by this renderer, ERROR", sink.logPrefix(), name);
        return false;
    }
    // Size and format are checked before any texture is released, so a refused request leaves the
    // earlier textures and layout as they were.
    const size_t needed = KTexelFormat::compressedSize(request.compression, request.width, request.height);
    if (!request.blocks || request.blockBytes < needed) {
        logMessage("%s: %s picture of %dx%d needs %zu bytes of blocks, has %zu, ERROR", sink.logPrefix(), name,
                   request.width, request.height, needed, request.blocks ? request.blockBytes : size_t(0));
        return false;
    }
    sink.releaseTexturesFrom(0);
    *layout = KUploadLayout {};
    if (!sink.createTexture(0, request.width, request.height, 1, request.compression))
        return false;
    layout->textureCount = 1;
    layout->textureWidth[0] = request.width;
    layout->textureHeight[0] = request.height;
    LevelLock lock(sink, 0, 0, false);
    if (!lock.locked)
        return true;
    // The level may be larger than the picture's blocks, and the copy may refuse the level's
    // format; either way the texels not written read as zero.
    KPictureUpload::clearLevel(lock.rect);
    if (!KPictureUpload::copyBlocks(request.blocks, request.blockBytes, request.compression, request.width,
                                    request.height, lock.rect))
        logUnsupported(sink, request, lock.rect.format);
    return true;
}

// Fills one level from its top-left corner: the margin is zeroed first, then the preparer writes
// the width x height texels that clearOutside left alone.
void writeLevel(const KUploadRequest& request, KTextureSink& sink, const KPixelPreparer& preparer, int index,
                int level, int width, int height)
{
    LevelLock lock(sink, index, level, false);
    if (!lock.locked)
        return;
    KPictureUpload::clearOutside(lock.rect, width, height);
    if (!preparer.writeRegion(lock.rect, 0, 0, width, height, 0, 0)) {
        logUnsupported(sink, request, lock.rect.format);
        // The refused write left the picture's area untouched, and clearOutside had skipped it, so
        // the whole level is zeroed here.
        KPictureUpload::clearLevel(lock.rect);
    }
}

} // namespace

bool KPictureUpload::planLayout(int width, int height, bool allowTiling, const TileRecord* tiles, bool mipmaps,
                                const KTextureSink& sink, KUploadLayout* layout)
{
    *layout = KUploadLayout {};
    bool tiled = false;
    if (allowTiling && tiles) {
        layout->tileCount = countTileRecords(tiles);
        // Texture numbers index the fixed arrays below, so a list from the caller is checked
        // before it is used.
        if (!tileTexturesInRange(tiles, layout->tileCount))
            return false;
        std::copy(tiles, tiles + layout->tileCount, layout->tiles);
        tiled = layout->tileCount > 0;
    } else if (allowTiling) {
        layout->tileCount = KTiler::layoutSurfaceTiles(width, height, layout->tiles);
        // A caller's list counts as tiled even with one record, but a single tile from the tiler
        // does so only for a large picture: 1000x700 stays untiled, 1100x700 does not.
        tiled = layout->tileCount > 1 || width > kUntiledMaxWidth || height > kUntiledMaxHeight;
    }
    const bool nonSquare = sink.nonSquareTextures();

    if (!tiled) {
        layout->tileCount = 0;
        layout->textureCount = 1;
        // Mipmaps withhold the non-square choice, and the level count is then taken from the width
        // alone.
        KGraphic::textureSides(width, height, nonSquare && !mipmaps, 1, &layout->textureWidth[0],
                               &layout->textureHeight[0]);
        layout->levels = mipmaps ? sink.mipLevels(layout->textureWidth[0]) : 1;
        return true;
    }

    int neededW[kMaxPictureTextures] = {};
    int neededH[kMaxPictureTextures] = {};
    // Each texture must reach the far edge of its furthest tile: a tile spanning 256 to 512 in the
    // picture and placed at textureX 10 needs 266 texels. The count is the highest texture number
    // plus one, so tiles on textures 0 and 2 give three textures.
    for (int i = 0; i < layout->tileCount; i++) {
        const TileRecord& r = layout->tiles[i];
        layout->textureCount = std::max(layout->textureCount, r.texture + 1);
        neededW[r.texture] = std::max(neededW[r.texture], int(r.textureX + (r.right - r.left)));
        neededH[r.texture] = std::max(neededH[r.texture], int(r.textureY + (r.bottom - r.top)));
    }
    for (int t = 0; t < layout->textureCount; t++)
        KGraphic::textureSides(neededW[t], neededH[t], nonSquare, kMinTileTexture, &layout->textureWidth[t],
                               &layout->textureHeight[t]);
    return true;
}

// Counts the halvings, so a side that is no power of two may end below the floor: 100 goes to 50
// and gives 2 levels.
int KPictureUpload::mipLevelsDirect3D9(int side)
{
    int levels = 1;
    while (side > kMipFloor) {
        side /= 2;
        levels++;
    }
    return levels;
}

bool KPictureUpload::upload(const KUploadRequest& request, KTextureSink& sink, KUploadLayout* layout)
{
    if (request.compression != 0)
        return uploadCompressed(request, sink, layout);
    // Null pixels pass only for an empty picture, such as 0x5, where there is nothing to read.
    if (request.width < 0 || request.height < 0 || (!request.pixels && request.width * request.height > 0))
        return false;
    if (!planLayout(request.width, request.height, request.allowTiling, request.tiles, request.mipmaps, sink,
                    layout)) {
        logMessage("%s: tile list names a texture outside 0..%d, ERROR", sink.logPrefix(), kMaxPictureTextures - 1);
        return false;
    }

    // The preparer keeps the pointers it is given, so the request's pixels and mask must stay
    // valid until the last write.
    const KPixelPreparer preparer(request.pixels, request.mask, request.width, request.height, request.hasAlpha,
                                  request.colorKeyOn, request.colorKey);
    if (layout->tileCount > 0) {
        sink.releaseTexturesFrom(layout->textureCount);
        for (int t = 0; t < layout->textureCount; t++) {
            if (!sink.createTexture(t, layout->textureWidth[t], layout->textureHeight[t], 1, 0)) {
                // The count drops to the textures really made: a failure at number 2 leaves 0 and
                // 1, and read-back skips the tiles of the others.
                layout->textureCount = t;
                return false;
            }
            LevelLock lock(sink, t, 0, false);
            if (!lock.locked)
                continue;
            // Tiles need not cover their texture: what they leave reads clear.
            clearLevel(lock.rect);
            // The list is walked once per texture, so that one lock serves all the tiles that
            // share it.
            for (int i = 0; i < layout->tileCount; i++) {
                const TileRecord& r = layout->tiles[i];
                if (r.texture == t
                    && !preparer.writeRegion(lock.rect, int(r.left), int(r.top), int(r.right), int(r.bottom),
                                             int(r.textureX), int(r.textureY))) {
                    logUnsupported(sink, request, lock.rect.format);
                    // Refusal depends on the level's format and not on the tile, so the remaining
                    // tiles would be refused too.
                    break;
                }
            }
        }
        return true;
    }

    sink.releaseTexturesFrom(1);
    if (!sink.createTexture(0, layout->textureWidth[0], layout->textureHeight[0], layout->levels, 0)) {
        layout->textureCount = 0;
        return false;
    }
    writeLevel(request, sink, preparer, 0, 0, request.width, request.height);
    // Most pictures have no further level: the copy below would be their
    // second full pass over the pixels, for nothing.
    if (layout->levels <= 1 || !request.resize)
        return true;

    // Each further level is the previous one halved, laid at its top-left.
    std::vector<uint32_t> levelPixels(request.pixels, request.pixels + size_t(request.width) * request.height);
    // The mask is halved in step with the pixels, since the preparer looks up both with the same
    // index.
    std::vector<uint32_t> levelMask;
    if (request.mask)
        levelMask.assign(request.mask, request.mask + size_t(request.width) * request.height);
    int w = request.width;
    int h = request.height;
    // The level count comes from the texture's side but the sizes come from the picture: 600x300
    // with five levels goes on as 300x150, 150x75, 75x37 and 37x18.
    for (int level = 1; level < layout->levels && w > 0 && h > 0; level++) {
        const int nw = std::max(1, w / 2);
        const int nh = std::max(1, h / 2);
        // Both resizes need the previous level's size, so w and h change only after them.
        levelPixels = request.resize(levelPixels.data(), w, h, nw, nh);
        if (request.mask)
            levelMask = request.resize(levelMask.data(), w, h, nw, nh);
        w = nw;
        h = nh;
        // The preparer reads w x h words without checking, so a short result from the resampler
        // ends the chain.
        if (levelPixels.size() < size_t(w) * h || (request.mask && levelMask.size() < size_t(w) * h))
            break;
        const KPixelPreparer levelPreparer(levelPixels.data(), request.mask ? levelMask.data() : nullptr, w, h,
                                           request.hasAlpha, request.colorKeyOn, request.colorKey);
        writeLevel(request, sink, levelPreparer, 0, level, w, h);
    }
    return true;
}

bool KPictureUpload::copyBlocks(const uint8_t* blocks, size_t size, int format, int width, int height,
                                const KLockedRect& rect)
{
    // Blocks are copied as they are, never converted, so the level must have exactly the picture's
    // format.
    if (rect.format != format || !KTexelFormat::isCompressed(format))
        return false;
    if (!blocks || size < KTexelFormat::compressedSize(format, width, height))
        return false;
    const size_t rowBytes = KTexelFormat::blockRowBytes(format, width);
    // Source rows advance by their full length even when the level's pitch cuts the copy short.
    // Rows round up to whole blocks: a height of 10 gives 3.
    const size_t copied = std::min(rowBytes, size_t(rect.pitch));
    const int rows = std::min((height + 3) / 4, (rect.height + 3) / 4);
    for (int row = 0; row < rows; row++)
        std::memcpy(rect.bits + size_t(row) * rect.pitch, blocks + size_t(row) * rowBytes, copied);
    return true;
}

void KPictureUpload::clearLevel(const KLockedRect& rect)
{
    if (KTexelFormat::isCompressed(rect.format)) {
        const size_t bytes = std::min(KTexelFormat::blockRowBytes(rect.format, rect.width), size_t(rect.pitch));
        for (int row = 0; row < (rect.height + 3) / 4; row++)
            std::memset(rect.bits + size_t(row) * rect.pitch, 0, bytes);
        return;
    }
    for (int row = 0; row < rect.height; row++)
        std::memset(rect.bits + size_t(row) * rect.pitch, 0, size_t(rect.pitch));
}

void KPictureUpload::clearOutside(const KLockedRect& rect, int width, int height)
{
    const int texelBytes = KTexelFormat::bytesPerTexel(rect.format);
    if (texelBytes == 0) {
        clearLevel(rect);
        return;
    }
    // For a 50x40 picture in a 64x64 level of 4-byte texels with pitch 256, the first 40 rows are
    // cleared from byte 200 on and the last 24 rows entirely.
    const int coveredRows = std::clamp(height, 0, rect.height);
    const size_t coveredBytes = size_t(std::clamp(width, 0, rect.width)) * size_t(texelBytes);
    if (coveredBytes < size_t(rect.pitch))
        for (int row = 0; row < coveredRows; row++)
            std::memset(rect.bits + size_t(row) * rect.pitch + coveredBytes, 0, size_t(rect.pitch) - coveredBytes);
    for (int row = coveredRows; row < rect.height; row++)
        std::memset(rect.bits + size_t(row) * rect.pitch, 0, size_t(rect.pitch));
}

bool KPictureUpload::readRegion(const KLockedRect& rect, int x1, int y1, int x2, int y2, uint32_t* array, int destX,
                                int destY, int stride)
{
    const int texelBytes = KTexelFormat::bytesPerTexel(rect.format);
    if (texelBytes == 0)
        return false;
    // Clipping does not shift the output: with x1 at -2, texel 0 still lands at destX + 2. The
    // array itself is not checked, so the caller must make sure the region fits.
    x2 = std::min(x2, rect.width);
    y2 = std::min(y2, rect.height);
    for (int y = std::max(y1, 0); y < y2; y++) {
        const uint8_t* texel = rect.bits + size_t(y) * rect.pitch + size_t(std::max(x1, 0)) * texelBytes;
        uint32_t* row = array + size_t(destY + y - y1) * stride;
        for (int x = std::max(x1, 0); x < x2; x++, texel += texelBytes)
            KTexelFormat::readTexel(rect.format, texel, &row[destX + x - x1]);
    }
    return true;
}

std::vector<uint32_t> KPictureUpload::readBack(int width, int height, const KUploadLayout& layout,
                                               KTextureSink& sink, bool* ok)
{
    std::vector<uint32_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0u);
    *ok = true;
    auto readInto = [&](int texture, int x, int y, int w, int h, int destX, int destY) {
        // Keep the copy inside the array.
        if (destX < 0) {
            // A negative destination trims the source by the same amount: destX of -3 moves x
            // right by 3 and narrows w by 3.
            x -= destX;
            w += destX;
            destX = 0;
        }
        if (destY < 0) {
            y -= destY;
            h += destY;
            destY = 0;
        }
        w = std::min(w, width - destX);
        h = std::min(h, height - destY);
        if (w <= 0 || h <= 0)
            return;
        LevelLock lock(sink, texture, 0, true);
        if (!lock.locked) {
            *ok = false;
            return;
        }
        if (!readRegion(lock.rect, x, y, x + w, y + h, pixels.data(), destX, destY, width)) {
            logMessage("%s: unsupported texture format 0x%X in getPixels, ERROR", sink.logPrefix(),
                       unsigned(lock.rect.format));
            *ok = false;
        }
    };

    if (layout.tileCount == 0) {
        if (layout.textureCount > 0)
            readInto(0, 0, 0, std::min(width, layout.textureWidth[0]), std::min(height, layout.textureHeight[0]), 0,
                     0);
        return pixels;
    }
    for (int i = 0; i < layout.tileCount; i++) {
        const TileRecord& r = layout.tiles[i];
        // An upload that stopped early leaves tiles whose texture was never made; their part stays
        // zero and `ok` is not changed.
        if (r.texture < 0 || r.texture >= layout.textureCount)
            continue;
        // Tiles may reach past the picture: one from 768 to 1024 in a picture 800 wide reads 32
        // columns.
        const int w = int(std::min(r.right, float(width)) - r.left);
        const int h = int(std::min(r.bottom, float(height)) - r.top);
        readInto(r.texture, int(r.textureX), int(r.textureY), w, h, int(r.left), int(r.top));
    }
    return pixels;
}
