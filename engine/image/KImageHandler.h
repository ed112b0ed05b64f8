#pragma once

#include "engine/system/KObjectBase.h"

#include <cstdint>

class KImage;

// The codec of one image format. A handler lives for one decode or encode.
class KImageHandler : public KObjectBase {
public:
    // Fills image through setImage (and setCompression) from an encoded file
    // in memory; false, freeing what it allocated and leaving the image
    // untouched, when the data is not of the format or is damaged.
    virtual bool decode(const uint8_t* buffer, uint32_t byteCount, KImage& image) = 0;
    // Writes the image's plain pixels into a new array (delete[]).
    virtual bool encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t quality) = 0;

    // One row per format: its number, extension, a quick look at the data
    // and the handler's maker.
    struct Format {
        int32_t number;
        const char* extension;
        bool (*check)(const uint8_t* data, uint32_t size);
        KImageHandler* (*create)();
    };
    static const Format* findFormat(int32_t number);
    static const Format* findExtension(const char* lowerCaseExtension);
    // The format whose check accepts the data; K_IMAGE_UNKNOWN for none.
    static int32_t detectFormat(const uint8_t* data, uint32_t size);

    // Decoders refuse pictures wider or taller than this,
    static constexpr int64_t kMaxSide = 16384;
    // and pictures of more pixels than this (64 MiB of words; the game's
    // largest content picture is far below it).
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;
    // True when both sides are in 1..kMaxSide and the area within kMaxPixels.
    static bool fitsBudget(int64_t width, int64_t height);
    // A new array of width x height words, or null when the size does not
    // fit the budget or memory is short.
    static uint32_t* allocatePixels(int64_t width, int64_t height);
};
