#pragma once

#include <cstdint>

// One rectangle of a picture and where its pixels sit in one of the
// picture's textures. Lists of records are handed between callers, the tiler
// and the pictures; the layout goes to memory as it stands, so it is fixed.
struct TileRecord {
    float left = 0.0f;    // picture x where the tile starts
    float top = 0.0f;     // picture y where the tile starts
    float right = 0.0f;   // picture x where the tile ends (exclusive)
    float bottom = 0.0f;  // picture y where the tile ends (exclusive)
    int32_t texture = 0;  // index of the texture holding the tile, 0 to 31
    float textureX = 0.0f;
    float textureY = 0.0f;
};

static_assert(sizeof(TileRecord) == 28, "a tile record is seven 32-bit fields");

// A picture has at most this many textures and this many tile records.
constexpr int kMaxPictureTextures = 32;
constexpr int kMaxTileRecords = 32;

// Records of a caller's list: the list ends at the first record whose right
// is not greater than its left, or after 32 records. A null list counts 0.
int countTileRecords(const TileRecord* records);

// True when every texture index of the first `count` records is one of the
// picture's 32 texture slots. Lists come from callers; an index outside the
// slots would address textures that do not exist.
bool tileTexturesInRange(const TileRecord* records, int count);
