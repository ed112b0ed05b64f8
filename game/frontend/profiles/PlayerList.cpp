#include "game/frontend/profiles/PlayerList.h"

#include "framework/properties/Buffer.h"
#include "framework/properties/BufferFile.h"
#include "framework/util/FileUtils.h"

#include <algorithm>
#include <utility>

PlayerList::Status PlayerList::Read(const std::wstring& path, std::vector<std::wstring>& names)
{
    names.clear();
    if (path.empty() || !Vela::FileExists(path))
        return Status::kMissing;
    Vela::Buffer buffer;
    if (!Vela::ReadBufferFromFile(path, buffer, true))
        return Status::kUnreadable;
    // A name cut off at the end of the file reads as empty: no player.
    while (!buffer.AtEnd()) {
        std::wstring name = buffer.ReadString();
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
