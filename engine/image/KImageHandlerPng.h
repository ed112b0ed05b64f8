#pragma once

#include "engine/image/KImageHandler.h"

// PNG through libpng; encodes 8-bit RGB or RGBA.
class KImageHandlerPng : public KImageHandler {
public:
    static bool check(const uint8_t* data, uint32_t size);

    bool decode(const uint8_t* buffer, uint32_t byteCount, KImage& image) override;
    bool encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t quality) override;
};
