#include "game/frontend/profiles/PlayerList.h"

#include "engine/system/KLog.h"
#include "framework/properties/BufferFile.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "game/frontend/profiles/PlayerNames.h"
#include "game/frontend/profiles/SaveFileFields.h"
#include "platform/system/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>

namespace {

// One encoded surrogate unit (ED A0..BF 80..BF) at `bytes`; 0 when there is none.
uint32_t encodedSurrogate(const uint8_t* bytes, size_t available)
{
    if (available < 3 || bytes[0] != 0xED || (bytes[1] & 0xE0) != 0xA0 || (bytes[2] & 0xC0) != 0x80)
        return 0;
    return 0xD000u | ((bytes[1] & 0x3Fu) << 6) | (bytes[2] & 0x3Fu);
}

// The next character and its length in bytes; 0 when the bytes are no
// character.
size_t decodeCharacter(const uint8_t* bytes, size_t available, char32_t& character)
{
    const platform::Utf8::Step step = platform::Utf8::decode(bytes, available);
    if (step.valid) {
        character = step.value;
        return step.length;
    }
    const uint32_t high = encodedSurrogate(bytes, available);
    const uint32_t low = high ? encodedSurrogate(bytes + 3, available - 3) : 0;
    if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
        return 0;
    character = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    return 6;
}

} // namespace

bool PlayerList::ReadName(Vela::Buffer& buffer, std::wstring& name)
{
    const int32_t start = buffer.GetReadPosition();
    const size_t first = static_cast<size_t>(start + 7) / 8;
    const size_t size = buffer.GetDataSize();
    if (start < 0 || first + 2 > size)
        return false;
    buffer.SetReadPosition(static_cast<int32_t>(first * 8));
    const size_t count = SaveFileFields::ReadUInt16(buffer);
    const uint8_t* data = buffer.GetData();
    size_t at = first + 2;
    std::wstring text;
    size_t units = 0;
    // A count beyond any name's length is refused before its bytes are read.
    while (units < count && units <= PlayerNames::kMaxStoredUnits) {
        char32_t character = 0;
        const size_t length = decodeCharacter(data + at, size - at, character);
        if (length == 0)
            break;
        text.push_back(static_cast<wchar_t>(character));
        units += character > 0xFFFF ? 2 : 1;
        at += length;
    }
    if (units != count || !PlayerNames::IsAcceptableName(text)) {
        buffer.SetReadPosition(start);
        return false;
    }
    buffer.SetReadPosition(static_cast<int32_t>(at * 8));
    name = std::move(text);
    return true;
}

PlayerList::Status PlayerList::Read(const std::wstring& path, std::vector<std::wstring>& names)
{
    names.clear();
    if (path.empty() || !Vela::FileExists(path))
        return Status::kMissing;
    // A folder (or a device) in the list's place holds no names; like a
    // garbled list it moves aside, where reading it would fail at every start.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), failure)) {
        logMessage("PlayerList: \"%s\" is not a file.", Vela::ConvertToString(path).c_str());
        return Status::kDamaged;
    }
    Vela::Buffer buffer;
    if (!Vela::ReadBufferFromFile(path, buffer, true))
        return Status::kUnreadable;
    while (!buffer.AtEnd()) {
        std::wstring name;
        // A cut-off or garbled name is no player: its prefix, or the bytes
        // after a flipped count, would be taken for one.
        if (!ReadName(buffer, name)) {
            logMessage("PlayerList: \"%s\" holds something that is no player name after %zu names.",
                       Vela::ConvertToString(path).c_str(), names.size());
            return Status::kDamaged;
        }
        names.push_back(std::move(name));
    }
    return Status::kRead;
}

bool PlayerList::Write(const std::wstring& path, const std::vector<std::wstring>& names)
{
    Vela::Buffer buffer;
    for (const std::wstring& name : names)
        buffer.WriteString(name);
    return !path.empty() && Vela::WriteBufferToFile(path, buffer);
}

bool PlayerList::Contains(const std::vector<std::wstring>& names, const std::wstring& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void PlayerList::AddMissing(std::vector<std::wstring>& names, std::vector<std::wstring> players)
{
    std::sort(players.begin(), players.end());
    for (const std::wstring& name : players)
        if (!Contains(names, name))
            names.push_back(name);
}
