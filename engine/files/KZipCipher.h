#pragma once

#include <cstddef>
#include <cstdint>

// Traditional zip entry encryption (the only kind the content archive uses).
// Distribution builds of minizip leave it out, so entries are read and
// written raw and pass through here. It obfuscates; it protects nothing.
class KZipCipher {
public:
    static constexpr size_t kHeaderSize = 12;

    explicit KZipCipher(const char* password);

    // Decrypts the 12-byte header that starts an entry's data; true when
    // its last byte matches checkByte (the high byte of the entry's CRC, or
    // of its MS-DOS time when the sizes follow the data), which a wrong
    // password fails 255 times in 256.
    bool openHeader(uint8_t* header, uint8_t checkByte);
    void decrypt(uint8_t* data, size_t size);

    // Writes an entry's encrypted header for an entry with this CRC.
    void makeHeader(uint8_t* header, uint32_t crc);
    void encrypt(uint8_t* data, size_t size);

private:
    const char* password;
    unsigned long keys[3];
    unsigned long crcTable[256];
};
