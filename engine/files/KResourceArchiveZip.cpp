/*
 * Opens zip archives through minizip and unpacks entries whole, in memory. open reads the
 * directory once into entries and fileIndex, and findFile, enumerateFolder and stat then work from
 * those without the handle. readEntry goes in a fixed order: check the entry, fetch its stored
 * bytes with readRaw, decrypt, inflate or move them, and test the CRC. The handle has one current
 * entry, so open and readRaw hold the lock while they use it; the rest of readEntry works on its
 * own buffers.
 */
#include "engine/files/KResourceArchiveZip.h"

#include "engine/files/KResourceFileZip.h"
#include "engine/files/KZipCipher.h"
#include "engine/system/KLog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>

#include <zlib.h>

namespace {
constexpr size_t kZipNameChars = 259;

// Makes the keys of fileIndex. Building and searching must fold names the same way, and the rule
// must match sameName, or stat and openFile would disagree.
std::string lowerAsciiName(const char* name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
constexpr size_t kPasswordChars = 255;

// Inflates deflated data that must come out at exactly length bytes; null
// otherwise. The output grows as the data fills it, so a size claimed by the
// headers costs no memory until the data backs it.
std::unique_ptr<uint8_t[]> inflateRaw(const uint8_t* data, uint32_t size, uint32_t length)
{
    z_stream stream {};
    // Negative window bits select raw deflate data without zlib's header and trailer, the form a
    // zip entry has.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return nullptr;
    stream.next_in = const_cast<uint8_t*>(data);
    stream.avail_in = size;
    // Starts at four times the input, at least 65536, but no more than length. For 1000 bytes that
    // claim 200000, the capacity goes 65536, 131072, 200000.
    uint32_t capacity = static_cast<uint32_t>(std::min<uint64_t>(length, std::max<uint64_t>(65536, uint64_t(size) * 4)));
    // At least one byte, so that next_out is not null when length is 0; zlib rejects a null output
    // pointer.
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[capacity ? capacity : 1]);
    int result = Z_OK;
    while (out) {
        // Set anew in each round because the buffer may have been replaced. zlib keeps its own
        // window of past output, so the earlier bytes may move.
        stream.next_out = out.get() + stream.total_out;
        stream.avail_out = capacity - static_cast<uint32_t>(stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
        // Ended, failed, stalled for want of input, or more than claimed.
        if ((result != Z_OK && result != Z_BUF_ERROR) || stream.avail_out != 0 || capacity == length)
            break;
        uint32_t grown = static_cast<uint32_t>(std::min<uint64_t>(length, uint64_t(capacity) * 2));
        std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[grown]);
        if (larger)
            std::memcpy(larger.get(), out.get(), capacity);
        // When the allocation failed this makes out null, which ends the loop and the function
        // returns null.
        out = std::move(larger);
        capacity = grown;
    }
    // A stream that ends early, with fewer bytes than claimed, fails as well.
    bool complete = out && result == Z_STREAM_END && stream.total_out == length;
    inflateEnd(&stream);
    return complete ? std::move(out) : nullptr;
}
} // namespace

KResourceArchiveZip::~KResourceArchiveZip()
{
    close();
}

// Takes no lock, because open calls it with the lock held. Clearing the index and the password
// lets open start afresh on the same object.
void KResourceArchiveZip::close()
{
    if (handle)
        unzClose(handle);
    handle = nullptr;
    entries.clear();
    fileIndex.clear();
    password.clear();
}

int32_t KResourceArchiveZip::open(const char* path, int32_t, const char* newPassword)
{
    std::lock_guard<KSysLock> guard(lock);
    close();
    handle = unzOpen(path);
    if (!handle)
        return K_RES_NOARCHIVE;
    std::error_code error;
    // readEntry measures stored sizes against this. After a failed query it is 0, and entries with
    // stored bytes are then refused.
    archiveBytes = std::filesystem::file_size(path, error);
    if (error)
        archiveBytes = 0;
    if (newPassword)
        password.assign(newPassword, strnlen(newPassword, kPasswordChars));

    unz_global_info global {};
    const bool counted = unzGetGlobalInfo(handle, &global) == UNZ_OK;
    int found = unzGoToFirstFile(handle);
    for (; found == UNZ_OK; found = unzGoToNextFile(handle)) {
        KResourceArchiveZipEntry entry;
        // minizip leaves a name that fills the buffer unterminated: the last
        // byte stays zero.
        char name[kZipNameChars + 1] = {};
        found = unzGetCurrentFileInfo(handle, &entry.info, name, kZipNameChars, nullptr, 0, nullptr, 0);
        if (found == UNZ_OK)
            found = unzGetFilePos(handle, &entry.position);
        if (found != UNZ_OK)
            break;
        entry.name = name;
        entry.isFolder = !entry.name.empty() && entry.name.back() == '/';
        // entries.size() is the place this entry takes in the push below; an index stays valid
        // when the vector grows, where a pointer would not. emplace keeps the first of two equal
        // names. Folders stay out, so findFile cannot return one.
        if (!entry.isFolder)
            fileIndex.emplace(lowerAsciiName(name), entries.size());
        entries.push_back(std::move(entry));
    }
    // The entries that could be read stay readable; the log says what the
    // directory claimed and what it gave.
    logAdded(path, static_cast<int32_t>(std::min<size_t>(entries.size(), INT32_MAX)));
    if (!counted || found != UNZ_END_OF_LIST_OF_FILE || entries.size() != global.number_entry)
        logMessage("Resource: archive '%s' is damaged: its directory lists %lu entries, %d could be read, ERROR",
                   path, counted ? static_cast<unsigned long>(global.number_entry) : 0ul,
                   static_cast<int>(std::min<size_t>(entries.size(), INT32_MAX)));
    return K_RES_OK;
}

const KResourceArchiveZipEntry* KResourceArchiveZip::findFile(const char* path) const
{
    auto found = fileIndex.find(lowerAsciiName(path));
    return found == fileIndex.end() ? nullptr : &entries[found->second];
}

bool KResourceArchiveZip::enumerateFolder(const char* folderPath, KResourceFolderCallback callback, void* userData)
{
    for (const KResourceArchiveZipEntry& entry : entries)
        if (!listChild(entry.name, entry.isFolder, folderPath, callback, userData))
            return false;
    return true;
}

bool KResourceArchiveZip::stat(const char* path, KResourceFileInfo& info)
{
    // Folder names end in a slash here, so "res" must also be tried as "res/".
    std::string folder = std::string(path) + "/";
    for (const KResourceArchiveZipEntry& entry : entries) {
        if (!sameName(entry.name, path) && !sameName(entry.name, folder.c_str()))
            continue;
        // MS-DOS date and time, taken as local time.
        uint32_t dos = static_cast<uint32_t>(entry.info.dosDate);
        std::tm calendar {};
        // Seconds are stored in steps of two. DOS counts months from 1 and years from 1980, tm
        // from 0 and 1900: month 1 becomes 0, and year 20 becomes 100, which is 2000. The -1 below
        // lets mktime work out daylight saving.
        calendar.tm_sec = (dos & 0x1F) * 2;
        calendar.tm_min = (dos >> 5) & 0x3F;
        calendar.tm_hour = (dos >> 11) & 0x1F;
        calendar.tm_mday = (dos >> 16) & 0x1F;
        calendar.tm_mon = static_cast<int>((dos >> 21) & 0x0F) - 1;
        calendar.tm_year = static_cast<int>((dos >> 25) & 0x7F) + 80;
        calendar.tm_isdst = -1;
        info.isFolder = entry.isFolder ? 1 : 0;
        info.inArchive = 1;
        info.modificationTime = std::mktime(&calendar);
        info.size = static_cast<uint32_t>(entry.info.uncompressed_size);
        return true;
    }
    return false;
}

bool KResourceArchiveZip::readRaw(const KResourceArchiveZipEntry& entry, uint8_t* raw, uint32_t rawSize)
{
    // Held from positioning to closing, since another reader would change the handle's current
    // entry in between.
    std::lock_guard<KSysLock> guard(lock);
    unz_file_pos position = entry.position;
    int method = 0, level = 0;
    if (!handle || unzGoToFilePos(handle, &position) != UNZ_OK
        || unzOpenCurrentFile2(handle, &method, &level, 1) != UNZ_OK)
        return false;
    int got = rawSize ? unzReadCurrentFile(handle, raw, rawSize) : 0;
    // The close stands first so that it runs after a short read too and the entry is not left
    // open.
    return unzCloseCurrentFile(handle) == UNZ_OK && got == static_cast<int>(rawSize);
}

bool KResourceArchiveZip::readEntry(const char* path, uint8_t*& buffer, uint32_t& size)
{
    const KResourceArchiveZipEntry* entry = findFile(path);
    // The stored bytes cannot be more than the archive holds.
    if (!entry || entry->info.uncompressed_size > INT32_MAX || entry->info.compressed_size > archiveBytes)
        return false;
    // Bit 0 of the flags marks an encrypted entry; without a password it is refused before
    // anything is read.
    bool encrypted = entry->info.flag & 1;
    int method = static_cast<int>(entry->info.compression_method);
    if ((encrypted && password.empty()) || (method != 0 && method != Z_DEFLATED))
        return false;

    // The stored bytes, read raw: minizip as distributed cannot decrypt.
    uint32_t rawSize = static_cast<uint32_t>(entry->info.compressed_size);
    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[rawSize ? rawSize : 1]);
    if (!raw || !readRaw(*entry, raw.get(), rawSize))
        return false;
    uint8_t* data = raw.get();
    uint32_t dataSize = rawSize;
    if (encrypted) {
        if (rawSize < KZipCipher::kHeaderSize)
            return false;
        // With the sizes after the data, the check byte comes from the time.
        uint32_t check = entry->info.flag & 8 ? static_cast<uint32_t>(entry->info.dosDate) << 16
                                              : static_cast<uint32_t>(entry->info.crc);
        // The top byte of check is the one compared: a CRC of 0x1234ABCD gives 0x12, while a
        // dosDate of 0x28217B40 is shifted to 0x7B400000 and gives 0x7B.
        KZipCipher cipher(password.c_str());
        if (!cipher.openHeader(data, static_cast<uint8_t>(check >> 24)))
            return false;
        // The cipher's header counts in the stored size but is no part of the file, so pointer and
        // size both step past it.
        data += KZipCipher::kHeaderSize;
        dataSize -= KZipCipher::kHeaderSize;
        cipher.decrypt(data, dataSize);
    }

    uint32_t length = static_cast<uint32_t>(entry->info.uncompressed_size);
    std::unique_ptr<uint8_t[]> bytes;
    if (method == 0) {
        // A stored entry is its raw bytes past the cipher's header: moved to
        // the front, the raw buffer is the file.
        if (dataSize == length) {
            // After a cipher header the two ranges overlap, hence memmove. The file must begin at
            // the start of the array, because that is the pointer the caller frees.
            std::memmove(raw.get(), data, length);
            bytes = std::move(raw);
        }
    } else {
        bytes = inflateRaw(data, dataSize, length);
    }
    // A CRC mismatch is a wrong password or a damaged entry: not present.
    if (!bytes || crc32(0L, bytes.get(), length) != entry->info.crc)
        return false;
    // The caller's variables change only here, and ownership of the array passes with them.
    buffer = bytes.release();
    size = length;
    return true;
}

KResourceFile* KResourceArchiveZip::openFile(const char* path)
{
    // The entry is unpacked before the file object exists, so damage shows as a failed open and
    // not at a later read.
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!readEntry(path, data, size))
        return nullptr;
    return new KResourceFileZip(data, size);
}

bool KResourceArchiveZip::readWholeFile(const char* path, uint8_t*& buffer, uint32_t& size)
{
    return readEntry(path, buffer, size);
}
