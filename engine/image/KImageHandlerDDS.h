#pragma once

#include "engine/image/KImageHandler.h"

// DXT1, DXT3 and DXT5 surfaces, handed on compressed. No encoder.
class KImageHandlerDDS : public KImageHandler {
public:
    static bool check(const uint8_t* data, uint32_t size);

    bool decode(const uint8_t* buffer, uint32_t byteCount, KImage& image) override;
    bool encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t quality) override;
};
