#include "tools/contentcheck/ContentCheck.h"

#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/LevelContentCheck.h"
#include "game/board/levels/LevelDescription.h"
#include "tools/contentcheck/BoardOverlapCheck.h"
#include "tools/contentcheck/ClickTargetCheck.h"
#include "tools/contentcheck/CodeNameCheck.h"
#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/EffectFileCheck.h"
#include "tools/contentcheck/EpisodeObjectivesCheck.h"
#include "tools/contentcheck/FatalAsException.h"
#include "tools/contentcheck/GlossaryCheck.h"
#include "tools/contentcheck/ItemMakingCheck.h"
#include "tools/contentcheck/KindTable.h"
#include "tools/contentcheck/LayoutFileCheck.h"
#include "tools/contentcheck/LevelGroundCheck.h"
#include "tools/contentcheck/LevelRouteCheck.h"
#include "tools/contentcheck/ManifestFileCheck.h"
#include "tools/contentcheck/ResourceBudgetCheck.h"
#include "tools/contentcheck/NumberFileCheck.h"
#include "tools/contentcheck/StoryFileCheck.h"
#include "tools/contentcheck/TextFitCheck.h"
#include "tools/contentcheck/TaughtKindsCheck.h"
#include "tools/levelgen/GroundMap.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace {

// "level07" is the campaign's seventh level; the valley is none (0).
int CampaignNumber(const std::string& name)
{
    std::smatch digits;
    return std::regex_match(name, digits, std::regex("level([0-9]{2})")) ? std::stoi(digits[1]) : 0;
}

} // namespace

bool ContentCheck::Run(const std::string& codeNamesPath, Texts texts)
{
    FatalAsException fatalAsException;
    ContentIndex index;
    if (!index.Load(faults))
        return false;
    CheckLevelFiles();
    ItemMakingCheck::Run(index, LevelNames(), faults);
    ClickTargetCheck::Run(LevelNames(), faults);
    CheckLevelGrounds(index);
    CheckKinds();
    ManifestFileCheck::Run(index, faults);
    LayoutFileCheck::Run(index, faults);
    EffectFileCheck::Run(index, faults);
    StoryFileCheck::Run(index, faults);
    if (texts == Texts::Checked) {
        TextFitCheck::Run(index, K3_TEXT_BOXES, LevelNames(), faults);
        GlossaryCheck::Run(index, K3_GLOSSARY, faults);
    }
    NumberFileCheck::Run(faults);
    if (!codeNamesPath.empty())
        CodeNameCheck::Run(index, codeNamesPath, faults);
    return faults.Empty();
}

bool ContentCheck::RunLevels()
{
    FatalAsException fatalAsException;
    CheckLevelFiles();
    CheckKinds();
    return faults.Empty();
}

void ContentCheck::CheckLevelFiles()
{
    LevelContentCheck levels;
    try {
        levels.Run();
    } catch (const FatalAsException::ContentFatal& fatal) {
        faults.Add("res/xml/levels", std::string("the level check ended early: ") + fatal.what());
    }
    for (const std::string& line : levels.Errors())
        faults.AddLine(line);
}

// Each level's ground against its map, its tasks walked from the castle
// and paid for whatever else is bought, and its board against the others
// of its episode.
void ContentCheck::CheckLevelGrounds(const ContentIndex& index)
{
    BoardOverlapCheck overlap;
    for (const std::string& name : LevelNames()) {
        LevelDescription level;
        std::vector<std::string> reported; // by the level checks
        level.CollectContentErrors(&reported);
        try {
            if (!level.LoadLevelFile(name) || !reported.empty())
                continue;
        } catch (const FatalAsException::ContentFatal&) {
            continue;
        }
        const bool drawn = LevelGroundCheck::Run(index, name, level, faults);
        LevelRouteCheck(level, "res/xml/levels/" + name + ".xml", CampaignNumber(name)).Run(drawn, faults, notes);
        if (CampaignNumber(name) > 0)
            ResourceBudgetCheck(level, "res/xml/levels/" + name + ".xml", CampaignNumber(name)).Run(faults);
        GroundMap ground;
        std::string problem; // the ground check reported it
        if (drawn && ground.Load(LevelGroundCheck::MapPath(name), problem))
            overlap.AddLevel(name, level, ground);
    }
    overlap.Report(faults);
}

// The levels played in the campaign, not the valley, in their order: what
// kinds they meet, and whether a tutorial step has shown each first. A
// level that does not load was reported by the level checks.
void ContentCheck::CheckKinds()
{
    KindTable table;
    TaughtKindsCheck taught;
    EpisodeObjectivesCheck objectives;
    std::vector<std::string> unknown; // the level checks report these
    for (const std::string& name : LevelNames()) {
        if (name == "level_valley")
            continue;
        LevelDescription level;
        std::vector<std::string> reported;
        level.CollectContentErrors(&reported);
        try {
            if (!level.LoadLevelFile(name))
                continue;
            level.LoadTutorials(CampaignNumber(name));
            table.AddLevel(name, level, unknown);
            taught.AddLevel(name, level);
            objectives.AddLevel(name, CampaignNumber(name), level);
            CheckRaidDrums(name, level);
        } catch (const FatalAsException::ContentFatal&) {
        }
    }
    kindLines = table.Lines();
    for (const KindTable::Kind& kind : table.Missing())
        faults.Add("res/xml/levels", "kind " + kind.first + " / " + kind.second + " is used on no level");
    taught.Report(faults);
    objectives.Report(table, faults);
}

// The raid drums sound at a level's start unless its settings say
// "skip_vikings_sound": on a level where no raider stands they promise an
// attack that never comes.
void ContentCheck::CheckRaidDrums(const std::string& name, const LevelDescription& level)
{
    const KindTable::Kind raider{ "unit", "viking" };
    const bool raiders = std::any_of(level.items.begin(), level.items.end(), [&](const auto& item) {
        counted::ptr<ItemTemplate> record = level.GetTemplate(item->name);
        return record.IsValid() && KindTable::KindOf(*record) == raider;
    });
    if (!raiders && !level.settings.count("skip_vikings_sound"))
        faults.Add("res/xml/levels/" + name + ".xml",
                   "no raider stands on the level, yet its settings lack skip_vikings_sound: the raid drums "
                   "would sound at its start");
}

// The files of the levels folder, the levels the map stands for and the valley.
std::vector<std::string> ContentCheck::LevelNames()
{
    FaultList mapFaults; // the story checks report these
    std::vector<std::string> names = StoryFileCheck::MapLevels(mapFaults);
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator("res/xml/levels", failure)) {
        std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".xml" && stem.rfind("level", 0) == 0)
            names.push_back(stem);
    }
    names.push_back("level_valley");
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // A point whose file is missing was reported already.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& name) {
                                   return !std::filesystem::is_regular_file("res/xml/levels/" + name + ".xml");
                               }),
                names.end());
    return names;
}
