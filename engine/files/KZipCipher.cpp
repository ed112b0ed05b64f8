/*
 * Runs entry data through minizip's crypt.h macros, whose three keys change with every byte. Each
 * entry therefore starts with its header, openHeader for reading or makeHeader for writing, and
 * its data must follow in order.
 */
#include "engine/files/KZipCipher.h"

#include <zlib.h>

#include <cstdlib>
#include <ctime>

#define INCLUDECRYPTINGCODE_IFCRYPTALLOWED
#include <minizip/crypt.h>

// Only the pointer is kept, and every header derives the keys from it again, so the password
// string must outlive this object.
KZipCipher::KZipCipher(const char* password) : password(password)
{
    // crypt.h walks a table of unsigned long; zlib's entries are narrower.
    const z_crc_t* table = get_crc_table();
    for (int i = 0; i < 256; i++)
        crcTable[i] = table[i];
    init_keys(password, keys, crcTable);
}

bool KZipCipher::openHeader(uint8_t* header, uint8_t checkByte)
{
    init_keys(password, keys, crcTable);
    decrypt(header, kHeaderSize);
    return header[kHeaderSize - 1] == checkByte;
}

void KZipCipher::decrypt(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; i++) {
        // zdecode also feeds the decoded byte into the keys, so skipping or repeating a byte
        // garbles everything after it.
        int c = data[i];
        zdecode(keys, crcTable, c);
        data[i] = static_cast<uint8_t>(c);
    }
}

void KZipCipher::makeHeader(uint8_t* header, uint32_t crc)
{
    crypthead(password, header, static_cast<int>(kHeaderSize), keys, crcTable, crc);
}

void KZipCipher::encrypt(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; i++) {
        int t;
        data[i] = static_cast<uint8_t>(zencode(keys, crcTable, data[i], t));
    }
}
