#pragma once

#include "engine/files/KResourceFileRange.h"

// A zip entry decompressed whole; it no longer depends on its archive.
class KResourceFileZip : public KResourceFileRange {
public:
    // Takes ownership of data (allocated with new[]).
    KResourceFileZip(uint8_t* data, uint32_t size) : KResourceFileRange(size), data(data) {}
    ~KResourceFileZip() override { delete[] data; }

    // Copies what lies between the position and the end and fills the rest
    // with zeros: K_RES_OK; at or past the end, zeros and K_RES_INPUT. A
    // negative position reads zeros up to the start.
    int32_t read(void* buffer, uint32_t byteCount) override;

private:
    uint8_t* data;
};
