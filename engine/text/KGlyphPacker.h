#pragma once

#include <cstdint>
#include <vector>

// Lays glyph bitmaps out in rows on square pages, 2 pixels apart, and copies
// them into the pages' pixel arrays.
class KGlyphPacker {
public:
    KGlyphPacker(int32_t pageSize, int32_t maxPages);

    // The top-left corner of a width x rows box. False once the last page is
    // full: this glyph and every later one are left out.
    bool place(int32_t width, int32_t rows, int32_t& page, int32_t& x, int32_t& y);

    int32_t getPageCount() const { return placed ? page + 1 : 0; }
    // The side of the page textures: the smallest power of two, at least 4,
    // that holds every glyph quad (box plus one pixel) of every page.
    int32_t getTextureSide() const;

    // A glyph bitmap: 8-bit coverage, or 1 bit per pixel (mono).
    struct Bitmap {
        const uint8_t* buffer;
        int32_t width;
        int32_t rows;
        int32_t pitch;       // bytes from one row to the next; negative: bottom row first
        bool mono;
    };
    // Copies bitmap into a side x side page of pixel words as white with the
    // coverage as alpha, at (x1, y1) and cut both to the box (x1, y1)-(x2, y2)
    // and to the page. True when some of the bitmap was cut away: the glyph
    // will show incomplete.
    static bool copyBitmap(std::vector<uint32_t>& pagePixels, int32_t side, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, const Bitmap& bitmap);

private:
    int32_t pageSize;
    int32_t maxPages;
    int32_t page = 0;
    int32_t x = 2;
    int32_t y = 2;
    int32_t rowHeight = 0;
    bool placed = false;
    bool full = false;
    int32_t usedWidth = 0;
    int32_t usedHeight = 0;
};
