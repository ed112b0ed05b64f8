#pragma once

#include "game/board/levels/LevelDescription.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vela {
class ResourceManager;
}

// Checks the game's level content the way the game reads it, collecting
// every fault as one line of text instead of stopping at the first: each
// level file of "res/xml/levels/" with the templates of its episode, the
// template file and "res/xml/tutorial.xml", and every id they use against
// the resource manifest and each string table. Paths are relative to the
// current folder (the content root). Item classes are checked against the
// makers registered in ItemMakerTable, so register them first.
class LevelContentCheck {
public:
    LevelContentCheck();
    ~LevelContentCheck();

    // Everything; true when no fault was found.
    bool Run();
    const std::vector<std::string>& Errors() const { return errors; }

    // The steps of Run.
    bool LoadReferences();
    void CheckTemplateFile();
    // Entry numbers that can never match a level ("07", "0", "44").
    void CheckTutorialFile();
    // name: a level file's name without ".xml", e.g. "level01".
    void CheckLevel(const std::string& name);

private:
    void Error(const std::string& where, const std::string& problem);
    void CheckImage(const std::string& where, const std::string& id);
    void CheckText(const std::string& where, const std::string& id);
    void CheckSettings(const std::string& where, const LevelDescription& level);
    void CheckBootsPace(const std::string& where, const LevelDescription& level);
    void CheckGrid(const std::string& where, const LevelDescription& level);
    void CheckNumbers(const std::string& where, const LevelDescription& level, bool campaign);
    std::set<std::string> CheckItems(const std::string& where, const LevelDescription& level);
    void CheckCoveredCells(const std::string& where, const ItemTemplate& item, const ItemTemplate& base,
                           std::map<std::pair<int32_t, int32_t>, std::string>& owners);
    void CheckTags(const std::string& where, const LevelDescription& level, const std::set<std::string>& tags,
                   const std::set<std::string>& destinations);
    void CheckTutorial(const std::string& where, const LevelDescription& level, const std::set<std::string>& tags);
    void CheckTutorialImage(const std::string& where, const LevelDescription& level, const std::string& id);
    void CheckUpgradeChains(const std::vector<ItemTemplate>& all);

    std::unique_ptr<Vela::ResourceManager> manifest;
    std::vector<std::pair<std::string, std::set<std::string>>> stringTables;
    std::vector<std::string> errors;
};
