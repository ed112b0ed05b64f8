#pragma once

#include "engine/files/KResourceFile.h"
#include "engine/system/KObjectBase.h"

#include <cstdint>

// An open content file. Content is looked for in each mounted archive in
// mount order, then in the file system (relative to the current folder).
// Paths may use '\' or '/'; a path beginning with the data path is taken
// relative to it. Absolute paths elsewhere and ".." segments are refused.
class KResource : public KObjectBase {
public:
    KResource() = default;
    ~KResource() override;
    KResource(const KResource&) = delete;
    KResource& operator=(const KResource&) = delete;

    // Closes the file that was open first. K_RES_BADMODE for a mode other
    // than K_RES_READ, K_RES_NOTFOUND when no container has the file.
    int32_t open(const char* path, int32_t mode);
    void close();

    // K_RES_NOFILE when no file is open.
    int32_t seek(int32_t mode, int32_t offset);
    int32_t tell(int32_t& position);
    int32_t read(void* buffer, uint32_t byteCount);

private:
    KResourceFile* file = nullptr;
};

// The whole file in a new array (delete[]); false, with buffer and size left
// untouched, when no container has it or a read falls short.
bool loadResourceFile(const char* path, uint8_t*& buffer, uint32_t& size);

// Mounts a zip archive (opened with password, which may be null or empty) or,
// when it is none, a tar archive. Flags bit 0 keeps a missing archive out of
// the log. K_RES_NOARCHIVE when the path opens as neither.
int32_t mountArchive(const char* path, int32_t flags, const char* password);

// Removes and deletes every mounted archive. Files opened from a tar archive
// must be closed first.
void unmountAllArchives();
