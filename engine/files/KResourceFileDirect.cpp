/*
 * Wraps a C stdio stream as an engine file: seek modes and failures are translated to the K_RES
 * codes, and the destructor closes the stream it was given.
 */
#include "engine/files/KResourceFileDirect.h"

KResourceFileDirect::~KResourceFileDirect()
{
    std::fclose(stream);
}

int32_t KResourceFileDirect::seek(int32_t mode, int32_t offset)
{
    int whence = mode == K_RES_SEEK_CUR ? SEEK_CUR : mode == K_RES_SEEK_END ? SEEK_END : SEEK_SET;
    return std::fseek(stream, offset, whence) == 0 ? K_RES_OK : K_RES_INPUT;
}

int32_t KResourceFileDirect::tell(int32_t& position)
{
    long at = std::ftell(stream);
    // Where long is 64 bits, an offset above INT32_MAX would be cut short by the cast, so it
    // counts as a failure and the caller's position stays untouched.
    if (at < 0 || at > INT32_MAX)
        return K_RES_INPUT;
    position = static_cast<int32_t>(at);
    return K_RES_OK;
}

int32_t KResourceFileDirect::read(void* buffer, uint32_t byteCount)
{
    return std::fread(buffer, 1, byteCount, stream) == byteCount ? K_RES_OK : K_RES_INPUT;
}
