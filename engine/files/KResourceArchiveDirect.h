#pragma once

#include "engine/files/KResourceArchive.h"

// The file system: paths open relative to the current folder. Never mounted;
// asked when no mounted archive has a file.
class KResourceArchiveDirect : public KResourceArchive {
public:
    int32_t open(const char* path, int32_t flags, const char* password) override;
    bool enumerateFolder(const char* folderPath, KResourceFolderCallback callback, void* userData) override;
    bool stat(const char* path, KResourceFileInfo& info) override;
    KResourceFile* openFile(const char* path) override;
    bool readWholeFile(const char* path, uint8_t*& buffer, uint32_t& size) override;
};
