#include "engine/image/KImageHandlerGif.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageBytes.h"
#include "engine/system/KLog.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {
constexpr uint32_t kCodes = 4096;

// Reads LZW codes, least significant bit first, from the data sub-blocks.
// A zero length byte is taken as 256; reading past the data stops.
class CodeReader {
public:
    CodeReader(const uint8_t* at, const uint8_t* end) : at(at), end(end) {}

    bool stopped = false;

    uint32_t read(uint32_t codeSize)
    {
        while (bitCount < codeSize) {
            if (blockLeft == 0) {
                if (at >= end)
                    return stop();
                blockLeft = *at++;
                if (blockLeft == 0)
                    blockLeft = 256;
            }
            if (at >= end)
                return stop();
            accumulator |= uint32_t(*at++) << bitCount;
            bitCount += 8;
            blockLeft--;
        }
        uint32_t code = accumulator & ((1u << codeSize) - 1);
        accumulator >>= codeSize;
        bitCount -= codeSize;
        return code;
    }

private:
    uint32_t stop()
    {
        stopped = true;
        return 0;
    }

    const uint8_t* at;
    const uint8_t* end;
    uint32_t blockLeft = 0;
    uint32_t accumulator = 0;
    uint32_t bitCount = 0;
};

// The rows of the image in file order: four passes when interlaced.
std::vector<int64_t> rowOrder(int64_t height, bool interlaced)
{
    std::vector<int64_t> rows;
    if (!interlaced) {
        for (int64_t y = 0; y < height; y++)
            rows.push_back(y);
        return rows;
    }
    const int64_t starts[4] = { 0, 4, 2, 1 }, steps[4] = { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; pass++)
        for (int64_t y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

// Reads a colour table of 2^((flags & 7) + 1) entries over the first palette
// entries; false when the data does not hold it and `after` more bytes.
bool readColourTable(const uint8_t* data, uint32_t size, uint64_t& at, uint32_t flags, uint64_t after,
                     uint32_t* palette)
{
    uint32_t entries = 2u << (flags & 7);
    if (at + 3 * uint64_t(entries) + after > size)
        return false;
    for (uint32_t i = 0; i < entries; i++)
        palette[i] = makePixel(data[at + 3 * i], data[at + 3 * i + 1], data[at + 3 * i + 2]);
    at += 3 * uint64_t(entries);
    return true;
}

struct Frame {
    int64_t left, top, width, height;
    bool interlaced;
};

// Decodes the LZW data of one frame into palette indices in file order, at
// most the frame's pixels. The array grows only as the data delivers pixels.
// Errors in the data end the decoding with the pixels decoded so far.
std::vector<uint8_t> decodeLzw(const uint8_t* at, const uint8_t* end, uint32_t minimumCodeSize, const Frame& frame)
{
    std::vector<uint8_t> indices;
    const uint32_t clear = 1u << minimumCodeSize, endCode = clear + 1;
    const uint32_t initialCodeSize = minimumCodeSize + 1;
    uint32_t codeSize = initialCodeSize, largest = (1u << codeSize) - 1, next = clear + 2;
    auto prefix = std::make_unique<uint32_t[]>(kCodes);
    auto suffix = std::make_unique<uint8_t[]>(kCodes);
    auto stack = std::make_unique<uint8_t[]>(kCodes);

    const int64_t total = frame.width * frame.height;
    int64_t written = 0;
    auto output = [&](uint32_t index) {
        indices.push_back(static_cast<uint8_t>(index));
        written++;
    };

    CodeReader reader(at, end);
    reader.read(codeSize); // the clear code that starts every image
    int64_t previous = -1;
    uint8_t previousFirst = 0;
    while (!reader.stopped && written < total) {
        uint32_t code = reader.read(codeSize);
        if (reader.stopped || code == endCode)
            break;
        if (code == clear) {
            codeSize = initialCodeSize;
            largest = (1u << codeSize) - 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            output(code);
            previous = code;
            previousFirst = static_cast<uint8_t>(code);
            continue;
        }
        if (code > next) {
            logMessage("GIF: invalid LZW code");
            return indices;
        }
        // Expand code (or, for the next free code, the previous string plus
        // its first character) onto the stack, last character first.
        uint32_t depth = 0;
        uint32_t walk = code;
        if (code == next) {
            stack[depth++] = previousFirst;
            walk = static_cast<uint32_t>(previous);
        }
        while (walk >= clear) {
            if (depth >= kCodes - 1) {
                logMessage("GIF: stack overflow");
                return indices;
            }
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        stack[depth++] = static_cast<uint8_t>(walk);
        uint8_t first = static_cast<uint8_t>(walk);
        while (depth > 0 && written < total)
            output(stack[--depth]);

        if (next < kCodes) {
            prefix[next] = static_cast<uint32_t>(previous);
            suffix[next] = first;
            next++;
            if (next > largest && codeSize < 12) {
                codeSize++;
                largest = (1u << codeSize) - 1;
            }
        }
        previous = code;
        previousFirst = first;
    }
    return indices;
}

// Places the decoded indices of the frame on the canvas, row by row in the
// frame's own order.
void placeFrame(const std::vector<uint8_t>& indices, const Frame& frame, const uint32_t* palette, uint32_t* canvas,
                int64_t canvasWidth)
{
    const std::vector<int64_t> rows = rowOrder(frame.height, frame.interlaced);
    for (size_t i = 0; i < indices.size(); i++) {
        int64_t y = rows[static_cast<int64_t>(i) / frame.width], x = static_cast<int64_t>(i) % frame.width;
        canvas[(frame.top + y) * canvasWidth + frame.left + x] = palette[indices[i]];
    }
}
} // namespace

bool KImageHandlerGif::check(const uint8_t* data, uint32_t size)
{
    return size >= 13 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
}

bool KImageHandlerGif::decode(const uint8_t* data, uint32_t size, KImage& image)
{
    if (!check(data, size))
        return false;
    const int64_t screenWidth = readLe16(data + 6), screenHeight = readLe16(data + 8);
    const uint32_t screenFlags = data[10], background = data[11];
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; i++)
        palette[i] = makePixel(i, i, i);
    uint64_t at = 13;
    if ((screenFlags & 0x80) && !readColourTable(data, size, at, screenFlags, 13, palette))
        return false;

    // Walk the blocks up to the first image.
    Frame frame {};
    for (;;) {
        if (at >= size)
            return false;
        uint8_t block = data[at];
        if (block == 0x21) {
            if (at + 3 > size)
                return false;
            if (data[at + 1] == 0xF9) {
                at += data[at + 2] + 4;
                continue;
            }
            for (at += 2;;) {
                if (at >= size)
                    return false;
                uint32_t length = data[at++];
                if (length == 0)
                    break;
                at += length;
            }
        } else if (block == 0x2C) {
            if (at + 10 > size)
                return false;
            frame.left = readLe16(data + at + 1);
            frame.top = readLe16(data + at + 3);
            frame.width = readLe16(data + at + 5);
            frame.height = readLe16(data + at + 7);
            uint32_t flags = data[at + 9];
            frame.interlaced = flags & 0x40;
            at += 10;
            // The table must leave room for at least the code size byte.
            if ((flags & 0x80) && !readColourTable(data, size, at, flags, 1, palette))
                return false;
            break;
        } else {
            return false; // the trailer or a damaged block: no image
        }
    }
    if (at >= size)
        return false;
    const uint32_t minimumCodeSize = data[at++];
    if (minimumCodeSize < 1 || minimumCodeSize > 11)
        return false;

    // The sizes are the header's word: nothing is allocated for them before
    // they are checked against the budget and the data has been decoded.
    const int64_t canvasWidth = std::max(screenWidth, frame.left + frame.width);
    const int64_t canvasHeight = std::max(screenHeight, frame.top + frame.height);
    if (!fitsBudget(canvasWidth, canvasHeight)) {
        logMessage("GIF: picture of %lldx%lld is too large", static_cast<long long>(canvasWidth),
                   static_cast<long long>(canvasHeight));
        return false;
    }
    std::vector<uint8_t> indices;
    if (frame.width > 0 && frame.height > 0)
        indices = decodeLzw(data + at, data + size, minimumCodeSize, frame);
    std::unique_ptr<uint32_t[]> canvas(allocatePixels(canvasWidth, canvasHeight));
    if (!canvas)
        return false;
    std::fill_n(canvas.get(), canvasWidth * canvasHeight, palette[background]);
    placeFrame(indices, frame, palette, canvas.get(), canvasWidth);
    image.setImage(static_cast<int32_t>(canvasWidth), static_cast<int32_t>(canvasHeight), false, canvas.release());
    return true;
}

bool KImageHandlerGif::encode(uint8_t*&, uint32_t&, const KImage&, int32_t)
{
    logMessage("GIF: encoding isn't supported");
    return false;
}
