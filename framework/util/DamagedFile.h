#pragma once

#include <string>

namespace Vela {

// A per-user file the game cannot use (a save, the settings) is neither
// deleted nor written over: it moves aside, beside itself, under a name no
// such file has ("<file>.damaged", then "<file>.damaged2" and on), so the
// player's data stays on the disk and a fresh file can take its place.
class DamagedFile {
public:
    // The path it now has; empty when it could not be moved (it then stays
    // where it is, and its owner must not write over it).
    static std::wstring KeepAside(const std::wstring& path);
    // Whether some earlier copy of that file was kept aside and is still there.
    static bool HasKeptAside(const std::wstring& path);
    // What the player is told: why the file could not be used, where it is
    // kept, and that play is saved again.
    static std::wstring KeptAsideText(const std::wstring& reason, const std::wstring& keptAs);
};

} // namespace Vela
