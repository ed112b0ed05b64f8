#include "tools/contentgen/ShapeSheet.h"
#include "tools/contentgen/ContentFiles.h"

#include <cmath>

namespace contentgen {

ShapeSheet::ShapeSheet(int celWidth, int celHeight, int columns, int rowCount, Rim rimStyle)
    : celW(celWidth), celH(celHeight), cols(columns), rows(rowCount), rim(rimStyle),
      words(static_cast<size_t>(celWidth * columns) * static_cast<size_t>(celHeight * rowCount), 0)
{
}

void ShapeSheet::Cel(int index)
{
    Cel(index % cols, index / cols);
}

void ShapeSheet::PaintCels(std::initializer_list<void (*)(ShapeSheet&)> painters)
{
    int cel = 0;
    for (auto paint : painters) {
        Cel(cel++);
        paint(*this);
    }
}

void ShapeSheet::Cel(int column, int row, bool mirrored)
{
    originX = column * celW;
    originY = row * celH;
    mirror = mirrored;
}

void ShapeSheet::Fill(const Shape& inside, Rgb c, int alpha)
{
    for (int y = 0; y < celH; y++)
        for (int x = 0; x < celW; x++)
            if (inside(SampleX(x), y + 0.5))
                Put(x, y, c, alpha);
}

void ShapeSheet::Glow(double cx, double cy, double radius, Rgb c, int alpha)
{
    for (int y = 0; y < celH; y++)
        for (int x = 0; x < celW; x++) {
            const double d = std::hypot(SampleX(x) - cx, y + 0.5 - cy) / radius;
            if (d < 1 && Alpha(x, y) == 0)
                Put(x, y, c, static_cast<int>(alpha * (1 - d * d)));
        }
}

bool ShapeSheet::Save(const std::string& path, bool outline)
{
    if (outline)
        for (int cel = 0; cel < cols * rows; cel++)
            OutlineCel(cel);
    return writePngPixels(path, celW * cols, celH * rows, words);
}

// The rim is found before any of it is drawn, so it never grows from itself.
void ShapeSheet::OutlineCel(int cel)
{
    Cel(cel);
    std::vector<bool> edge(static_cast<size_t>(celW * celH), false);
    auto solid = [this](int x, int y) { return Alpha(x, y) > rim.solidAbove; };
    for (int y = 0; y < celH; y++)
        for (int x = 0; x < celW; x++)
            edge[static_cast<size_t>(y * celW + x)] = Alpha(x, y) < rim.clearBelow
                && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1));
    for (int y = 0; y < celH; y++)
        for (int x = 0; x < celW; x++)
            if (edge[static_cast<size_t>(y * celW + x)])
                Put(x, y, rim.colour, 255);
}

double ShapeSheet::SampleX(int x) const
{
    return mirror ? celW - x - 0.5 : x + 0.5;
}

void ShapeSheet::Put(int x, int y, Rgb c, int alpha)
{
    words[Index(x, y)] = static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8
        | static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(alpha) << 24;
}

// Clear outside the current cel, so shapes at a cel's edge get their rim.
int ShapeSheet::Alpha(int x, int y) const
{
    if (x < 0 || y < 0 || x >= celW || y >= celH)
        return 0;
    return static_cast<int>(words[Index(x, y)] >> 24);
}

size_t ShapeSheet::Index(int x, int y) const
{
    return static_cast<size_t>(originY + y) * static_cast<size_t>(celW * cols) + static_cast<size_t>(originX + x);
}

} // namespace contentgen
