/*
 * Copies caller bytes into the wrapped buffer between one Lock and one Unlock, refusing
 * out-of-range writes before locking.
 */
#include "platform/particles/CVertexBuffer2Adaptor.h"

#include "platform/particles/IVertexBuffer.h"

#include <cstring>

namespace SprayGraphics {

CVertexBuffer2Adaptor::~CVertexBuffer2Adaptor()
{
    delete wrapped;
}

int CVertexBuffer2Adaptor::Write(const void* data, uint32_t offset, uint32_t size)
{
    // The sums are done in 64 bits, so a large offset plus size cannot wrap round and pass.
    const uint64_t capacity = uint64_t{ wrapped->GetVertexCount() } * wrapped->GetStride();
    if (uint64_t{ offset } + size > capacity)
        return -1;
    const int locked = wrapped->Lock();
    if (locked != 0)
        return locked;
    if (size > 0)
        std::memcpy(wrapped->GetMemory() + offset, data, size);
    return wrapped->Unlock();
}

} // namespace SprayGraphics
