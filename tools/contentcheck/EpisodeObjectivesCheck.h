#pragma once

#include <map>
#include <set>
#include <string>

class FaultList;
class KindTable;
class LevelDescription;

// Each episode of the campaign asks somewhere in its levels for all that
// the game can ask of a player: a house built up, a find, a building that
// breaks during the level (res/xml/broken.xml) and a power-up to fetch
// (placed there, or made there by a building or a generator). An episode
// without one of them leaves that part of the game out of its stretch; the
// bonus levels after the campaign are free of the rule.
class EpisodeObjectivesCheck {
public:
    static constexpr int kEpisodeLength = 10;
    static constexpr int kEpisodes = 4;

    // Reads the break schedule under the current folder.
    EpisodeObjectivesCheck();

    // Levels by file stem and campaign number (0: none, as the valley).
    void AddLevel(const std::string& levelName, int number, const LevelDescription& level);
    // One fault per episode with levels and an objective none of them has.
    void Report(const KindTable& kinds, FaultList& faults) const;

private:
    static int EpisodeOf(int number);
    void Meet(int episode, const char* objective);

    std::set<int> levelsWithBreaks;
    std::map<std::string, int> episodeOfLevel;
    std::map<int, std::set<std::string>> met;
};
