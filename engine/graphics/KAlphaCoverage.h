#pragma once

#include <cstdint>
#include <vector>

// Where a picture can change what it is blended over: rectangles, in the
// picture's pixels, holding every pixel with some alpha and a margin around
// it for filtering. A menu's full-window layers are mostly transparent; a
// processor-side OpenGL driver would otherwise shade every pixel of them.
class KAlphaCoverage {
public:
    struct Rect {
        int x1, y1, x2, y2; // x2 and y2 past the last pixel
    };

    static constexpr int kBlockSide = 32;
    static constexpr int kMargin = 2;

    // Pixels as 0xAARRGGBB, `width` to a row. Known only when the rectangles
    // leave out a quarter of the picture or more: below that, drawing them
    // one by one costs more than it saves.
    void build(const uint32_t* pixels, int width, int height);
    void forget();
    bool known() const { return isKnown; }
    // Empty and known: the picture is transparent throughout.
    const std::vector<Rect>& rectangles() const { return rects; }
    // Every pixel at full alpha, as the picture was built.
    bool opaque() const { return isOpaque; }
    // Blocks whose pixels and margin are all at full alpha: drawn one
    // picture pixel to one window pixel and blended by its alpha, the
    // picture hides whatever lies under them. Known for any picture.
    const std::vector<Rect>& opaqueRectangles() const { return opaqueRects; }

    // Cells of a grid, marked row by row, `xs` and `ys` the grid's edges
    // (one more than its columns and rows), as rectangles that do not overlap.
    static std::vector<Rect> mergeCells(const std::vector<bool>& marked, const std::vector<int>& xs,
                                        const std::vector<int>& ys);

private:
    std::vector<Rect> rects;
    std::vector<Rect> opaqueRects;
    bool isKnown = false;
    bool isOpaque = false;
};
