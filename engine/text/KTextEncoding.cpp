/*
 * Reads and writes single characters of text in several encodings. decodeCharacter and
 * encodeCharacter choose by encoding and pass UTF-8 decoding and the UTF-16 variants to the
 * helpers above them. position counts units of the encoding (bytes, 16-bit or 32-bit words) and is
 * moved past what was handled, so repeated calls walk a string. No length is passed: forward
 * reading relies on a terminating 0, which comes back as code 0, and backward reading returns 0 at
 * position 0.
 */
#include "engine/text/KTextEncoding.h"

#include <cstring>

namespace {

// 16-bit and 32-bit units are read and written through memcpy: strings handed
// in as bytes need not be aligned.
uint16_t unit16(const void* text, int32_t index, bool swapped)
{
    uint16_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(text) + index * 2, 2);
    // Swapping exchanges the two bytes: 0x4100 becomes 0x0041.
    return swapped ? static_cast<uint16_t>(value << 8 | value >> 8) : value;
}

void putUnit16(void* buffer, int32_t index, uint32_t value, bool swapped)
{
    uint16_t unit = static_cast<uint16_t>(value);
    if (swapped)
        unit = static_cast<uint16_t>(unit << 8 | unit >> 8);
    std::memcpy(static_cast<uint8_t*>(buffer) + index * 2, &unit, 2);
}

bool isHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

uint32_t combineSurrogates(uint32_t high, uint32_t low)
{
    // Each half carries 10 bits: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10 | 0x200) = 0x1F600.
    return 0x10000 + ((high - 0xD800) << 10 | (low - 0xDC00));
}

// The lead byte gives the number of trailing bytes and the top bits, and each trailing byte adds 6
// bits: E2 82 AC gives 0x02, 0x82, then 0x20AC.
uint32_t decodeUtf8(const uint8_t* bytes, int32_t& position)
{
    uint32_t lead = bytes[position];
    int32_t trail;
    uint32_t code;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
        trail = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        trail = 3;
        code = lead & 0x07;
    } else {
        // A byte that cannot start a sequence (0x80 to 0xBF, 0xF8 and above) is returned as its
        // own value, one byte at a time, so that the walk goes on.
        ++position;
        return lead;
    }
    for (int32_t i = 1; i <= trail; ++i) {
        uint32_t next = bytes[position + i];
        if (next == 0) {
            // The string ends inside the character: stop on its terminator.
            position += i;
            return 0;
        }
        code = code << 6 | (next & 0x3F);
    }
    position += trail + 1;
    return code;
}

// Going forward, a surrogate pair is joined in each variant; going backward, only when
// pairsBackward is set, otherwise each step returns one unit. An unpaired surrogate is returned as
// it is.
uint32_t decodeUtf16(const void* text, int32_t& position, bool forward, bool pairsBackward, bool swapped)
{
    if (forward) {
        uint32_t unit = unit16(text, position, swapped);
        ++position;
        if (isHighSurrogate(unit)) {
            // Reading one unit ahead stays inside the string, because a high surrogate is followed
            // at least by the terminator. position moves past this unit only when it completes the
            // pair.
            uint32_t low = unit16(text, position, swapped);
            if (isLowSurrogate(low)) {
                ++position;
                return combineSurrogates(unit, low);
            }
        }
        return unit;
    }
    if (position <= 0)
        return 0;
    uint32_t unit = unit16(text, --position, swapped);
    if (pairsBackward && isLowSurrogate(unit) && position > 0) {
        uint32_t high = unit16(text, position - 1, swapped);
        if (isHighSurrogate(high)) {
            --position;
            return combineSurrogates(high, unit);
        }
    }
    return unit;
}

void encodeUtf16(void* buffer, int32_t& position, uint32_t code, bool swapped)
{
    if (code < 0x10000) {
        putUnit16(buffer, position++, code, swapped);
    } else if (code <= 0x10FFFF) {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200
        // give 0xDE00.
        code -= 0x10000;
        putUnit16(buffer, position++, 0xD800 + (code >> 10), swapped);
        putUnit16(buffer, position++, 0xDC00 + (code & 0x3FF), swapped);
    } else {
        putUnit16(buffer, position++, '?', swapped);
    }
}

} // namespace

uint32_t decodeCharacter(int32_t encoding, const void* text, int32_t& position, bool forward)
{
    const auto* bytes = static_cast<const uint8_t*>(text);
    switch (encoding) {
    case K_ENC_LATIN1:
        // Reading the terminator also moves position, so after the final 0 it stands one past the
        // end.
        if (forward)
            return bytes[position++];
        return position > 0 ? bytes[--position] : 0;
    case K_ENC_UTF8:
        if (forward)
            return decodeUtf8(bytes, position);
        if (position <= 0)
            return 0;
        --position;
        // A lead byte is at most three continuation bytes back.
        for (int32_t steps = 0; steps < 3 && position > 0 && bytes[position] >= 0x80 && bytes[position] <= 0xBF; ++steps)
            --position;
        {
            // Decoding advances a copy, so position stays on the first byte of the character and
            // the next backward step starts before it.
            int32_t lead = position;
            uint32_t code = decodeUtf8(bytes, lead);
            return code;
        }
    case K_ENC_UTF16:
        return decodeUtf16(text, position, forward, false, false);
    case K_ENC_UTF16_PAIRS:
        return decodeUtf16(text, position, forward, true, false);
    case K_ENC_UTF16_SWAPPED:
        return decodeUtf16(text, position, forward, true, true);
    case K_ENC_UTF32: {
        uint32_t unit;
        // Backward steps move before the read and forward steps after it, so both directions
        // return the unit between the old and the new position.
        if (!forward) {
            if (position <= 0)
                return 0;
            --position;
        }
        std::memcpy(&unit, bytes + position * 4, 4);
        if (forward)
            ++position;
        return unit;
    }
    default:
        // An unknown encoding returns its own number and leaves position alone, so a loop that
        // waits for 0 must check the encoding first.
        return static_cast<uint32_t>(encoding);
    }
}

// Writes no terminator and checks no size: the buffer needs room for up to four bytes in UTF-8 or
// two units in UTF-16. Except in UTF-32, a code that the encoding cannot hold becomes '?'. An
// unknown encoding writes nothing.
void encodeCharacter(int32_t encoding, void* buffer, int32_t& position, uint32_t code)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    switch (encoding) {
    case K_ENC_LATIN1:
        bytes[position++] = code < 256 ? static_cast<uint8_t>(code) : '?';
        break;
    case K_ENC_UTF8:
        if (code < 0x80) {
            bytes[position++] = static_cast<uint8_t>(code);
        } else if (code < 0x800) {
            // U+00E9 becomes C3 A9: the upper bits go into the lead byte, the lower six into the
            // trailing one. The longer forms below continue the pattern.
            bytes[position++] = static_cast<uint8_t>(0xC0 | code >> 6);
            bytes[position++] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[position++] = static_cast<uint8_t>(0xE0 | code >> 12);
            bytes[position++] = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
            bytes[position++] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        } else if (code <= 0x10FFFF) {
            bytes[position++] = static_cast<uint8_t>(0xF0 | code >> 18);
            bytes[position++] = static_cast<uint8_t>(0x80 | (code >> 12 & 0x3F));
            bytes[position++] = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
            bytes[position++] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        } else {
            bytes[position++] = '?';
        }
        break;
    case K_ENC_UTF16:
    case K_ENC_UTF16_PAIRS:
        encodeUtf16(buffer, position, code, false);
        break;
    case K_ENC_UTF16_SWAPPED:
        encodeUtf16(buffer, position, code, true);
        break;
    case K_ENC_UTF32:
        // The code is stored unchanged, even above 0x10FFFF.
        std::memcpy(bytes + position * 4, &code, 4);
        ++position;
        break;
    default:
        break;
    }
}
