/*
 * Accepts DXT1, DXT3 and DXT5 surfaces and passes their blocks to the image without decompressing
 * them. check vets the header and the format code, and decode relies on it before reading the
 * sides, verifying the first level's length and copying the data behind the header.
 */
#include "engine/image/KImageHandlerDDS.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageBytes.h"
#include "engine/system/KLog.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr uint32_t kHeaderSize = 128;

// Packs four characters with the first in the lowest byte, to match what readLe32 gets from the
// file: "DXT1" becomes 0x31545844.
constexpr uint32_t fourCC(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16
        | uint32_t(uint8_t(text[3])) << 24;
}
} // namespace

bool KImageHandlerDDS::check(const uint8_t* data, uint32_t size)
{
    // The size test comes first, as it covers the header reads here and in decode. Bit 4 of the
    // pixel format flags says that a four-character code is present.
    if (size < kHeaderSize || readLe32(data) != fourCC("DDS ") || !(readLe32(data + 80) & 4))
        return false;
    uint32_t code = readLe32(data + 84);
    return code == fourCC("DXT1") || code == fourCC("DXT3") || code == fourCC("DXT5");
}

bool KImageHandlerDDS::decode(const uint8_t* data, uint32_t size, KImage& image)
{
    if (!check(data, size))
        return false;
    const uint32_t code = readLe32(data + 84);
    const int64_t height = readLe32(data + 12), width = readLe32(data + 16);
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    // The blocks of the first level must all be there: the upload reads them.
    const uint64_t firstLevel = uint64_t(std::max<int64_t>(1, (width + 3) / 4))
        * uint64_t(std::max<int64_t>(1, (height + 3) / 4)) * (code == fourCC("DXT1") ? 8 : 16);
    // Cut down to whole 32-bit words: a size of 139 gives 136 - 128 = 8. check has ensured at
    // least 128 bytes, so this cannot wrap.
    const uint32_t length = (size & ~3u) - kHeaderSize;
    // A 5x5 DXT1 picture needs 2 * 2 blocks of 8 bytes, so at least 32. Longer data is accepted
    // and copied along, such as smaller levels.
    if (length < firstLevel)
        return false;
    uint32_t* blocks = new (std::nothrow) uint32_t[length / 4];
    if (!blocks) {
        logMessage("Error: Opening and reading DDS image failed");
        return false;
    }
    std::memcpy(blocks, data + kHeaderSize, length);
    image.setImage(static_cast<int32_t>(width), static_cast<int32_t>(height), true, blocks);
    image.setCompression(code, length);
    return true;
}

bool KImageHandlerDDS::encode(uint8_t*&, uint32_t&, const KImage&, int32_t)
{
    logMessage("DDS: encoding isn't supported");
    return false;
}
