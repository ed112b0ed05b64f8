#pragma once

#include "engine/image/KImageHandler.h"

// The first image of a GIF file, through our own LZW decoder. No encoder.
class KImageHandlerGif : public KImageHandler {
public:
    static bool check(const uint8_t* data, uint32_t size);

    bool decode(const uint8_t* buffer, uint32_t byteCount, KImage& image) override;
    bool encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t quality) override;
};
