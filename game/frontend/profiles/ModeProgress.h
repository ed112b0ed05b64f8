#pragma once

#include "game/frontend/profiles/LevelProgress.h"

#include <array>
#include <cstdint>

// A player's progress in one game mode: 1264 bytes in the profile file.
// Levels are indexed by their number; entry 0 is unused, 1-40 are the four
// episodes of ten and 41-43 the bonus levels.
struct ModeProgress {
    static constexpr size_t kBytes = 1264;
    static constexpr int kLevels = 44;
    static constexpr int kEpisodes = 4;
    static constexpr int kLevelsPerEpisode = 10;
    static constexpr int kLastLevel = 43;

    int32_t reserved = 0;
    std::array<LevelProgress, kLevels> levels{};
    int32_t openedAtLastVisit = 0;                     // opened levels when the map was last shown
    std::array<int32_t, kEpisodes> expertAtLastVisit{}; // expert levels per episode then
    bool introComicsShown = false;
    bool valleyTutorialShown = false;
    std::array<bool, kEpisodes> episodeComicsShown{};  // index = episode - 1

    void Reset() { *this = ModeProgress(); }
    // The sum of the scores of the levels played (state not 0), summed wide
    // and clamped to 32 bits: the scores come from a file.
    int32_t TotalScore() const;
    void Read(Vela::Buffer& buffer);
    void Write(Vela::Buffer& buffer) const;

    bool operator==(const ModeProgress&) const = default;
};
