/*
 * Converts one table line between memory and its fixed-size record. Read collects UTF-16 units and
 * decodes them into the name, while Write encodes the name and pads it to the full field. Both go
 * through the same fields in the same order, so a change to one needs the matching change in the
 * other.
 */
#include "game/frontend/profiles/ScoreEntry.h"

#include "game/frontend/profiles/SaveFileFields.h"

#include <vector>

namespace {

// 16 units take 32 bytes, and 32 + 4 + 4 + 1 + 128 + 3 gives the 172 of kBytes.
constexpr size_t kNameFieldUnits = ScoreEntry::kNameUnits + 1;

std::wstring decodeUtf16(const std::vector<char16_t>& units)
{
    std::wstring text;
    for (size_t i = 0; i < units.size(); i++) {
        const char32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool nextLow = i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (high && nextLow) {
            // Units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, which needs a wchar_t wider
            // than 16 bits.
            text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            i++;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            text.push_back(L'\uFFFD');
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return text;
}

std::vector<char16_t> encodeUtf16(const std::wstring& text, size_t maxUnits)
{
    std::vector<char16_t> units;
    for (wchar_t c : text) {
        const uint32_t code = static_cast<uint32_t>(c);
        const size_t need = code > 0xFFFF ? 2 : 1;
        // Counting both halves first keeps a pair from being split: with 14 of 15 units used, a
        // two-unit character ends the text there.
        if (units.size() + need > maxUnits)
            break;
        if (code > 0xFFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

} // namespace

void ScoreEntry::Read(Vela::Buffer& buffer)
{
    std::vector<char16_t> units;
    bool ended = false;
    for (size_t i = 0; i < kNameFieldUnits; i++) {
        const char16_t unit = SaveFileFields::ReadUInt16(buffer);
        // The loop still reads all 16 units after the NUL, or the score would be taken from the
        // wrong bytes; the flag stays set so that leftovers behind the NUL are dropped.
        ended = ended || unit == 0;
        if (!ended)
            units.push_back(unit);
    }
    name = decodeUtf16(units);
    score = SaveFileFields::ReadInt32(buffer);
    level = SaveFileFields::ReadInt32(buffer);
    builtIn = SaveFileFields::ReadFlag(buffer);
    // Kept as read so that Write can put the same bytes back, unlike the last three, which are
    // written as zeros.
    buffer.ReadBytes(reserved.data(), reserved.size());
    SaveFileFields::Skip(buffer, 3);
}

void ScoreEntry::Write(Vela::Buffer& buffer) const
{
    std::vector<char16_t> units = encodeUtf16(name, kNameUnits);
    // At most 15 units come back from the encoder, so this only adds zeros and leaves at least one
    // as the closing NUL.
    units.resize(kNameFieldUnits, 0);
    for (char16_t unit : units)
        SaveFileFields::WriteUInt16(buffer, unit);
    SaveFileFields::WriteInt32(buffer, score);
    SaveFileFields::WriteInt32(buffer, level);
    SaveFileFields::WriteFlag(buffer, builtIn);
    buffer.WriteBytes(reserved.data(), reserved.size());
    SaveFileFields::WriteZeros(buffer, 3);
}
