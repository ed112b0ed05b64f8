#pragma once

#include "engine/image/KImageHandler.h"

// Windows and OS/2 bitmaps: uncompressed, RLE8, RLE4 and bit fields; encodes
// 24-bit (or 32-bit with alpha) uncompressed bitmaps.
class KImageHandlerBmp : public KImageHandler {
public:
    static bool check(const uint8_t* data, uint32_t size);

    bool decode(const uint8_t* buffer, uint32_t byteCount, KImage& image) override;
    bool encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t quality) override;
};
