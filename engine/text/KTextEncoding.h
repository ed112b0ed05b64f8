#pragma once

#include <cstdint>

// Text encodings of the text faces. Positions into a string count units of
// the encoding (bytes, 16-bit or 32-bit units), not bytes.
enum : int32_t {
    K_ENC_LATIN1 = 0,       // one byte per character
    K_ENC_UTF8 = 1,
    K_ENC_UTF16 = 2,        // machine order; stepping back returns single units
    K_ENC_UTF16_PAIRS = 3,  // machine order; stepping back recombines surrogate pairs
    K_ENC_UTF16_SWAPPED = 4,// as K_ENC_UTF16_PAIRS with both bytes of every unit swapped
    K_ENC_UTF32 = 5,
    K_ENC_DEFAULT = -1,     // the face's default encoding
};

constexpr uint32_t kByteOrderMark = 0xFEFF;       // never drawn or measured
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// True for the encodings 0 to 5.
inline bool isKnownTextEncoding(int32_t encoding)
{
    return encoding >= K_ENC_LATIN1 && encoding <= K_ENC_UTF32;
}

// Forward: reads the character at position and advances past it. Backward:
// steps back over the character that ends at position and returns it (0 at
// the start of the string). An unknown encoding returns its own number and
// leaves the position alone.
uint32_t decodeCharacter(int32_t encoding, const void* text, int32_t& position, bool forward);

// Appends code in the encoding at position (at most 4 units) and advances the
// position by the units written. What an encoding cannot hold becomes '?'.
void encodeCharacter(int32_t encoding, void* buffer, int32_t& position, uint32_t code);
