#pragma once

#include "framework/properties/Buffer.h"

#include <array>
#include <cstdint>
#include <string>

// One line of the high-score table: 172 bytes in "scores.dat".
struct ScoreEntry {
    static constexpr size_t kBytes = 172;
    // The name field holds 16 UTF-16 units with a closing NUL.
    static constexpr size_t kNameUnits = 15;
    static constexpr size_t kReservedBytes = 128;

    std::wstring name;
    int32_t score = 0;
    int32_t level = 0; // the level shown with a built-in entry; players keep the one they replaced
    bool builtIn = false;
    std::array<uint8_t, kReservedBytes> reserved{};

    // Reads kBytes; the name ends at its first NUL, and a broken surrogate
    // reads as U+FFFD.
    void Read(Vela::Buffer& buffer);
    // Appends kBytes; a name longer than kNameUnits UTF-16 units is cut at
    // the last whole character that fits.
    void Write(Vela::Buffer& buffer) const;

    bool operator==(const ScoreEntry&) const = default;
};
