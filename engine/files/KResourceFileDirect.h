#pragma once

#include "engine/files/KResourceFile.h"

#include <cstdio>

// A plain file of the file system, open read-only.
class KResourceFileDirect : public KResourceFile {
public:
    explicit KResourceFileDirect(std::FILE* stream) : stream(stream) {}
    ~KResourceFileDirect() override;

    int32_t seek(int32_t mode, int32_t offset) override;
    int32_t tell(int32_t& position) override;
    int32_t read(void* buffer, uint32_t byteCount) override;

private:
    std::FILE* stream;
};
