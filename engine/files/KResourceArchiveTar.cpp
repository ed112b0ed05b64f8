/*
 * Reads a tar archive in place. open walks the headers once through readEntries and keeps a list
 * of names, data offsets and sizes; lookups use that list, and file data is fetched later through
 * Stream::readAt. stream is set only once the headers are accepted, so openFile and readWholeFile
 * take a null stream to mean that no archive is open.
 */
#include "engine/files/KResourceArchiveTar.h"

#include "engine/files/KResourceFileTar.h"
#include "engine/system/KLog.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Headers start on multiples of this size, and file data is padded to it.
constexpr uint32_t kBlock = 512;
// Listed names are cut to this length, so a longer path matches no entry.
constexpr size_t kTarNameChars = 255;
constexpr size_t kLongNameChars = 259;

// An octal field as the header stores it: digits after optional spaces, up
// to the first other character.
uint64_t parseOctal(const uint8_t* field, size_t length)
{
    uint64_t value = 0;
    size_t i = 0;
    while (i < length && field[i] == ' ')
        i++;
    // Each digit adds three bits: "17" gives 1, then 1 * 8 + 7 = 15.
    for (; i < length && field[i] >= '0' && field[i] <= '7'; i++)
        value = (value << 3) | (field[i] - '0');
    return value;
}

// A size field read strictly: at least one octal digit after optional
// spaces, then only NULs and spaces. False for anything else, so a damaged
// size never passes for an empty file.
bool parseSize(const uint8_t* field, size_t length, uint64_t& size)
{
    size_t i = 0;
    while (i < length && field[i] == ' ')
        i++;
    size_t digits = i;
    while (digits < length && field[digits] >= '0' && field[digits] <= '7')
        digits++;
    if (digits == i)
        return false;
    for (size_t rest = digits; rest < length; rest++)
        if (field[rest] != 0 && field[rest] != ' ')
            return false;
    // The field is now known to hold one run of digits and filler, so parseOctal reads the whole
    // number.
    size = parseOctal(field, length);
    return true;
}

// The header checksum: the sum of the 512 bytes with the checksum field
// itself counted as spaces. Old writers summed signed bytes; both are taken.
bool hasValidChecksum(const uint8_t* header)
{
    // The checksum is stored as octal text like a size, so the same strict reading serves; an
    // empty field fails here.
    uint64_t stored = 0;
    if (!parseSize(header + 148, 8, stored))
        return false;
    int64_t unsignedSum = 0, signedSum = 0;
    for (uint32_t i = 0; i < kBlock; i++) {
        bool inField = i >= 148 && i < 156;
        // The two sums differ only for bytes above 127: 0xE9 adds 233 to the first and -23 to the
        // second.
        uint8_t byte = inField ? uint8_t(' ') : header[i];
        unsignedSum += byte;
        signedSum += static_cast<int8_t>(byte);
    }
    return static_cast<int64_t>(stored) == unsignedSum || static_cast<int64_t>(stored) == signedSum;
}

std::string fieldText(const uint8_t* field, size_t length)
{
    // A field filled to its last byte has no closing NUL, so length bounds the text.
    const void* end = std::memchr(field, 0, length);
    return std::string(reinterpret_cast<const char*>(field),
                       end ? static_cast<const uint8_t*>(end) - field : length);
}

bool isZeroBlock(const uint8_t* block)
{
    return std::all_of(block, block + kBlock, [](uint8_t b) { return b == 0; });
}
} // namespace

KResourceArchiveTar::Stream::~Stream()
{
    if (file)
        std::fclose(file);
}

size_t KResourceArchiveTar::Stream::readAt(uint32_t offset, void* buffer, size_t count)
{
    // The stream has one position, so the seek and the read share one lock; otherwise another
    // reader could move it in between. A short count means an error or the end of the file, and
    // callers compare it with what they asked for.
    std::lock_guard<std::mutex> guard(lock);
    if (std::fseek(file, offset, SEEK_SET) != 0)
        return 0;
    return std::fread(buffer, 1, count, file);
}

int32_t KResourceArchiveTar::open(const char* path, int32_t, const char*)
{
    entries.clear();
    stream.reset();
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return K_RES_NOTFOUND;
    // The Stream owns the handle from here, so its destructor closes the file when the archive is
    // refused.
    auto opened = std::make_shared<Stream>();
    opened->file = file;
    long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    // An unknown length counts as zero, which readEntries refuses as too short.
    if (length < 0)
        length = 0;

    if (!readEntries(*opened, static_cast<uint64_t>(length), path)) {
        entries.clear();
        return K_RES_NOARCHIVE;
    }
    stream = std::move(opened);
    logAdded(path, static_cast<int32_t>(entries.size()));
    return K_RES_OK;
}

bool KResourceArchiveTar::readEntries(Stream& archive, uint64_t length, const char* path)
{
    std::string longName;
    bool havePendingLongName = false;
    bool previousWasZero = false;
    uint8_t header[kBlock];
    // Offsets are 32-bit: archives beyond 4 GB end there.
    for (uint64_t offset = 0; offset < length && offset + kBlock <= UINT32_MAX;) {
        if (archive.readAt(static_cast<uint32_t>(offset), header, kBlock) != kBlock)
            break;
        // A single zero block is skipped and two in a row end the archive. An archive of nothing
        // but zero blocks opens with no entries.
        if (isZeroBlock(header)) {
            if (previousWasZero)
                break;
            previousWasZero = true;
            offset += kBlock;
            continue;
        }
        previousWasZero = false;

        uint64_t size = 0;
        // The limit on size keeps the 32-bit casts below from losing bits.
        if (!hasValidChecksum(header) || !parseSize(header + 124, 12, size) || size > INT32_MAX) {
            // Nothing after a damaged header can be trusted to start a header.
            if (offset == 0) {
                logMessage("Resource: '%s' is no tar archive, ERROR", path);
                return false;
            }
            logMessage("Resource: archive '%s' seems to be invalid, WARNING", path);
            break;
        }
        // The time is a 32-bit value, sign-extended.
        int64_t time = static_cast<int32_t>(static_cast<uint32_t>(parseOctal(header + 136, 12)));
        uint8_t type = header[156];
        std::string name = fieldText(header, 100);

        // GNU tar stores a long name as the data of an extra entry ahead of the real one, so the
        // text is held over until the next header.
        if (name == "././@LongLink") {
            char text[kLongNameChars + 1] = {};
            // At most 259 characters are taken, whatever size claims; text has one byte more,
            // which stays zero. The full size still counts for the step to the next header.
            size_t want = std::min<size_t>(size, kLongNameChars);
            size_t got = archive.readAt(static_cast<uint32_t>(offset + kBlock), text, want);
            longName = got == want ? std::string(text, strnlen(text, got)) : std::string();
            havePendingLongName = true;
        } else if (type == 0 || type == '0' || type == '5') {
            KTarEntry entry;
            if (havePendingLongName) {
                entry.name = longName.substr(0, kTarNameChars);
            } else {
                std::string prefix = fieldText(header + 345, 155);
                // Six bytes are compared, the closing NUL included, so the POSIX magic passes and
                // GNU's, with a space there, does not. GNU headers use the prefix area for other
                // data. With the POSIX magic, prefix "a/b" and name "c.png" give "a/b/c.png".
                bool ustar = std::memcmp(header + 257, "ustar", 6) == 0;
                entry.name = ustar && !prefix.empty() ? (prefix + "/" + name).substr(0, kTarNameChars) : name;
            }
            havePendingLongName = false;
            entry.isFolder = type == '5';
            entry.modificationTime = time;
            if (!entry.isFolder) {
                entry.dataOffset = static_cast<uint32_t>(offset + kBlock);
                entry.size = static_cast<uint32_t>(size);
            }
            entries.push_back(std::move(entry));
        } else {
            // Links and other kinds are not listed. A held long name belonged to this entry and
            // must not pass to the next one.
            havePendingLongName = false;
        }
        // Rounds the data up to whole blocks: size 1000 takes 1024 bytes, so the next header lies
        // 512 + 1024 = 1536 further on; size 0 moves on by one block.
        offset += kBlock + (size + kBlock - 1) / kBlock * kBlock;
    }
    // Shorter than one header: no tar archive either.
    if (length < kBlock) {
        logMessage("Resource: '%s' is no tar archive, ERROR", path);
        return false;
    }
    return true;
}

const KTarEntry* KResourceArchiveTar::findFile(const char* path) const
{
    // With duplicate names the first entry wins.
    for (const KTarEntry& entry : entries)
        if (!entry.isFolder && sameName(entry.name, path))
            return &entry;
    return nullptr;
}

bool KResourceArchiveTar::enumerateFolder(const char* folderPath, KResourceFolderCallback callback, void* userData)
{
    for (const KTarEntry& entry : entries)
        if (!listChild(entry.name, entry.isFolder, folderPath, callback, userData))
            return false;
    return true;
}

bool KResourceArchiveTar::stat(const char* path, KResourceFileInfo& info)
{
    // A folder may be stored with a closing slash, so "res" must also find "res/".
    std::string folder = std::string(path) + "/";
    for (const KTarEntry& entry : entries) {
        if (sameName(entry.name, path) || (entry.isFolder && sameName(entry.name, folder.c_str()))) {
            info.isFolder = entry.isFolder ? 1 : 0;
            info.inArchive = 1;
            info.modificationTime = entry.modificationTime;
            info.size = entry.size;
            return true;
        }
    }
    return false;
}

KResourceFile* KResourceArchiveTar::openFile(const char* path)
{
    const KTarEntry* entry = stream ? findFile(path) : nullptr;
    return entry ? new KResourceFileTar(stream, entry->dataOffset, entry->size) : nullptr;
}

bool KResourceArchiveTar::readWholeFile(const char* path, uint8_t*& buffer, uint32_t& size)
{
    const KTarEntry* entry = stream ? findFile(path) : nullptr;
    if (!entry)
        return false;
    uint8_t* bytes = new (std::nothrow) uint8_t[entry->size ? entry->size : 1];
    if (!bytes)
        return false;
    // Listing did not compare the entry's size with the archive's length, so an archive that was
    // cut short shows up here as a short read.
    if (stream->readAt(entry->dataOffset, bytes, entry->size) != entry->size) {
        delete[] bytes;
        return false;
    }
    buffer = bytes;
    size = entry->size;
    return true;
}
