#pragma once

// The stretches of levels the automatic player's tests play one at a time,
// and the choice of levels to play while one is being tuned.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace k3test {

inline constexpr int kEpisodeLength = 10;

// A run of levels played in one test: an episode of the campaign or the
// bonus levels after it. Each runs on its own, so that a slow machine plays
// them side by side and no one test plays the whole game.
struct Stretch {
    const char* name;
    int first;
    int last;
    bool campaign;
    // Tuned for a person: the clock's share left falling steadily at a
    // person's pace, and a score earned by work rather than by idle seconds.
    // A stretch whose levels are not tuned yet is played and printed at
    // that pace, not judged.
    bool paced;
};

inline constexpr Stretch kStretches[] = {
    { "Episode1", 1, 10, true, true },  { "Episode2", 11, 20, true, true }, { "Episode3", 21, 30, true, true },
    { "Episode4", 31, 40, true, true }, { "Bonus", 41, 43, false, true },
};

inline void PrintTo(const Stretch& stretch, std::ostream* out)
{
    *out << stretch.name;
}

// K3_AUTOPLAY_LEVELS="10,27" plays only those levels (the table is printed,
// the whole-episode checks skipped): a level being tuned takes seconds to
// try, not the minutes of its episode. Empty when unset: every level.
inline std::set<int> ChosenLevels()
{
    std::set<int> chosen;
    const char* list = std::getenv("K3_AUTOPLAY_LEVELS");
    std::istringstream in(list ? list : "");
    for (std::string number; std::getline(in, number, ',');)
        chosen.insert(std::atoi(number.c_str()));
    return chosen;
}

// Minutes and seconds, "1:05".
inline std::string Seconds(uint32_t ms)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, ms / 1000 % 60);
    return text;
}

} // namespace k3test
