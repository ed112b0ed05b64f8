#pragma once

#include "engine/files/KResourceArchiveTar.h"
#include "engine/files/KResourceFileRange.h"

// A file of a tar archive: a range of the archive's stream.
class KResourceFileTar : public KResourceFileRange {
public:
    KResourceFileTar(std::shared_ptr<KResourceArchiveTar::Stream> stream, uint32_t dataOffset, uint32_t size)
        : KResourceFileRange(size), stream(std::move(stream)), dataOffset(dataOffset)
    {
    }

    // Reads what the entry holds from the position on; K_RES_INPUT when that is
    // less than asked (the rest of the buffer is left as it was). At exactly the
    // end nothing is read and the result is K_RES_OK. Nothing outside the entry
    // is ever read.
    int32_t read(void* buffer, uint32_t byteCount) override;

private:
    std::shared_ptr<KResourceArchiveTar::Stream> stream;
    uint32_t dataOffset;
};
