#pragma once

#include "engine/files/KResourceFile.h"

// An archive file: a byte range with its own position. Seeking is never
// refused; reads decide what lies outside the range.
class KResourceFileRange : public KResourceFile {
public:
    int32_t seek(int32_t mode, int32_t offset) override;
    int32_t tell(int32_t& position) override;

protected:
    explicit KResourceFileRange(uint32_t size) : size(size) {}

    uint32_t size;
    int32_t position = 0;
};
