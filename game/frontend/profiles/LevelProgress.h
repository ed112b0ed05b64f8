#pragma once

#include "framework/properties/Buffer.h"
#include "game/board/board/BoardHost.h"

#include <cstdint>

// One level's best result in one game mode: 28 bytes in the profile file,
// the board's result fields and a byte the game keeps as read.
struct LevelProgress : LevelResultFields {
    static constexpr size_t kBytes = 28;
    enum State : int32_t { kNotWon = 0, kWon = 1, kExpert = 2 };

    uint8_t reserved = 0;          // kept as read; nothing sets it

    void Reset() { *this = LevelProgress(); }
    // The entry to keep once this result is in over `old`: the best score,
    // with the lines that made it, and the highest state ever reached. A
    // replay may win at a lower state with a higher score, and neither the
    // expert mark nor that score may be lost.
    LevelProgress KeptOver(const LevelProgress& old) const;

    void Read(Vela::Buffer& buffer);
    void Write(Vela::Buffer& buffer) const;

    bool operator==(const LevelProgress&) const = default;
};
