#pragma once

#include "engine/graphics/KLockedRect.h"
#include "engine/graphics/KTextureSink.h"
#include "engine/graphics/TileRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Resamples width x height KImage words to newWidth x newHeight (the image
// layer's resampler in production).
using KResizeFunction = std::function<std::vector<uint32_t>(const uint32_t* pixels, int width, int height,
                                                            int newWidth, int newHeight)>;

// What one upload lays into a picture's textures.
struct KUploadRequest {
    const uint32_t* pixels = nullptr; // width x height KImage words
    const uint32_t* mask = nullptr;   // optional; its green byte becomes the alpha
    int width = 0;
    int height = 0;
    bool allowTiling = false;
    const TileRecord* tiles = nullptr; // optional layout from the caller
    // A compressed picture: its format (DXT1/3/5) and its 4 x 4 blocks.
    int compression = 0;
    const uint8_t* blocks = nullptr;
    size_t blockBytes = 0;
    // The picture's stored choices.
    bool hasAlpha = false;
    bool mipmaps = false;
    bool colorKeyOn = false;
    uint32_t colorKey = 0;
    KResizeFunction resize; // needed for mipmaps
};

// The layout an upload leaves in the picture.
struct KUploadLayout {
    int tileCount = 0;
    TileRecord tiles[kMaxTileRecords] = {};
    int textureCount = 0;
    int textureWidth[kMaxPictureTextures] = {};
    int textureHeight[kMaxPictureTextures] = {};
    int levels = 1; // of texture 0 (tiled pictures get no mipmaps)
};

// The upload policy shared by the back ends: tiled or not, how many
// textures of what size, the mip chain, the compressed path, and the
// read-back of a picture from its textures.
class KPictureUpload {
public:
    // The layout of a plain picture; false when a given tile list names a
    // texture outside the picture's 32 slots.
    static bool planLayout(int width, int height, bool allowTiling, const TileRecord* tiles, bool mipmaps,
                           const KTextureSink& sink, KUploadLayout* layout);

    // Mipmap levels on Direct3D 9: 1 for 64 or less, else one more for each
    // halving down to 64 (128 gives 2, 1024 gives 5).
    static int mipLevelsDirect3D9(int side);

    // Uploads into the sink's textures; `layout` receives what was made.
    // Failures are logged with the sink's prefix; textures already made stay.
    static bool upload(const KUploadRequest& request, KTextureSink& sink, KUploadLayout* layout);

    // Copies DXT blocks into a locked compressed level: one row of blocks per
    // 4 pixel rows, partial blocks included. False when the data is shorter
    // than the picture's blocks or the level is not of that format.
    static bool copyBlocks(const uint8_t* blocks, size_t size, int format, int width, int height,
                           const KLockedRect& rect);

    // Zeroes a texture level (compressed levels by rows of blocks). A new
    // texture's texels are whatever the back end left in them: the upload
    // clears what it does not write.
    static void clearLevel(const KLockedRect& rect);
    // Zeroes a level but for its top-left width x height texels, which the
    // caller writes next: a picture's texture is cleared once, not twice.
    static void clearOutside(const KLockedRect& rect, int width, int height);

    // Reads texels [x1, x2) x [y1, y2) of a locked level into `array` at
    // (destX, destY) with rows `stride` words long, as KImage words. The
    // region is clipped to the level. False, nothing written, for formats
    // that cannot be read back (compressed or unknown).
    static bool readRegion(const KLockedRect& rect, int x1, int y1, int x2, int y2, uint32_t* array, int destX,
                           int destY, int stride);

    // The picture read back from its textures into a zero-filled
    // width x height array. `ok` turns false when some texture could not be
    // read (its part stays zero).
    static std::vector<uint32_t> readBack(int width, int height, const KUploadLayout& layout, KTextureSink& sink,
                                          bool* ok);
};
