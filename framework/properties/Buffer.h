#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vela {

// A growable byte container read and written at bit positions. Bit p is bit
// (p mod 8) of byte p / 8; a byte at a position that is not a multiple of 8
// straddles two bytes. Writing always appends at the end of the data; reading
// never goes past the bytes present (a missing byte reads as 0).
//
// Strings are stored as a 16-bit little-endian count of UTF-16 units followed
// by the text as UTF-8, starting on a byte boundary.
class Buffer {
public:
    // Positions are signed 32-bit bit counts, so a buffer holds at most this many bytes.
    static constexpr int32_t kMaxBytes = INT32_MAX / 8;
    // Longest string a Buffer string's count can describe, in UTF-16 units.
    static constexpr size_t kMaxStringUnits = 0xFFFF;

    Buffer() = default;
    virtual ~Buffer() = default;

    void Clear();
    // Replaces the bytes with a copy (at most kMaxBytes); the positions stay.
    void SetData(const uint8_t* bytes, size_t n);
    void SeekFront() { readPosition = 0; }
    // Bit positions. Reads take their bits from wherever the read position
    // points; writes still append to the last byte of the data.
    void SetReadPosition(int32_t bit) { readPosition = bit < 0 ? 0 : bit; }
    void SetWritePosition(int32_t bit) { writePosition = bit < 0 ? 0 : bit; }
    bool AtEnd() const { return readPosition >= bitLength; }

    uint8_t ReadByte();
    void ReadBytes(uint8_t* destination, size_t n);
    // The next Buffer string. Characters above U+FFFF come back whole whether
    // they were stored as one four-byte sequence or as two encoded surrogate
    // units; a malformed sequence reads as U+FFFD and reading goes on after it,
    // so the fields that follow stay in step.
    std::wstring ReadString();

    void WriteByte(uint32_t value);
    void WriteBytes(const uint8_t* source, size_t n);
    // Appends a Buffer string. A character above U+FFFF counts two units and is
    // written as one four-byte UTF-8 sequence; text beyond kMaxStringUnits
    // units is cut off at a character boundary.
    void WriteString(const std::wstring& text);

    const uint8_t* GetData() const { return data.data(); }
    // Bytes holding the valid bits: (bit length + 7) / 8.
    size_t GetDataSize() const { return (static_cast<size_t>(bitLength) + 7) / 8; }
    int32_t GetBitLength() const { return bitLength; }
    int32_t GetReadPosition() const { return readPosition; }
    int32_t GetWritePosition() const { return writePosition; }

private:
    std::vector<uint8_t> data;
    int32_t bitLength = 0;
    int32_t readPosition = 0;
    int32_t writePosition = 0;
};

// Encodes one character as UTF-8 into out (room for 4 bytes) and returns the
// length. A surrogate code unit is encoded by itself as three bytes, as
// Buffer strings of older files hold them; a value above U+10FFFF is written
// as U+FFFD.
int EncodeUtf8(uint32_t character, uint8_t* out);

} // namespace Vela
