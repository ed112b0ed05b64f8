#include "ZipWriter.h"

#include "engine/files/KZipCipher.h"

#include <zip.h>
#include <zlib.h>

#include <string>

namespace {
// Raw deflate (no zlib wrapper), as zip entries store it.
bool deflateRaw(const std::string& data, std::string& out)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&stream, data.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return done;
}
} // namespace

ZipWriter::ZipWriter(const std::string& path) : zip(zipOpen(path.c_str(), APPEND_STATUS_CREATE)) {}

ZipWriter::~ZipWriter()
{
    close();
}

bool ZipWriter::add(const std::string& name, const std::string& data, bool deflate, const char* password)
{
    if (!zip)
        return false;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    std::string stored;
    if (deflate && !deflateRaw(data, stored))
        return false;
    // Pictures, sounds and music are compressed already: deflating them
    // again gains a few bytes and costs the game an inflate at every load.
    if (deflate && stored.size() + stored.size() / 32 >= data.size())
        deflate = false;
    if (!deflate)
        stored = data;
    bool encrypted = password && *password;
    if (encrypted) {
        KZipCipher cipher(password);
        uint8_t header[KZipCipher::kHeaderSize];
        cipher.makeHeader(header, static_cast<uint32_t>(crc));
        cipher.encrypt(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
        stored.insert(0, reinterpret_cast<char*>(header), sizeof(header));
    }
    // A fixed date keeps archives of the same content alike.
    zip_fileinfo info {};
    info.tmz_date.tm_year = 2000;
    info.tmz_date.tm_mday = 1;
    // minizip gets no password (its own encryption is broken in the
    // distribution's build), only the entry flag that says "encrypted".
    int method = deflate ? Z_DEFLATED : 0;
    uLong flags = encrypted ? 1 : 0;
    return zipOpenNewFileInZip4(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                deflate ? Z_BEST_COMPRESSION : 0, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags) == ZIP_OK
        && zipWriteInFileInZip(zip, stored.data(), static_cast<unsigned>(stored.size())) == ZIP_OK
        && zipCloseFileInZipRaw(zip, static_cast<uLong>(data.size()), crc) == ZIP_OK;
}

bool ZipWriter::close()
{
    if (!zip)
        return true;
    bool closed = zipClose(zip, nullptr) == ZIP_OK;
    zip = nullptr;
    return closed;
}
