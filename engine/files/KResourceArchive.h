#pragma once

#include "engine/system/KObjectListable.h"

#include <cstdint>
#include <string>

class KResourceFile;

// What stat() tells of a file or folder.
struct KResourceFileInfo {
    uint8_t isFolder = 0;
    uint8_t inArchive = 0;        // 1 for tar and zip, 0 for the file system
    int64_t modificationTime = 0; // seconds, local calendar time converted
    uint32_t size = 0;
};

using KResourceFolderCallback = bool (*)(const char* childName, bool isFolder, void* userData);

// A container of files: the file system, a tar or a zip archive. Mounted
// archives are linked into one KList in mount order.
class KResourceArchive : public KObjectListable {
public:
    virtual int32_t open(const char* path, int32_t flags, const char* password) = 0;
    // Calls callback for each direct child of the folder; false as soon as a
    // callback returns false.
    virtual bool enumerateFolder(const char* folderPath, KResourceFolderCallback callback, void* userData) = 0;
    virtual bool stat(const char* path, KResourceFileInfo& info) = 0;
    virtual KResourceFile* openFile(const char* path) = 0;
    // A new array (delete[]) holding the whole file.
    virtual bool readWholeFile(const char* path, uint8_t*& buffer, uint32_t& size) = 0;

    // Archive names compare whole and without regard to case (ASCII letters).
    static bool sameName(const std::string& stored, const char* asked);
    static bool startsWithIgnoringCase(const char* text, const char* prefix);

protected:
    // Hands entry name to callback when it is a direct child of folderPath;
    // the callback's answer, or true when the entry is no direct child.
    static bool listChild(const std::string& entryName, bool isFolder, const char* folderPath,
                          KResourceFolderCallback callback, void* userData);
    static void logAdded(const char* path, int32_t entryCount);
};
