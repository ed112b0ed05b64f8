#pragma once

#include <string>

// A save file the game cannot use is neither deleted nor written over: it
// moves aside, beside itself, under a name no save file has ("<file>.damaged",
// then "<file>.damaged2" and on), so the player's data stays on the disk and
// a fresh file can take its place.
class DamagedFile {
public:
    // The path it now has; empty when it could not be moved (it then stays
    // where it is).
    static std::wstring KeepAside(const std::wstring& path);
    // What the player is told: why the file could not be used, where it is
    // kept, and that play is saved again.
    static std::wstring KeptAsideText(const std::wstring& reason, const std::wstring& keptAs);
};
