#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The player's progress as the valley reads it: the current mode's counts
// now and at the last map visit, and what each level adds to the valley.
// The front end fills it from the profile and the achievements table; the
// values come from a user-writable file and may be anything.
struct ValleyProgress {
    using Pair = std::pair<std::string, std::string>; // place name, template name
    static constexpr int kEpisodes = 4;
    static constexpr int kMaxOpened = 43;

    int32_t totalScore = 0;
    // Expert levels per episode now and as stored at the last map visit.
    std::array<int32_t, kEpisodes> completed{};
    std::array<int32_t, kEpisodes> seenCompleted{};
    // Leading opened levels now (at most 43) and as stored at the last visit.
    int32_t openedNow = 0;
    int32_t openedAtLastVisit = 0;
    bool timedMode = true;
    // By level number; levels past the end have no pairs.
    std::vector<std::vector<Pair>> achievements;

    // Empty for a level outside the table.
    const std::vector<Pair>& ForLevel(int level) const
    {
        static const std::vector<Pair> none;
        if (level < 0 || static_cast<size_t>(level) >= achievements.size())
            return none;
        return achievements[static_cast<size_t>(level)];
    }
};
