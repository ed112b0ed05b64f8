#include "framework/properties/Buffer.h"

#include "framework/util/StringUtils.h"
#include "platform/system/Utf8.h"

#include <algorithm>

namespace Vela {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// One UTF-16 unit written as an encoded surrogate (ED A0..BF 80..BF), the
// form older files used for characters above U+FFFF.
bool decodeSurrogateUnit(const uint8_t* p, size_t available, uint32_t& unit)
{
    if (available < 3 || p[0] != 0xED || (p[1] & 0xE0) != 0xA0 || (p[2] & 0xC0) != 0x80)
        return false;
    unit = 0xD000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return true;
}

size_t utf16Units(wchar_t c)
{
    return static_cast<uint32_t>(c) >= 0x10000 ? 2 : 1;
}

} // namespace

int EncodeUtf8(uint32_t value, uint8_t* out)
{
    // Older files hold lone surrogate units in their three-byte form, which
    // ReadString pairs up again; nothing else ill-formed is ever written.
    if (value >= 0xD800 && value <= 0xDFFF) {
        out[0] = 0xED;
        out[1] = static_cast<uint8_t>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (value & 0x3F));
        return 3;
    }
    char bytes[platform::Utf8::kMaxLength];
    size_t length = platform::Utf8::encode(value, bytes);
    if (length == 0)
        length = platform::Utf8::encode(platform::Utf8::kReplacement, bytes);
    // Never more than the encoder's longest form; said so the optimiser,
    // which cannot see into the encoder, knows the copy stays in `out`.
    length = std::min(length, sizeof bytes);
    std::copy(bytes, bytes + length, out);
    return static_cast<int>(length);
}

void Buffer::Clear()
{
    data.clear();
    bitLength = 0;
    readPosition = 0;
    writePosition = 0;
}

void Buffer::SetData(const uint8_t* bytes, size_t n)
{
    if (n > static_cast<size_t>(kMaxBytes))
        n = static_cast<size_t>(kMaxBytes);
    data.clear();
    data.reserve(n);
    data.insert(data.end(), bytes, bytes + n);
    bitLength = static_cast<int32_t>(n * 8);
}

uint8_t Buffer::ReadByte()
{
    int32_t p = readPosition;
    size_t k = (static_cast<size_t>(p) + 7) / 8;
    if (p < 0 || k >= data.size())
        return 0;
    size_t index = static_cast<size_t>(p) / 8;
    int s = p % 8;
    uint8_t result = s == 0 ? data[index]
                            : static_cast<uint8_t>((data[index] >> s) | (data[index + 1] << (8 - s)));
    readPosition += 8;
    return result;
}

void Buffer::ReadBytes(uint8_t* destination, size_t n)
{
    for (size_t i = 0; i < n; i++)
        destination[i] = ReadByte();
}

void Buffer::WriteByte(uint32_t value)
{
    if (writePosition > INT32_MAX - 8)
        return;
    uint8_t byte = static_cast<uint8_t>(value);
    int s = writePosition % 8;
    if (s == 0 || data.empty()) {
        data.push_back(byte);
    } else {
        data.back() = static_cast<uint8_t>(data.back() | (byte << s));
        data.push_back(static_cast<uint8_t>(byte >> (8 - s)));
    }
    writePosition += 8;
    if (bitLength < writePosition)
        bitLength = writePosition;
}

void Buffer::WriteBytes(const uint8_t* source, size_t n)
{
    for (size_t i = 0; i < n; i++)
        WriteByte(source[i]);
}

void Buffer::WriteString(const std::wstring& text)
{
    if (writePosition % 8 != 0)
        writePosition += 8 - writePosition % 8;

    size_t units = 0;
    size_t characters = 0;
    while (characters < text.size() && units + utf16Units(text[characters]) <= kMaxStringUnits)
        units += utf16Units(text[characters++]);

    WriteByte(static_cast<uint32_t>(units & 0xFF));
    WriteByte(static_cast<uint32_t>(units >> 8));
    for (size_t i = 0; i < characters; i++) {
        uint8_t bytes[4];
        WriteBytes(bytes, static_cast<size_t>(EncodeUtf8(static_cast<uint32_t>(text[i]), bytes)));
    }
}

std::wstring Buffer::ReadString()
{
    if (readPosition % 8 != 0)
        readPosition += 8 - readPosition % 8;

    uint32_t countLow = ReadByte();
    uint32_t countHigh = ReadByte();
    size_t count = countLow | (countHigh << 8);

    std::wstring text;
    if (readPosition < 0 || readPosition >= bitLength)
        return text;
    size_t start = static_cast<size_t>(readPosition) / 8;
    size_t end = std::min(data.size(), static_cast<size_t>(bitLength) / 8);
    const uint8_t* p = data.data() + start;
    const uint8_t* const last = data.data() + end;

    size_t units = 0;
    while (units < count && p < last) {
        size_t available = static_cast<size_t>(last - p);
        const uint8_t* cursor = p;
        wchar_t character = 0;
        uint32_t high = 0;
        uint32_t low = 0;
        if (DecodeUtf8(cursor, available, character) > 0) {
            p = cursor;
        } else if (decodeSurrogateUnit(p, available, high)) {
            // Old files split characters above U+FFFF into two encoded
            // surrogates; a matching pair is one character.
            if (high < 0xDC00 && decodeSurrogateUnit(p + 3, available - 3, low) && low >= 0xDC00) {
                character = static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
                p += 6;
            } else {
                character = kReplacement;
                p += 3;
            }
        } else {
            // The codec's replacement: the broken lead byte and the continuation
            // bytes behind it are one character, which keeps the count in step.
            character = kReplacement;
            p += platform::Utf8::decode(p, available).length;
        }
        text.push_back(character);
        units += utf16Units(character);
    }
    readPosition += static_cast<int32_t>((p - (data.data() + start)) * 8);
    return text;
}

} // namespace Vela
