/*
 * Maps format numbers, file extensions and file contents to codecs through one table, and holds
 * the size limits for decoded pictures. Lookups return a pointer into the static table, whose
 * create function makes a new handler that the caller owns.
 */
#include "engine/image/KImageHandler.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageHandlerBmp.h"
#include "engine/image/KImageHandlerDDS.h"
#include "engine/image/KImageHandlerGif.h"
#include "engine/image/KImageHandlerJpg.h"
#include "engine/image/KImageHandlerPgf.h"
#include "engine/image/KImageHandlerPng.h"
#include "engine/image/KImageHandlerTga.h"

#include <cstring>
#include <new>

namespace {
template <class Handler>
KImageHandler* make()
{
    // Gives null when memory is short, which KImage tests before using the handler.
    return new (std::nothrow) Handler;
}

// Extensions need the dot and lower case, because findExtension compares them exactly.
const KImageHandler::Format kFormats[] = {
    { K_IMAGE_BMP, ".bmp", KImageHandlerBmp::check, make<KImageHandlerBmp> },
    { K_IMAGE_JPG, ".jpg", KImageHandlerJpg::check, make<KImageHandlerJpg> },
    { K_IMAGE_TGA, ".tga", KImageHandlerTga::check, make<KImageHandlerTga> },
    { K_IMAGE_PNG, ".png", KImageHandlerPng::check, make<KImageHandlerPng> },
    { K_IMAGE_GIF, ".gif", KImageHandlerGif::check, make<KImageHandlerGif> },
    { K_IMAGE_PGF, ".pgf", KImageHandlerPgf::check, make<KImageHandlerPgf> },
    { K_IMAGE_DDS, ".dds", KImageHandlerDDS::check, make<KImageHandlerDDS> },
};
} // namespace

const KImageHandler::Format* KImageHandler::findFormat(int32_t number)
{
    for (const Format& row : kFormats)
        if (row.number == number)
            return &row;
    return nullptr;
}

const KImageHandler::Format* KImageHandler::findExtension(const char* lowerCaseExtension)
{
    for (const Format& row : kFormats)
        if (std::strcmp(row.extension, lowerCaseExtension) == 0)
            return &row;
    return nullptr;
}

int32_t KImageHandler::detectFormat(const uint8_t* data, uint32_t size)
{
    // The first row whose check accepts the data wins, so table order matters.
    for (const Format& row : kFormats)
        if (data && row.check(data, size))
            return row.number;
    return K_IMAGE_UNKNOWN;
}

bool KImageHandler::fitsBudget(int64_t width, int64_t height)
{
    // Sides are tested before the product, which therefore cannot overflow. 16384 x 1024 is
    // exactly kMaxPixels and passes; 16384 x 1025 fails.
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

uint32_t* KImageHandler::allocatePixels(int64_t width, int64_t height)
{
    if (!fitsBudget(width, height))
        return nullptr;
    // The words are not initialised, so a decoder has to write each one.
    return new (std::nothrow) uint32_t[static_cast<size_t>(width * height)];
}
