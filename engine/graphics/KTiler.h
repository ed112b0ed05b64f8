#pragma once

#include "engine/graphics/TileRecord.h"

#include <cstdint>
#include <functional>

// A triangle of three (x, y) points, as the clipper hands them out.
struct TilerTriangle {
    float x1, y1, x2, y2, x3, y3;
};

static_assert(sizeof(TilerTriangle) == 24, "a clipped triangle is six floats");

// Lays pictures of any size out over 1024 x 1024 texture areas, with
// one-pixel margin records that repeat a tile's edge next to it so that
// filtered sampling at a tile border reads the picture's own colour; and the
// geometry that draws arbitrary quadrilaterals from such a layout.
//
// An object holds the working pools of one layout search (fixed sizes, no
// allocation). Use one object per thread.
class KTiler {
public:
    static constexpr int kTextureSide = 1024;
    static constexpr int kMaxRegions = 64;
    static constexpr int kMaxAreas = 96;
    static constexpr int kMaxClippedTriangles = 32;

    // The layout of a width x height picture into `records` (room for 32);
    // returns the count, at least 1.
    static int layoutSurfaceTiles(int width, int height, TileRecord* records);

    // The general layout search; false when no layout was found. The result
    // stays in records() / recordCount() until the next search.
    bool splitSurface(int width, int height);
    const TileRecord* records() const { return output; }
    int recordCount() const { return outputCount; }
    // Why the last attempt failed ("Out of Nodes", "Out of Textures",
    // "NULL Node Pointer", "Out of Splices."); empty when none did.
    const char* lastFailure() const { return failure; }

    // The walk over a rectangle of a picture made of tile records: rows from
    // y1, each crossed from x1 through the records in order; `visit` gets
    // each record met at (x, y) with the part of it from there (w x h, cut
    // at x2 and y2 when `cutAtEnd`). Rows advance by the lowest part met.
    static void walkRecords(const TileRecord* records, int count, float x1, float y1, float x2, float y2,
                            bool cutAtEnd,
                            const std::function<void(int record, float x, float y, float w, float h)>& visit);

    // Partitions a width x height picture into non-overlapping drawable
    // pieces of its records (margin records give no piece). `pieces` needs
    // room for `count` records; returns the number written.
    static int queryTilePieces(int count, const TileRecord* records, float width, float height, TileRecord* pieces);

    // The parts of a triangle inside [left, right] x [top, bottom], as up to
    // kMaxClippedTriangles triangles written to `out`; returns their count.
    static int clipTriangleToTile(float x1, float y1, float x2, float y2, float x3, float y3, float left, float top,
                                  float right, float bottom, TilerTriangle* out);

    // Twice the signed area of a triangle: the D that mapToTriangle divides by.
    static float triangleDeterminant(float x1, float y1, float x2, float y2, float x3, float y3);

    // The barycentric image of (x, y) from the source triangle (x1..y3),
    // whose determinant is D, onto the destination triangle (X1..Y3).
    static void mapToTriangle(float D, float x1, float y1, float x2, float y2, float x3, float y3, float x, float y,
                              float X1, float Y1, float X2, float Y2, float X3, float Y3, float* outX, float* outY);

private:
    struct Region {
        int32_t left, top, right, bottom;
        bool split;
        int32_t children[2];
        bool done;
        bool edgeTop, edgeBottom, edgeLeft, edgeRight;
    };
    struct Area {
        int32_t left, top, right, bottom;
        int32_t texture;
        bool split;
        int32_t children[2];
        bool used;
    };
    struct Texture {
        bool inUse;
        int32_t rootArea;
    };

    void clear();
    bool attempt(int presetTextures);
    bool addTexture();
    int chooseArea();
    bool fitRegion(int region, int area);
    bool splitRegion(int region, int width, int height);
    bool splitArea(int area, int width, int height);
    bool placeRegion(const Region& region, const Area& area);
    bool writeRecord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t texture, int32_t textureX,
                     int32_t textureY);
    bool fail(const char* text);

    Region regions[kMaxRegions];
    int regionCount = 0;
    Area areas[kMaxAreas];
    int areaCount = 0;
    Texture textures[kMaxPictureTextures];
    int textureCount = 0;
    TileRecord output[kMaxTileRecords];
    int outputCount = 0;
    const char* failure = "";
};
