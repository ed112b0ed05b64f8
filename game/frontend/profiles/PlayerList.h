#pragma once

#include "framework/properties/Buffer.h"

#include <string>
#include <vector>

// The list of player names, "users.dat": no header, one Buffer string per
// name (a 16-bit count of UTF-16 units, then the text as UTF-8), in the order
// the players were added.
class PlayerList {
public:
    enum class Status { kRead, kMissing, kUnreadable, kDamaged };
    static constexpr size_t kMaxPlayers = 8;

    // Reads the names of the file into `names` (emptied first). A missing
    // file is an empty list; an unreadable one leaves `names` empty. A file
    // holding something that is no name (see ReadName) is damaged: `names`
    // keeps the names before it. Something other than a file in its place
    // (a folder) is damaged too, with no names.
    static Status Read(const std::wstring& path, std::vector<std::wstring>& names);
    // Replaces the file as a whole with these names; false when it was not
    // written (the old file then stays as it was).
    static bool Write(const std::wstring& path, const std::vector<std::wstring>& names);
    // True when a name equals `name` unit for unit (case counts).
    static bool Contains(const std::vector<std::wstring>& names, const std::wstring& name);

    // The next stored name. False, the read position where it was, when the
    // data ends before the count of UTF-16 units is met, when the bytes are
    // not well-formed UTF-8 (a character above U+FFFF may also stand as the
    // two encoded surrogates older files hold), or when the text is no name
    // a profile may carry (PlayerNames::IsAcceptableName).
    static bool ReadName(Vela::Buffer& buffer, std::wstring& name);

    // Appends the players that are not in the list yet, in the order of
    // their names.
    static void AddMissing(std::vector<std::wstring>& names, std::vector<std::wstring> players);
};
