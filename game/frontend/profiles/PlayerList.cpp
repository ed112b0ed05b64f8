#include "game/frontend/profiles/PlayerList.h"

#include "framework/properties/Buffer.h"
#include "framework/properties/BufferFile.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "engine/system/KLog.h"
#include "game/frontend/profiles/SaveFileFields.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// True when the data ends with the first bytes of a UTF-8 sequence whose
// last bytes are missing.
bool EndsInsideUtf8Sequence(const Vela::Buffer& buffer)
{
    const size_t size = buffer.GetDataSize();
    const uint8_t* data = buffer.GetData();
    for (size_t back = 1; back <= 3 && back <= size; back++) {
        const uint8_t byte = data[size - back];
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: the lead is further back
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

// The next name, false when the data ends before the stored count of UTF-16
// units is met (also inside the count or inside a character's bytes).
bool ReadWholePlayerName(Vela::Buffer& buffer, std::wstring& name)
{
    const int32_t start = buffer.GetReadPosition();
    const size_t count = SaveFileFields::ReadUInt16(buffer);
    buffer.SetReadPosition(start);
    name = buffer.ReadString();
    size_t units = 0;
    for (wchar_t character : name)
        units += static_cast<uint32_t>(character) > 0xFFFF ? 2 : 1;
    const bool atEnd = static_cast<size_t>(buffer.GetReadPosition()) >= buffer.GetDataSize() * 8;
    return units == count && !(atEnd && count > 0 && EndsInsideUtf8Sequence(buffer));
}

} // namespace

PlayerList::Status PlayerList::Read(const std::wstring& path, std::vector<std::wstring>& names)
{
    names.clear();
    if (path.empty() || !Vela::FileExists(path))
        return Status::kMissing;
    Vela::Buffer buffer;
    if (!Vela::ReadBufferFromFile(path, buffer, true))
        return Status::kUnreadable;
    while (!buffer.AtEnd()) {
        std::wstring name;
        if (!ReadWholePlayerName(buffer, name)) {
            // A cut-off name is no player: its prefix would be taken for one.
            logMessage("PlayerList: \"%s\" ends inside a name; that incomplete entry is left out.",
                       Vela::ConvertToString(path).c_str());
            break;
        }
        if (!name.empty())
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
