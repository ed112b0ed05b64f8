#include "engine/files/KResourceFileRange.h"

int32_t KResourceFileRange::seek(int32_t mode, int32_t offset)
{
    // Wrapping arithmetic: a position far outside only makes later reads fail.
    int64_t base = mode == K_RES_SEEK_CUR ? position : mode == K_RES_SEEK_END ? int64_t(size) : 0;
    position = static_cast<int32_t>(static_cast<uint32_t>(base + offset));
    return K_RES_OK;
}

int32_t KResourceFileRange::tell(int32_t& outPosition)
{
    outPosition = position;
    return K_RES_OK;
}
