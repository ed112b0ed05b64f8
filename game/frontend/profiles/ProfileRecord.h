#pragma once

#include "game/frontend/profiles/ModeProgress.h"

#include <array>
#include <cstdint>

// Everything a profile file keeps of one player: the mode flags and the
// progress of the four modes. 9156 bytes after the file's version byte.
class ProfileRecord {
public:
    static constexpr size_t kBytes = 9156;
    static constexpr size_t kReservedBytes = 4096;
    static constexpr int kModes = 4;
    // Mode blocks, in file order.
    enum Block { kNormal = 0, kRelaxed = 1, kHard = 2, kEasy = 3 };

    ProfileRecord() { Reset(); }

    // The normal mode, nothing won, nothing seen, the reserved area zero.
    void Reset();
    // The block of the current mode: no clock means relaxed, whatever the
    // other flags say; the hard flag wins over the easy one.
    int GetModeBlock() const;
    ModeProgress& CurrentMode() { return modes[GetModeBlock()]; }
    const ModeProgress& CurrentMode() const { return modes[GetModeBlock()]; }

    // Reads kBytes (missing bytes read as 0) / appends exactly kBytes.
    void Read(Vela::Buffer& buffer);
    void Write(Vela::Buffer& buffer) const;

    bool operator==(const ProfileRecord&) const = default;

    bool timed = true;
    bool hard = false;
    bool easy = false;
    std::array<ModeProgress, kModes> modes{};
    // Kept as read and written back; never interpreted.
    std::array<uint8_t, kReservedBytes> reserved{};
};
