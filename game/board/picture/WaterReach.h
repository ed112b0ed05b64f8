#pragma once

#include "ui/graphics/Rect.h"
#include "ui/graphics/VelaTriVertex.h"

#include <cstdint>
#include <vector>

// Where the drifting water layer can show through a background that covers
// most of it. A level's mask leaves a few ponds and rivers open; redrawing
// the water and the covering background over the whole board every frame
// costs most of the frame, so this works out once per level which tiles of
// the layer's mesh can reach an uncovered pixel at some drift, and the
// rectangles the covering background must be laid over again after them.
//
// Every pixel the kept tiles can touch lies in exactly one rectangle: the
// cover's blend must run once per pixel, as it did over the whole board,
// for the frame to stay the same. Elsewhere the opaque cover would have
// hidden the water entirely.
class WaterReach {
public:
    struct Layout {
        int32_t backgroundWidth = 0;
        int32_t backgroundHeight = 0;
        // The y the background is drawn at, in the layer's coordinates.
        int32_t top = 0;
        // One tile of the water layer; the layer drifts left by up to one
        // tile width.
        int32_t tileWidth = 0;
        int32_t tileHeight = 0;
    };

    // Pixels beyond the exact edges a tile can reach that are counted in:
    // vertices pass through the engine's half-pixel shift and float sums.
    static constexpr int32_t kSlack = 2;

    // cover: the covering background's words, row by row, alpha in the top
    // byte (255: the water never shows there). mesh: the layer's tiles, six
    // vertices each, the first at the tile's top left.
    void Build(const Layout& layout, const uint32_t* cover, const std::vector<Vela::VelaTriVertex>& mesh);
    void Clear();

    // The kept tiles' vertices, as they were in the mesh.
    const std::vector<Vela::VelaTriVertex>& GetShownMesh() const { return shownMesh; }
    // Disjoint rectangles in the layer's coordinates, inside the background.
    const std::vector<Vela::Rect>& GetCoverRects() const { return coverRects; }
    // Everything the whole mesh can touch at any drift: where that meets a
    // visible pixel outside the background, the kept tiles are not enough.
    const Vela::Rect& GetMeshReach() const { return meshReach; }

private:
    // The open pixels of the background summed from its top left corner.
    class OpenCount;

    static Vela::Rect MeshReach(const Layout& layout, const std::vector<Vela::VelaTriVertex>& mesh);
    static Vela::Rect TileReach(const Layout& layout, float left, float top);
    void AddCoverBand(const Layout& layout, const std::vector<Vela::Rect>& reaches, int32_t bandTop);

    std::vector<Vela::VelaTriVertex> shownMesh;
    std::vector<Vela::Rect> coverRects;
    Vela::Rect meshReach;
};
