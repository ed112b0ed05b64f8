/*
 * Serves reads from one entry of a shared tar stream, turning the entry's own position into an
 * archive offset.
 */
#include "engine/files/KResourceFileTar.h"

#include <algorithm>
#include <cstdint>

int32_t KResourceFileTar::read(void* buffer, uint32_t byteCount)
{
    if (position < 0 || static_cast<uint32_t>(position) > size)
        return byteCount ? K_RES_INPUT : K_RES_OK;
    uint32_t left = size - static_cast<uint32_t>(position);
    if (left == 0)
        return K_RES_OK;
    uint32_t count = std::min(byteCount, left);
    size_t got = stream->readAt(dataOffset + static_cast<uint32_t>(position), buffer, count);
    // Advances by the bytes asked for, not those read: with size 100 and position 90, asking for
    // 20 reads 10, leaves position 110 and returns K_RES_INPUT.
    position = static_cast<int32_t>(std::min<int64_t>(int64_t(position) + byteCount, INT32_MAX));
    return got == byteCount ? K_RES_OK : K_RES_INPUT;
}
