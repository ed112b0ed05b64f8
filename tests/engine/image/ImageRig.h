#pragma once

#include "engine/image/KImage.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace k3test {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return r | g << 8 | b << 16 | a << 24;
}

// A picture to check against: size, alpha flag and its words.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    bool alpha = false;
    Pixels pixels;
    bool operator==(const Picture&) const = default;
};
void PrintTo(const Picture& picture, std::ostream* out);

Picture pictureOf(const KImage& image);
// Fills image with a copy of picture (for the encoders).
void setPicture(KImage& image, const Picture& picture);
// A w x h picture of distinct colours; with alpha, distinct alphas too.
Picture gradient(int32_t width, int32_t height, bool alpha);

// Decodes with the engine; the picture is empty when decoding failed.
Picture decode(int32_t format, const Bytes& data, bool* ok = nullptr);
Bytes encode(int32_t format, const Picture& picture, int32_t quality = 94);

// Little-endian writers for hand-built files.
void put16(Bytes& out, uint32_t value);
void put32(Bytes& out, uint32_t value);

// GIF files built in the test with our own LZW encoder: min code size from the
// palette, optional interlace, optional clear when the table is full.
struct GifLayout {
    int32_t screenWidth, screenHeight;
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint32_t> palette = {}; // RGB as rgba()
    uint8_t background = 0;
    bool interlaced = false;
    bool localTable = false;
    bool clearWhenFull = true;
    std::vector<uint8_t> indices = {}; // width x height, rows top down
};
Bytes makeGif(const GifLayout& layout);
// LZW codes of a given code size packed least significant bit first into
// GIF sub-blocks (for hand-made damaged streams).
Bytes packCodes(const std::vector<std::pair<uint32_t, uint32_t>>& codesAndSizes);

// PNG files written by libpng itself.
struct PngLayout {
    uint32_t width, height;
    int bitDepth;
    int colourType;
    std::vector<Bytes> rows = {}; // packed as libpng expects them
    std::vector<uint32_t> palette = {}; // RGB as rgba()
    Bytes transparency = {}; // tRNS for palette images
    bool interlaced = false;
};
Bytes makePng(const PngLayout& layout);

// Captures the engine log while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool contains(const std::string& text) const;

private:
    TempDir folder;
};

} // namespace k3test
