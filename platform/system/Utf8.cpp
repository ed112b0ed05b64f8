/*
 * Converts between UTF-8 and code points, one sequence at a time. decode takes the length from the
 * lead byte, then checks and gathers the continuation bytes; whatever fails goes to invalid, which
 * decides how many bytes to skip. The whole-text functions loop over decode or encode: the strict
 * ones empty their output at the first failure, the replacing one carries on. While text is left
 * decode reports a length of at least 1, so those loops end.
 */
#include "platform/system/Utf8.h"

namespace platform {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// A bad sequence is replaced together with the continuation bytes behind its
// first byte.
Utf8::Step invalid(const unsigned char* bytes, size_t available)
{
    // The first byte is always consumed. E2 82 41 gives length 2, leaving 41 to be read as "A".
    size_t length = 1;
    while (length < available && isContinuation(bytes[length]))
        length++;
    return { 0, length, false };
}

} // namespace

Utf8::Step Utf8::decode(const unsigned char* bytes, size_t available)
{
    if (available == 0)
        return {};
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return { lead, 1, true };
    // The allowed range of the first continuation byte shuts out overlong
    // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    size_t extra = 0;
    char32_t value = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms of values below U+0080, so the range starts at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return invalid(bytes, available);
    }
    // The lead byte counts too: E2 82 has 2 bytes available and 2 extra wanted, so it is cut
    // short.
    if (available <= extra)
        return invalid(bytes, available);
    for (size_t k = 1; k <= extra; k++) {
        const unsigned char next = bytes[k];
        if (next < low || next > high)
            return invalid(bytes, available);
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
        // Only the first continuation byte has a narrowed range.
        low = 0x80;
        high = 0xBF;
    }
    return { value, extra + 1, true };
}

size_t Utf8::encode(char32_t value, char* out)
{
    if (!isScalar(value))
        return 0;
    if (value < 0x80) {
        out[0] = static_cast<char>(value);
        return 1;
    }
    if (value < 0x800) {
        // U+00E9 becomes C3 A9.
        out[0] = static_cast<char>(0xC0 | (value >> 6));
        out[1] = static_cast<char>(0x80 | (value & 0x3F));
        return 2;
    }
    if (value < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (value >> 12));
        out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (value & 0x3F));
        return 3;
    }
    // U+1F600 becomes F0 9F 98 80.
    out[0] = static_cast<char>(0xF0 | (value >> 18));
    out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (value & 0x3F));
    return 4;
}

bool Utf8::toScalars(std::string_view text, std::u32string& out)
{
    out.clear();
    // Each scalar takes at least one byte, so this is room enough.
    out.reserve(text.size());
    while (!text.empty()) {
        const Step step = decode(text);
        if (!step.valid) {
            out.clear();
            return false;
        }
        out.push_back(step.value);
        text.remove_prefix(step.length);
    }
    return true;
}

std::u32string Utf8::toScalarsReplacing(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Step step = decode(text);
        out.push_back(step.valid ? step.value : kReplacement);
        text.remove_prefix(step.length);
    }
    return out;
}

bool Utf8::fromScalars(std::u32string_view scalars, std::string& out)
{
    out.clear();
    out.reserve(scalars.size());
    char bytes[kMaxLength];
    for (char32_t value : scalars) {
        const size_t length = encode(value, bytes);
        // Zero can only mean a refused value, as U+0000 itself encodes to one byte.
        if (length == 0) {
            out.clear();
            return false;
        }
        out.append(bytes, length);
    }
    return true;
}

} // namespace platform
