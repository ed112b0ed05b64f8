#pragma once

#include <cstdint>
#include <string>

// One file or folder of a tar archive.
struct KTarEntry {
    std::string name;        // full path as stored, at most 255 characters
    uint32_t dataOffset = 0; // first data byte in the archive file; 0 for folders
    uint32_t size = 0;       // 0 for folders
    int64_t modificationTime = 0;
    bool isFolder = false;
};
