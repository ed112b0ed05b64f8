#pragma once

#include "engine/files/KResourceArchive.h"
#include "engine/files/KTarEntry.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

// A POSIX ustar archive (with GNU long names), read in place: open files seek
// the archive's one stream, one reader at a time. Every header must carry its
// checksum; a file whose first block is no header does not open.
class KResourceArchiveTar : public KResourceArchive {
public:
    // The archive file, shared by the archive and its open files.
    struct Stream {
        std::FILE* file = nullptr;
        std::mutex lock;
        ~Stream();
        // Reads count bytes at offset under the lock; the bytes delivered.
        size_t readAt(uint32_t offset, void* buffer, size_t count);
    };

    int32_t open(const char* path, int32_t flags, const char* password) override;
    bool enumerateFolder(const char* folderPath, KResourceFolderCallback callback, void* userData) override;
    bool stat(const char* path, KResourceFileInfo& info) override;
    KResourceFile* openFile(const char* path) override;
    bool readWholeFile(const char* path, uint8_t*& buffer, uint32_t& size) override;

    const std::vector<KTarEntry>& getEntries() const { return entries; }

private:
    const KTarEntry* findFile(const char* path) const;
    // Lists the headers; false when the first block is no tar header (or
    // the file is shorter than one). A damaged later header ends the list.
    bool readEntries(Stream& archive, uint64_t length, const char* path);

    std::shared_ptr<Stream> stream;
    std::vector<KTarEntry> entries;
};
