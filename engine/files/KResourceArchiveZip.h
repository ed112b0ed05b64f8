#pragma once

#include "engine/files/KResourceArchive.h"
#include "engine/files/KResourceArchiveZipEntry.h"
#include "engine/system/KSysLock.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A zip archive read through minizip, optionally with one password for every
// entry. Entries are decompressed whole when opened.
class KResourceArchiveZip : public KResourceArchive {
public:
    ~KResourceArchiveZip() override;

    int32_t open(const char* path, int32_t flags, const char* password) override;
    bool enumerateFolder(const char* folderPath, KResourceFolderCallback callback, void* userData) override;
    bool stat(const char* path, KResourceFileInfo& info) override;
    KResourceFile* openFile(const char* path) override;
    bool readWholeFile(const char* path, uint8_t*& buffer, uint32_t& size) override;

    const std::vector<KResourceArchiveZipEntry>& getEntries() const { return entries; }

private:
    void close();
    const KResourceArchiveZipEntry* findFile(const char* path) const;
    // The whole entry, or false when it cannot be read, decrypted or checked.
    bool readEntry(const char* path, uint8_t*& buffer, uint32_t& size);
    bool readRaw(const KResourceArchiveZipEntry& entry, uint8_t* raw, uint32_t rawSize);

    unzFile handle = nullptr;
    std::string password;
    std::vector<KResourceArchiveZipEntry> entries;
    // The files' entries by name in lower case (the first of equal names):
    // a start looks up thousands of names, most of them missing (the
    // pictures' mask files), and the list is long.
    std::unordered_map<std::string, size_t> fileIndex;
    uint64_t archiveBytes = 0; // the archive file's size when it was opened
    // The handle has one current entry: locate, open, read and close run as one.
    // The entry list and the password change only in open().
    KSysLock lock;
};
