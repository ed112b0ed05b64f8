#pragma once

#include "game/board/picture/WaterBG.h"
#include "tools/levelgen/GroundColour.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/ShoreOutline.h"

#include <cstdint>
#include <memory>
#include <vector>

// Paints a level's background from its ground map at the board's size (16
// pixels a cell; the board draws its background up from its bottom edge, so
// the picture reaches down past the last row, which it carries on): grass, roads with worn edges, forest canopy, rock, water
// with its shore and cliffs with their strata. Pixels are engine words (red
// in the low byte); the same map always gives the same pixels, so a shipped
// picture can be checked against its map by painting it again.
class GroundPainter {
public:
    static constexpr int kCell = 16;
    static constexpr int kWidth = GroundMap::kColumns * kCell;
    // As tall as the board, so that it lies on the cells' grid: row r's
    // ground is at r * kCell, where the board places row r's items.
    static constexpr int kHeight = WaterBG::kBottom;
    static_assert(kHeight >= GroundMap::kRows * kCell);
    // The forest's crowns stand on a jittered lattice this many pixels wide;
    // the canopy over-image leans the same crowns out over the open ground.
    static constexpr int kCrownStep = 12;
    struct Crown {
        double x, y, radius;
    };
    static Crown LatticeCrown(int column, int row);
    // A crown's green at `reach` (distance over radius, 0 at its centre),
    // lit from the top left by `lit` (-1..1).
    static uint32_t CrownColour(double reach, double lit);

    explicit GroundPainter(const GroundMap& map);
    ~GroundPainter();
    std::vector<uint32_t> Paint() const;
    uint32_t Pixel(int x, int y) const;
    // The water mask the board's animated water shows through: white over
    // water, fading to black over its shallows, black elsewhere.
    std::vector<uint32_t> PaintWaterMask() const;
    uint32_t MaskPixel(int x, int y) const;
    bool HasWater() const;

    // The shared tones the episode looks paint with (MountainGround.cpp):
    // the lattice hash, smooth value noise in 0..1 and a packed engine word.
    static uint32_t Hash(int x, int y, uint32_t seed);
    static double Noise(int x, int y, int step, uint32_t seed);
    static uint32_t Pack(int r, int g, int b);

private:
    // The desert episode paints its own look along the same borders.
    friend class DesertGround;
    friend class MountainGround;
    // The nearest cell of another ground within a cell's reach: its kind and
    // how many pixels lie between it and the pixel.
    struct Border {
        char kind = 0;
        int distance = kCell;
    };
    Border NearestBorder(int x, int y, bool (*differs)(char own, char other)) const;
    // Every episode's cliffs are the same raised, broken rock, in the
    // episode's own stone.
    struct CliffStone {
        GroundColour face, crevice;
        uint32_t seed;
    };
    uint32_t CliffFace(int x, int y, const CliffStone& stone) const;
    double CliffHeight(int x, int y, uint32_t seed) const;
    // Pixels down from (x, y) to the first row below that is no cliff.
    int ToFoot(int x, int y) const;
    char Kind(int row, int column) const;
    char RaggedKind(int x, int y) const;
    char SurfaceKind(int x, int y) const;
    char BankKind(int x, int y) const;
    // Traced once, when a pixel first asks for it.
    const ShoreOutline& Shore() const;
    uint32_t PaintKind(char kind, int x, int y) const;

    uint32_t Grass(int x, int y) const;
    uint32_t Road(int x, int y) const;
    uint32_t Forest(int x, int y) const;
    uint32_t Rock(int x, int y) const;
    uint32_t Water(int x, int y) const;
    uint32_t Cliff(int x, int y) const;

    const GroundMap& map;
    mutable std::unique_ptr<ShoreOutline> shore;
};
