/*
 * Gathers which objectives the levels of each episode meet and reports those left out. The
 * constructor reads the break schedule, AddLevel records houses, finds and breaks under the
 * episode, and Report adds the power-ups from the kind table. Report sees only the levels added so
 * far, so it belongs after the last AddLevel.
 */
#include "tools/contentcheck/EpisodeObjectivesCheck.h"

#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/levels/LevelTask.h"
#include "tools/contentcheck/FaultList.h"
#include "tools/contentcheck/KindTable.h"

#include <pugixml.hpp>

namespace {

// These texts serve both as the entries of the met sets and as the end of the fault line.
constexpr const char* kUpgrade = "house to build up";
constexpr const char* kFind = "find";
constexpr const char* kBreak = "building that breaks during the level";
constexpr const char* kPowerUp = "power-up to fetch";

// The tag the game's own task for building up houses counts.
constexpr const char* kUpgradeTag = "township";

// The levels whose schedule names a building to break.
std::set<int> LevelsWithBreaks()
{
    pugi::xml_document schedule;
    std::set<int> levels;
    if (!schedule.load_file("res/xml/broken.xml"))
        return levels; // the story checks report the file
    // A level listed without a "b" child has nothing to break and is left out.
    for (pugi::xml_node level : schedule.child("broken").children("level"))
        if (level.child("b"))
            levels.insert(level.attribute("index").as_int());
    return levels;
}

// Whether a task's tag is carried by a find placed on the level.
bool CountsAFind(const LevelDescription& level, const std::string& tag)
{
    // The template decides whether the item is a find; the tag comes from the placed item and
    // falls back to the template's when the item has none. Items whose template is not found are
    // passed over.
    for (const counted::ptr<ItemTemplate>& item : level.items)
        if (counted::ptr<ItemTemplate> record = level.GetTemplate(item->name); record.IsValid()
            && record->GetAttribute("type") == "artefakt"
            && (item->GetAttribute("tag").empty() ? record->GetAttribute("tag") : item->GetAttribute("tag")) == tag)
            return true;
    return false;
}

} // namespace

EpisodeObjectivesCheck::EpisodeObjectivesCheck() : levelsWithBreaks(LevelsWithBreaks()) {}

int EpisodeObjectivesCheck::EpisodeOf(int number)
{
    // Levels 1 to 10 give episode 1, 11 gives (11 - 1) / 10 + 1 = 2 and 40 gives 4; 0 and 41 give
    // 0, no episode.
    return number >= 1 && number <= kEpisodes * kEpisodeLength ? (number - 1) / kEpisodeLength + 1 : 0;
}

void EpisodeObjectivesCheck::Meet(int episode, const char* objective)
{
    met[episode].insert(objective);
}

void EpisodeObjectivesCheck::AddLevel(const std::string& levelName, int number, const LevelDescription& level)
{
    const int episode = EpisodeOf(number);
    if (!episode)
        return;
    // The kind table lists levels by name, so Report needs this to get from a name to an episode.
    episodeOfLevel[levelName] = episode;
    // Creates the entry even when nothing is met, so that an episode whose levels ask for none of
    // the objectives is still reported.
    met[episode];
    for (const counted::ptr<LevelTask>& task : level.tasks) {
        if (task->tag == kUpgradeTag)
            Meet(episode, kUpgrade);
        if (CountsAFind(level, task->tag))
            Meet(episode, kFind);
    }
    if (levelsWithBreaks.count(number))
        Meet(episode, kBreak);
}

void EpisodeObjectivesCheck::Report(const KindTable& kinds, FaultList& faults) const
{
    // Works on a copy, so the power-ups found here do not alter what AddLevel gathered.
    std::map<int, std::set<std::string>> all = met;
    for (const KindTable::Kind& kind : KindTable::Wanted())
        if (kind.first == "bonus")
            for (const std::string& levelName : kinds.LevelsOf(kind))
                if (auto episode = episodeOfLevel.find(levelName); episode != episodeOfLevel.end())
                    all[episode->second].insert(kPowerUp);
    // Episodes without levels have no entry and bring no fault. Episode 2 is described as levels
    // (2 - 1) * 10 + 1 = 11 to 20.
    for (const auto& [episode, objectives] : all)
        for (const char* wanted : { kUpgrade, kFind, kBreak, kPowerUp })
            if (!objectives.count(wanted))
                faults.Add("res/xml/levels", "episode " + std::to_string(episode) + " (levels "
                                                 + std::to_string((episode - 1) * kEpisodeLength + 1) + " to "
                                                 + std::to_string(episode * kEpisodeLength) + ") asks for no "
                                                 + wanted);
}
