/*
 * Turns an XML file into one list of name pairs per level and answers lookups by level number.
 * Load parses the document before it touches the lists, so a failure keeps the old pairs and a
 * success replaces them all. ForLevel hands out references into the lists, which the next
 * successful Load makes invalid.
 */
#include "game/frontend/levels/AchievementsTable.h"

#include "engine/system/KLog.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"
#include "game/board/levels/ContentNumberRules.h"

namespace {

int levelIndex(const pugi::xml_node& level)
{
    int index = 0;
    Vela::StringToInt(std::string_view(level.attribute("index").value()), index);
    return index;
}

} // namespace

bool AchievementsTable::Load(const char* path)
{
    pugi::xml_document document;
    if (!Vela::LoadXmlFile(document, path))
        return false;
    lists.assign(kLevels, {});
    for (pugi::xml_node level : document.child("root").child("levels").children("level")) {
        // Read on the loading thread, where no error box can show: a level
        // the content's rules refuse is left out, as the validator reports it.
        const std::vector<std::string> problems =
            ContentNumberRules::CheckAttributes(ContentNumberRules::Place::Achievements, level, "level");
        const int index = levelIndex(level);
        // This test must stay ahead of lists[index] below, which does no range check itself.
        if (!problems.empty()) {
            logMessage("AchievementsTable: %s: %s, skipped.", path, problems.front().c_str());
            continue;
        }
        // Pairs are appended, so two elements for the same level add up instead of the later one
        // replacing the earlier.
        for (pugi::xml_node pair : level.children("a")) {
            const std::string base = pair.attribute("base").value();
            const std::string replacement = pair.attribute("new").value();
            if (!base.empty() && !replacement.empty())
                lists[index].emplace_back(base, replacement);
        }
    }
    return true;
}

const std::vector<AchievementsTable::Pair>& AchievementsTable::ForLevel(int level) const
{
    // Static, so the reference returned for a number such as -1 or 44 outlives the call.
    static const std::vector<Pair> none;
    return level >= 0 && level < kLevels ? lists[level] : none;
}
