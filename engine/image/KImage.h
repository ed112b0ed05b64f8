#pragma once

#include "engine/system/KObjectBase.h"

#include <cstdint>

// Image format numbers.
constexpr int32_t K_IMAGE_UNKNOWN = -1;
constexpr int32_t K_IMAGE_BMP = 0;
constexpr int32_t K_IMAGE_JPG = 1;
constexpr int32_t K_IMAGE_TGA = 2;
constexpr int32_t K_IMAGE_PNG = 3;
constexpr int32_t K_IMAGE_GIF = 4;
constexpr int32_t K_IMAGE_PGF = 50;
constexpr int32_t K_IMAGE_DDS = 51;

// The engine's decoded picture: width x height 32-bit words, rows from the
// top, red in bits 0-7, green 8-15, blue 16-23, alpha 24-31 (bytes R, G, B, A
// in memory); or, with a compression FourCC, the DDS blocks as stored.
class KImage : public KObjectBase {
public:
    KImage() = default;
    ~KImage() override;
    KImage(const KImage&) = delete;
    KImage& operator=(const KImage&) = delete;

    // Decodes a file held in memory; false (image unchanged) when it is not
    // of the format or is damaged. The buffer stays the caller's.
    bool decodeImage(int32_t format, const uint8_t* buffer, uint32_t byteCount);
    // Encodes the plain pixels into a new array (delete[]); formats BMP, JPG,
    // TGA and PNG. quality (0-100) serves JPEG only.
    bool encodeImage(int32_t format, uint8_t*& buffer, uint32_t& byteCount, int32_t quality);
    // Resamples the plain pixels (a box-like average of four pixels).
    void resizeImage(int32_t newWidth, int32_t newHeight);

    // Takes ownership of pixels (new[]) of width x height words, plain (no
    // compression). An earlier array is not freed.
    void setImage(int32_t width, int32_t height, bool hasAlpha, uint32_t* pixels);
    void freePixels(); // width and height stay

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    bool hasAlpha() const { return alpha; }
    uint32_t* getPixels() const { return pixels; }
    uint32_t getCompression() const { return compression; }
    // Marks the array as compressed blocks (after setImage) holding
    // `blockBytes` bytes; the upload refuses blocks shorter than the picture
    // needs, so a count left at 0 means none can be trusted.
    void setCompression(uint32_t fourCC, uint32_t blockBytes = 0)
    {
        compression = fourCC;
        byteCount = blockBytes;
    }
    // How many bytes the array holds: width x height x 4 for plain pixels,
    // the block bytes for compressed ones, 0 without an array.
    uint32_t getByteCount() const { return pixels ? byteCount : 0; }

private:
    int32_t width = 0;
    int32_t height = 0;
    bool alpha = false;
    uint32_t compression = 0;
    uint32_t byteCount = 0;
    uint32_t* pixels = nullptr;
};

// The format number of a file name's extension, compared without regard to
// case; K_IMAGE_UNKNOWN without a known extension.
int32_t getImageFormat(const char* fileName);

namespace testing {
// Files decoded by KImage::decodeImage so far, successful or not, on any
// thread: lets a test see a picture decoded twice.
int64_t imageDecodeCount();
} // namespace testing
