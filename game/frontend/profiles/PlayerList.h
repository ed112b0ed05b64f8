#pragma once

#include <string>
#include <vector>

// The list of player names, "users.dat": no header, one Buffer string per
// name (a 16-bit count of UTF-16 units, then the text as UTF-8), in the order
// the players were added.
class PlayerList {
public:
    enum class Status { kRead, kMissing, kUnreadable };
    static constexpr size_t kMaxPlayers = 8;

    // Reads the names of the file into `names` (emptied first). A missing
    // file is an empty list; an unreadable one leaves `names` empty. A file
    // that ends inside a name gives the names before it.
    static Status Read(const std::wstring& path, std::vector<std::wstring>& names);
    // Replaces the file as a whole with these names; false when it was not
    // written (the old file then stays as it was).
    static bool Write(const std::wstring& path, const std::vector<std::wstring>& names);
    // True when a name equals `name` unit for unit (case counts).
    static bool Contains(const std::vector<std::wstring>& names, const std::wstring& name);
};
