#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The program's one UTF-8 codec; every layer that reads or writes UTF-8 goes
// through it, so that all of them agree on what is text.
//
// A well-formed sequence is the shortest encoding of a Unicode scalar value.
// Ill-formed: overlong forms, encoded surrogates (U+D800 to U+DFFF), values
// above U+10FFFF, lead bytes 0xF5 to 0xFF, stray continuation bytes and
// sequences cut short. Where ill-formed text is replaced rather than refused,
// one U+FFFD stands for a bad lead byte together with the continuation bytes
// that follow it, so that one replacement takes the place of one character.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;
    static constexpr size_t kMaxLength = 4;

    struct Step {
        char32_t value = 0; // the scalar value; 0 when not valid
        size_t length = 0;  // bytes read, or the bytes one replacement stands for
        bool valid = false;
    };

    // The sequence at the start of `available` bytes (none gives length 0).
    static Step decode(const unsigned char* bytes, size_t available);
    static Step decode(std::string_view text) { return decode(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }

    // Writes the value's encoding to out (room for kMaxLength bytes) and
    // returns its length; 0, writing nothing, for a surrogate or a value
    // above U+10FFFF.
    static size_t encode(char32_t value, char* out);

    // Whole texts. Strict: false (and out emptied) at the first ill-formed
    // sequence or value. Replacing: never fails.
    static bool toScalars(std::string_view text, std::u32string& out);
    static std::u32string toScalarsReplacing(std::string_view text);
    static bool fromScalars(std::u32string_view scalars, std::string& out);

    static bool isScalar(char32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }
};

} // namespace platform
