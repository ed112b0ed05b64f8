#pragma once

#include "engine/system/KObjectListable.h"

#include <cstdint>

// Result codes of the engine's file access (0 is success).
enum : int32_t {
    K_RES_OK = 0,
    K_RES_NOFILE = 1000,     // no file open, no archive file, or an operation the container lacks
    K_RES_BADMODE = 1001,    // open mode other than K_RES_READ
    K_RES_INPUT = 1002,      // seek or tell failed, or a read delivered fewer bytes than asked
    K_RES_NOTFOUND = 1003,   // no container has the file; a tar file could not be opened
    K_RES_NOARCHIVE = 1004,  // a path mounts neither as zip nor as tar
};

// The only open mode: read.
constexpr int32_t K_RES_READ = 1000;

// Seek modes.
enum : int32_t { K_RES_SEEK_SET = 0, K_RES_SEEK_CUR = 1, K_RES_SEEK_END = 2 };

// One open file of a container.
class KResourceFile : public KObjectListable {
public:
    virtual int32_t seek(int32_t mode, int32_t offset) = 0;
    virtual int32_t tell(int32_t& position) = 0;
    virtual int32_t read(void* buffer, uint32_t byteCount) = 0;
};
