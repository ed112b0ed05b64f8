#pragma once

#include <cstdint>

namespace SprayParticles {

// The only way the library reaches an effect file: the caller opens it and
// hands the reader to ISprayParticleLibrary::LoadFile.
class ISprayFileIO {
public:
    virtual ~ISprayFileIO() = default;
    // Reads exactly size bytes; returns size, or -1 (nothing partial).
    virtual int32_t Read(void* buffer, int32_t size) = 0;
    // Returns the bytes written or -1.
    virtual int32_t Write(const void* buffer, int32_t size) = 0;
    // origin 1 = from the current position, 2 = from the end, else from the
    // start; returns 0 or -1.
    virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
    // The current position, 0 when it cannot be had.
    virtual int32_t Tell() = 0;
};

} // namespace SprayParticles
