/*
 * Serves reads from an entry's memory and pads with zeros whatever the entry does not cover, so
 * the caller's buffer is always filled completely.
 */
#include "engine/files/KResourceFileZip.h"

#include <algorithm>
#include <cstring>

int32_t KResourceFileZip::read(void* buffer, uint32_t byteCount)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (byteCount == 0)
        return K_RES_OK;
    int64_t at = position;
    int64_t end = at + byteCount;
    position = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
    if (at >= int64_t(size)) {
        std::memset(out, 0, byteCount);
        return K_RES_INPUT;
    }
    // Position -4 with 10 bytes asked gives 4 zeros, then the entry's first 6 bytes; the final
    // memset pads if the entry is shorter.
    if (at < 0) {
        uint64_t zeros = std::min<uint64_t>(-at, byteCount);
        std::memset(out, 0, zeros);
        out += zeros;
        at = 0;
    }
    uint64_t copy = std::clamp<int64_t>(std::min<int64_t>(end, size) - at, 0, size);
    std::memcpy(out, data + at, copy);
    std::memset(out + copy, 0, static_cast<uint8_t*>(buffer) + byteCount - (out + copy));
    return K_RES_OK;
}
