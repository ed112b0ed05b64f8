/*
 * Holds one picture and leaves file formats to codecs. Decoding and encoding find a row in the
 * handler table, create a handler for that one call and let it fill or read the image. Resizing
 * replaces the pixel array and frees the old one; the destructor frees the array still held.
 */
#include "engine/image/KImage.h"

#include "engine/image/KImageHandler.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {
std::atomic<int64_t> decodeCount{ 0 };
} // namespace

int64_t testing::imageDecodeCount()
{
    return decodeCount.load();
}

KImage::~KImage()
{
    freePixels();
}

bool KImage::decodeImage(int32_t format, const uint8_t* buffer, uint32_t byteCount)
{
    const KImageHandler::Format* row = KImageHandler::findFormat(format);
    if (!row || !buffer)
        return false;
    // Counted before the handler runs, so a damaged file counts, while an unknown format or null
    // buffer does not.
    decodeCount.fetch_add(1, std::memory_order_relaxed);
    std::unique_ptr<KImageHandler> handler(row->create());
    return handler && handler->decode(buffer, byteCount, *this);
}

bool KImage::encodeImage(int32_t format, uint8_t*& buffer, uint32_t& byteCount, int32_t quality)
{
    const KImageHandler::Format* row = KImageHandler::findFormat(format);
    // Compressed blocks are not one word per pixel, so encoders get plain pixels only.
    if (!row || format == K_IMAGE_DDS || !pixels || compression)
        return false;
    std::unique_ptr<KImageHandler> handler(row->create());
    return handler && handler->encode(buffer, byteCount, *this, quality);
}

void KImage::resizeImage(int32_t newWidth, int32_t newHeight)
{
    if (width <= 0 || height <= 0 || !pixels || compression || newWidth <= 0 || newHeight <= 0
        || (newWidth == width && newHeight == height))
        return;
    // Below 2^30 pixels, the byte count at four per pixel still fits 32 bits.
    if (int64_t(newWidth) * newHeight >= (int64_t(1) << 30))
        return;
    uint32_t* resized = new (std::nothrow) uint32_t[size_t(newWidth) * newHeight];
    if (!resized)
        return;

    // 16.16 fixed point, in 64 bits so wide pictures cannot overflow. When
    // shrinking, the first sample sits half a step in, so each output pixel
    // averages the source pixels around its centre (2 x 2 to 1 x 1 averages
    // all four) instead of repeating the edge pixel.
    const int64_t stepX = int64_t(width) * 65536 / newWidth;
    const int64_t stepY = int64_t(height) * 65536 / newHeight;
    // A start below 32768 would make rx negative. Enlarging 2 columns to 4 steps by 32768 through
    // 32768, 65536, 98304 and 131072, giving pixel 0, two averages of both, then pixel 1.
    const int64_t startX = std::max<int64_t>(32768, stepX / 2);
    const int64_t startY = std::max<int64_t>(32768, stepY / 2);
    auto at = [this](int64_t x, int64_t y) { return pixels[y * width + x]; };
    uint32_t* out = resized;
    int64_t sy = startY;
    for (int32_t row = 0; row < newHeight; row++, sy += stepY) {
        int64_t sx = startX;
        for (int32_t column = 0; column < newWidth; column++, sx += stepX) {
            int64_t x = sx >> 16, y = sy >> 16;
            int64_t rx = ((sx + 32768) >> 16) - 1, ry = ((sy + 32768) >> 16) - 1;
            // The nearest pixel stands in for samples outside the picture.
            uint32_t near = at(rx, ry);
            uint32_t source[4] = {
                sx < 65536 || sy < 65536 ? near : at(x - 1, y - 1),
                x >= width || sy < 65536 ? near : at(x, y - 1),
                sx < 65536 || y >= height ? near : at(x - 1, y),
                x >= width || y >= height ? near : at(x, y),
            };
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t word : source)
                    sum += (word >> shift) & 0xFF;
                // Channels are summed apart, at most 1020 each, so none carries into the next; the
                // division rounds down.
                result |= (sum / 4) << shift;
            }
            *out++ = result;
        }
    }
    delete[] pixels;
    pixels = resized;
    width = newWidth;
    height = newHeight;
    byteCount = uint32_t(uint64_t(newWidth) * uint64_t(newHeight) * 4);
}

void KImage::setImage(int32_t newWidth, int32_t newHeight, bool hasAlpha, uint32_t* newPixels)
{
    width = newWidth;
    height = newHeight;
    alpha = hasAlpha;
    pixels = newPixels;
    // Cleared here, so setCompression must come after setImage; it then replaces the byte count
    // set below.
    compression = 0;
    byteCount = newWidth > 0 && newHeight > 0 ? uint32_t(uint64_t(newWidth) * uint64_t(newHeight) * 4) : 0;
}

void KImage::freePixels()
{
    delete[] pixels;
    // A null pointer lets the destructor call this again and makes getByteCount return 0.
    pixels = nullptr;
}

int32_t getImageFormat(const char* fileName)
{
    if (!fileName)
        return K_IMAGE_UNKNOWN;
    std::string name(fileName, strnlen(fileName, 260));
    // The last dot counts, so "a.b.PNG" gives ".png" after lowering; a name cut at 260 characters
    // can lose its extension.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return K_IMAGE_UNKNOWN;
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const KImageHandler::Format* row = KImageHandler::findExtension(extension.c_str());
    return row ? row->number : K_IMAGE_UNKNOWN;
}
