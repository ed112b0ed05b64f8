#pragma once

#include <string>

// Writes zip archives through minizip. Entries are compressed with zlib and,
// with a password, encrypted here and handed to minizip raw: the
// distribution's minizip writes encrypted entries that other readers refuse.
class ZipWriter {
public:
    explicit ZipWriter(const std::string& path); // check isOpen()
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool isOpen() const { return zip != nullptr; }
    // Adds one entry; password null or empty for none. False on failure.
    bool add(const std::string& name, const std::string& data, bool deflate, const char* password);
    // Writes the central directory; false on failure.
    bool close();

private:
    void* zip;
};
