#pragma once

#include "tools/contentgen/Shapes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace contentgen {

// The dark one-pixel rim Save draws round opaque areas so a silhouette reads
// on any ground: a pixel whose alpha is below `clearBelow` turns `colour`
// where a neighbour of its cel is above `solidAbove`.
struct Rim {
    int clearBelow = 1;
    int solidAbove = 128;
    Rgb colour { 40, 30, 25 };
};

// A sheet of equal cels in rows, transparent at first, painted one cel at a
// time with hard-edged shapes in cel-local pixel coordinates (one sample at
// each pixel's centre).
class ShapeSheet {
public:
    ShapeSheet(int celWidth, int celHeight, int columns = 1, int rowCount = 1, Rim rim = {});
    // One cel painted in the coordinates of a celWidth x celHeight cel but
    // `zoom` times as many pixels each way, so a thing drawn for the board
    // can be shown larger with edges as crisp (and a rim as thin) as ever.
    static ShapeSheet Zoomed(int celWidth, int celHeight, double zoom, Rim rim = {});

    // Cels are counted left to right, then row by row.
    void Cel(int index);
    // A mirrored cel is painted flipped left to right.
    void Cel(int column, int row, bool mirrored = false);
    // Paints the sheet's cels in order, one painter each.
    void PaintCels(std::initializer_list<void (*)(ShapeSheet&)> painters);
    // alpha 0..255 replaces what the pixel held.
    void Fill(const Shape& inside, Rgb c, int alpha = 255);
    // A soft glow: alpha falls from `alpha` at the centre to 0 at the
    // radius, only where the cel is still clear.
    void Glow(double cx, double cy, double radius, Rgb c, int alpha);
    // Draws the rim round every cel's silhouettes.
    void Outline();
    // Lays the first cel of `piece` over the current cel with its corner at
    // (left, top) in pixels, blending by the piece's alpha.
    void Stamp(const ShapeSheet& piece, int left, int top);
    // Draws the rim in every cel unless told not to, then writes the PNG;
    // false when the file could not be written whole.
    bool Save(const std::string& path, bool outline = true);

    // The cel's size in the painters' coordinates.
    const int celW;
    const int celH;

private:
    ShapeSheet(int celWidth, int celHeight, int columns, int rowCount, Rim rim, double zoom);

    void OutlineCel(int cel);
    double SampleX(int x) const;
    double SampleY(int y) const;
    void Put(int x, int y, Rgb c, int alpha);
    int Alpha(int x, int y) const;
    size_t Index(int x, int y) const;

    const double zoom;
    // The cel's size in pixels.
    const int pixW;
    const int pixH;
    const int cols;
    const int rows;
    const Rim rim;
    int originX = 0;
    int originY = 0;
    bool mirror = false;
    std::vector<uint32_t> words;
};

} // namespace contentgen
