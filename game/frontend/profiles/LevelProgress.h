#pragma once

#include "framework/properties/Buffer.h"

#include <cstdint>

// One level's best result in one game mode: 28 bytes in the profile file.
struct LevelProgress {
    static constexpr size_t kBytes = 28;
    enum State : int32_t { kNotWon = 0, kWon = 1, kExpert = 2 };

    int32_t state = kNotWon;
    int32_t score = 0;
    int32_t resourcesLeft = 0;     // the five stocks summed at the level's end
    int32_t buildingsFinished = 0;
    int32_t artefactsFound = 0;
    int32_t playTime = 0;          // ms of the level clock
    uint8_t reserved = 0;          // kept as read; nothing sets it

    void Reset() { *this = LevelProgress(); }
    // True when this result should replace `old`: a higher state, or the same
    // state with a higher score.
    bool IsBetterThan(const LevelProgress& old) const;

    void Read(Vela::Buffer& buffer);
    void Write(Vela::Buffer& buffer) const;

    bool operator==(const LevelProgress&) const = default;
};
