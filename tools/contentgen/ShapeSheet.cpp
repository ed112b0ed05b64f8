/*
 * Paints hard-edged shapes into a grid of cels held in one packed pixel buffer, then writes that
 * buffer as a PNG. Cel sets the origin and mirroring for later painting; Fill and Glow turn each
 * pixel of that cel into painter coordinates through SampleX and SampleY, test it and store it
 * with Put. Index maps cel pixels into the buffer. Save comes last, because the rim is worked out
 * from the finished alpha.
 */
#include "tools/contentgen/ShapeSheet.h"
#include "tools/contentgen/ContentFiles.h"

#include <cmath>

namespace contentgen {

ShapeSheet::ShapeSheet(int celWidth, int celHeight, int columns, int rowCount, Rim rimStyle)
    : ShapeSheet(celWidth, celHeight, columns, rowCount, rimStyle, 1.0)
{
}

// The buffer is sized from the rounded pixel sizes, so pixW and pixH must stay declared before
// words. A cel 33 wide at scale 1.5 gets lround(49.5) = 50 pixels.
ShapeSheet::ShapeSheet(int celWidth, int celHeight, int columns, int rowCount, Rim rimStyle, double scale)
    : celW(celWidth), celH(celHeight), zoom(scale), pixW(static_cast<int>(std::lround(celWidth * scale))),
      pixH(static_cast<int>(std::lround(celHeight * scale))), cols(columns), rows(rowCount), rim(rimStyle),
      words(static_cast<size_t>(pixW * columns) * static_cast<size_t>(pixH * rowCount), 0)
{
}

ShapeSheet ShapeSheet::Zoomed(int celWidth, int celHeight, double scale, Rim rimStyle)
{
    return ShapeSheet(celWidth, celHeight, 1, 1, rimStyle, scale);
}

void ShapeSheet::Cel(int index)
{
    Cel(index % cols, index / cols);
}

void ShapeSheet::PaintCels(std::initializer_list<void (*)(ShapeSheet&)> painters)
{
    // Cel does no range check, so pass no more painters than the sheet has cels.
    int cel = 0;
    for (auto paint : painters) {
        Cel(cel++);
        paint(*this);
    }
}

void ShapeSheet::Cel(int column, int row, bool mirrored)
{
    originX = column * pixW;
    originY = row * pixH;
    mirror = mirrored;
}

void ShapeSheet::Fill(const Shape& inside, Rgb c, int alpha)
{
    for (int y = 0; y < pixH; y++)
        for (int x = 0; x < pixW; x++)
            if (inside(SampleX(x), SampleY(y)))
                Put(x, y, c, alpha);
}

void ShapeSheet::Glow(double cx, double cy, double radius, Rgb c, int alpha)
{
    for (int y = 0; y < pixH; y++)
        for (int x = 0; x < pixW; x++) {
            // Squaring d keeps the middle bright: at half the radius an alpha of 100 is still 75.
            const double d = std::hypot(SampleX(x) - cx, SampleY(y) - cy) / radius;
            if (d < 1 && Alpha(x, y) == 0)
                Put(x, y, c, static_cast<int>(alpha * (1 - d * d)));
        }
}

void ShapeSheet::Outline()
{
    for (int cel = 0; cel < cols * rows; cel++)
        OutlineCel(cel);
}

void ShapeSheet::Stamp(const ShapeSheet& piece, int left, int top)
{
    for (int y = 0; y < piece.pixH; y++)
        for (int x = 0; x < piece.pixW; x++) {
            // Index adds the piece's own origin, so this reads the cel last selected in the piece.
            const uint32_t over = piece.words[piece.Index(x, y)];
            const uint32_t a = over >> 24;
            // Clipping to the current cel keeps an overhanging piece out of the neighbouring cels.
            if (a == 0 || left + x < 0 || top + y < 0 || left + x >= pixW || top + y >= pixH)
                continue;
            const uint32_t under = words[Index(left + x, top + y)];
            auto mix = [&](int shift) { return static_cast<int>(((over >> shift & 0xFF) * a + (under >> shift & 0xFF) * (255 - a)) / 255); };
            // An opaque pixel stays opaque under a half-clear piece: 128 + 255 * 127 / 255 = 255.
            const int alpha = static_cast<int>(a + (under >> 24) * (255 - a) / 255);
            Put(left + x, top + y, { mix(0), mix(8), mix(16) }, alpha);
        }
}

bool ShapeSheet::Save(const std::string& path, bool outline)
{
    // Rim pixels are opaque, so with the default rim a second Outline would add another ring round
    // the first.
    if (outline)
        Outline();
    return writePngPixels(path, pixW * cols, pixH * rows, words);
}

// The rim is found before any of it is drawn, so it never grows from itself.
void ShapeSheet::OutlineCel(int cel)
{
    // This also turns mirroring off, and Outline leaves the last cel selected.
    Cel(cel);
    std::vector<bool> edge(static_cast<size_t>(pixW * pixH), false);
    auto solid = [this](int x, int y) { return Alpha(x, y) > rim.solidAbove; };
    for (int y = 0; y < pixH; y++)
        for (int x = 0; x < pixW; x++)
            edge[static_cast<size_t>(y * pixW + x)] = Alpha(x, y) < rim.clearBelow
                && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1));
    for (int y = 0; y < pixH; y++)
        for (int x = 0; x < pixW; x++)
            if (edge[static_cast<size_t>(y * pixW + x)])
                Put(x, y, rim.colour, 255);
}

double ShapeSheet::SampleX(int x) const
{
    // Mirroring happens only in this sampling: in a 32-pixel cel at zoom 1, pixel 0 samples 31.5
    // instead of 0.5.
    return (mirror ? pixW - x - 0.5 : x + 0.5) / zoom;
}

double ShapeSheet::SampleY(int y) const
{
    return (y + 0.5) / zoom;
}

void ShapeSheet::Put(int x, int y, Rgb c, int alpha)
{
    words[Index(x, y)] = static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8
        | static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(alpha) << 24;
}

// Clear outside the current cel, so shapes at a cel's edge get their rim.
int ShapeSheet::Alpha(int x, int y) const
{
    if (x < 0 || y < 0 || x >= pixW || y >= pixH)
        return 0;
    return static_cast<int>(words[Index(x, y)] >> 24);
}

size_t ShapeSheet::Index(int x, int y) const
{
    return static_cast<size_t>(originY + y) * static_cast<size_t>(pixW * cols) + static_cast<size_t>(originX + x);
}

} // namespace contentgen
