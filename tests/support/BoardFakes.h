/*
 * Stands in for the items, managers, front end and scene around a real LevelBoard, so that a test
 * can drive the board and read back what it did. The fakes answer from public fields that a test
 * sets, and record calls in counters, lists or the shared manager log. BoardTest ties them
 * together: a test builds a level with MakeLevel, AddTemplate and AddItem, passes it to Init, then
 * moves time with Tick. Manager pointers in the fixture are null until their makers have run, so
 * they are for use after Init.
 */
#pragma once

#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IBuildingBoosts.h"
#include "game/board/managers/IInteractionRules.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/managers/ILevelDataUser.h"
#include "game/board/managers/IUnitsRoster.h"
#include "game/board/stock/Resources.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// An item made from a template record as the item classes make it: anchor
// from "x" / "y", the template's tiles, type and values, the record's own
// values winning. Every board call is recorded in a shared log.
class FakeItem : public BoardItem {
public:
    void SetBoard(LevelBoard* newBoard) override { board = newBoard; }
    void SetOnLevelBoard(bool flag) override { interactive = flag; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& record) override
    {
        // Cells are row first, so "x" is the column: x=8, y=20 gives {20, 8}. Text that is no
        // number counts as 0.
        anchor = {std::atoi(record->GetAttribute("y").c_str()), std::atoi(record->GetAttribute("x").c_str())};
        // The lookup uses at(), so each record must name a template the level has.
        const ItemTemplate& base = *templates.at(record->name);
        name = record->name;
        type = base.type;
        subtype = base.subtype;
        tiles = base.tiles;
        values = base.gameValues;
        for (const auto& [key, value] : record->gameValues)
            values[key] = value;
        // An empty tag on the record counts as none and falls back to the template's.
        tag = record->GetAttribute("tag").empty() ? base.GetAttribute("tag") : record->GetAttribute("tag");
        // These come from the template alone: a value the record overrides changes GetGameValue,
        // but not what the item gives or needs.
        gives = base.gives;
        needs = base.needs;
        kindTag = KindFor(type, subtype);
    }
    // A destination point stays invisible whatever the board says.
    void SetVisible(bool flag) override
    {
        // Only showing is refused; hiding goes through as for other items.
        if (!(flag && type == "destpoint"))
            visible = flag;
    }
    void SetActive(bool) override {}
    void OccupyCells(const counted::ptr<BoardItem>&) override { occupyCalls++; }
    std::string GetTemplateName() const override { return name; }
    // A key that is not there reads as an empty string and is not added to the map.
    std::string GetGameValue(const std::string& key) const override
    {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    std::string GetTemplateAttr(const std::string&) const override { return {}; }
    ItemPoint GetPointTemplateAttr(const std::string&) const override { return {}; }
    void SetImagePoint(ItemPoint) override {}
    void SetAnimPoint(ItemPoint) override {}
    void SetUnitAnimPoint(ItemPoint) override {}
    // Sets the flag only; a test that wants a broken building status sets that field itself.
    void BreakAtStart() override { brokenAtStart = true; }

    std::string GetClassName() const override { return "FakeItem"; }
    std::string GetType() const override { return type; }
    std::string GetSubtype() const override { return subtype; }
    std::string GetTag() const override { return tag; }
    std::string GetOverTag() const override { return overTag; }
    bool IsVisible() const override { return visible; }
    NCell GetAnchorCell() const override { return anchor; }
    std::vector<TileOffset> GetTiles() const override { return tiles; }
    // The row of the lowest tile in the anchor's column. The search starts at 0, so tiles above
    // the anchor never lift it: anchor row 10 with tile rows -1, 0 and 2 gives 12, with only -1 it
    // gives 10.
    NCell GetDrawCell() const override
    {
        int lowest = 0;
        for (const TileOffset& tile : tiles)
            lowest = std::max(lowest, tile.row);
        return {anchor.row + lowest, anchor.column};
    }
    NCell GetCenterCell() const override { return anchor; }
    ItemPoint GetImageCenter() const override { return imageCenter; }
    ResourceAmounts GetGives() const override { return gives; }
    ResourceAmounts GetNeeds() const override { return needs; }
    bool CanStartAction() const override { return canStart; }
    bool IsCompleted() const override { return completed; }
    // Goes by the merged values, so one record can make its item a road object; only the exact
    // text "true" counts.
    bool IsRoadObject() const override { return GetGameValue("road_object") == "true"; }
    int32_t GetBuildingStatus() const override { return status; }
    bool IsWorkInProgress() const override { return working; }
    bool IsBrokenAtStart() const override { return brokenAtStart; }
    int32_t GetStateId() const override { return stateId; }
    GeneratorFacts GetGeneratorFacts() const override { return generator; }
    // Kept apart from updateMs, so a test can tell time spent on visuals from game time.
    void UpdateVisuals(int dt) override { visualsMs += dt; }
    void Update(int dt) override
    {
        // The time is added first, so the hook sees a total that includes this step.
        updateMs += dt;
        // Calling an empty std::function throws, and most items have no hook.
        if (onUpdate)
            onUpdate(*this);
    }
    void OnPlaced() override { placedCalls++; }
    void LinkToBoard() override { linked = true; }
    void StartHide(int ms) override { hideMs = ms; }
    void HideNow() override { hiddenNow = true; }
    void RestartBlink() override { blinks++; }

    // The kind tag is the type in capitals, "building" giving "BUILDING", except for a viking
    // unit; a unit of another subtype is plain "UNIT".
    static std::string KindFor(const std::string& type, const std::string& subtype)
    {
        if (type == "unit" && subtype == "viking")
            return "VIKING_UNIT";
        std::string upper = type;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }

    LevelBoard* board = nullptr;
    bool interactive = true;
    std::string name, type, subtype, tag, overTag;
    std::map<std::string, std::string> values;
    std::vector<TileOffset> tiles;
    NCell anchor;
    ItemPoint imageCenter;
    ResourceAmounts gives, needs;
    GeneratorFacts generator;
    bool visible = true, canStart = false, completed = false;
    bool brokenAtStart = false, working = false, linked = false, hiddenNow = false;
    int32_t status = 0, stateId = 0;
    // hideMs starts at -1 so that StartHide(0) can be told from no call at all.
    int occupyCalls = 0, placedCalls = 0, blinks = 0, hideMs = -1;
    int visualsMs = 0, updateMs = 0;
    // Lets a test change the item, or the board around it, in the middle of an update.
    std::function<void(FakeItem&)> onUpdate;
};

// True when the call raises the empty-pointer error (which is deleted).
template <typename Call>
bool RaisesNullPointer(Call call)
{
    try {
        call();
    } catch (counted::NullPointerException* error) {
        // The error is thrown as a pointer, so whoever catches it has to free it. Other exceptions
        // pass through to the test.
        delete error;
        return true;
    }
    return false;
}

inline FakeItem& AsFake(const counted::ptr<BoardItem>& item)
{
    // A cast to a reference throws std::bad_cast for an item of another class, which fails the
    // test at once instead of handing on a null.
    return dynamic_cast<FakeItem&>(*item);
}

// What the managers were asked, in order: "<name>:<ms>".
inline std::vector<std::string>& ManagerLog()
{
    // One list for all managers, so the order between them can be checked; being static, it lasts
    // from test to test until cleared.
    static std::vector<std::string> log;
    return log;
}

// A manager that does no work beyond its base class and logs each call under its name. It serves
// as it is for slots a test only watches, and as the base of the fakes that also answer questions.
class FakeManager : public BaseManager {
public:
    explicit FakeManager(std::string managerName) : name(std::move(managerName)) {}
    std::string GetName() const override { return name; }
    void Init(LevelBoard* owner) override
    {
        BaseManager::Init(owner);
        ManagerLog().push_back(name + ":init");
    }
    void SetupLevel(LevelBoard* owner, const LevelDescription&, int levelIndex) override
    {
        // Calls the base class directly, not the Init above, so a setup leaves one line such as
        // "units:setup 2" and no ":init" beside it.
        BaseManager::Init(owner);
        ManagerLog().push_back(name + ":setup " + std::to_string(levelIndex));
    }
    void Update(int dt) override { ManagerLog().push_back(name + ":" + std::to_string(dt)); }
    std::string name;
};

// A roster with no real units: the counts are whatever the test sets, and by default none of the
// three workers is free. Every cell counts as free, so no unit ever stands in the way.
class FakeUnits : public FakeManager, public IUnitsRoster {
public:
    FakeUnits() : FakeManager("units") {}
    NCell GetCastleCell() override { return castle; }
    size_t GetUnitsCount() override { return count; }
    size_t GetFreeUnitsCount() override { return freeCount; }
    bool IsCellFree(int, int) override { return true; }
    void MakeUnitsHappy() override { happyCalls++; }
    // Row 20, column 8.
    NCell castle{20, 8};
    size_t count = 3, freeCount = 0;
    int happyCalls = 0;
};

// A clock that does not run: Update only logs, so the remaining and elapsed times change only when
// the board or the test sets them. Tasks are not judged either; the calls about them are counted.
class FakeLevelClock : public FakeManager, public ILevelClock {
public:
    FakeLevelClock() : FakeManager("level") {}
    void SetHourLength(int32_t ms) override { hourMs = ms; }
    void SetDefaultBonusTime(int32_t ms) override { bonusMs = ms; }
    // Starts a full clock: 60000 sets both total and remaining, and a later
    // SetRemainingTime(15000) leaves the total at 60000. The elapsed time is a field of its own
    // and is not worked out from these two.
    void SetLevelTime(int32_t ms) override { total = remaining = ms; }
    int32_t GetTotalTime() override { return total; }
    int32_t GetRemainingTime() override { return remaining; }
    void SetRemainingTime(int32_t ms) override { remaining = ms; }
    int32_t GetElapsedTime() override { return elapsed; }
    const std::vector<BonusSlot>& GetBonusSlots() override { return slots; }
    bool IsSpeedBoost() override { return boost; }
    void SetSpeedBoost(bool on) override { boost = on; }
    // Keeps only the size of the list, not the tasks.
    void SetupTasks(const std::vector<counted::ptr<LevelTask>>& list) override { taskCount = list.size(); }
    void CheckTasks() override { checks++; }
    void ClearTasks() override { cleared++; }
    int32_t hourMs = 0, bonusMs = 0, total = 0, remaining = 0, elapsed = 0;
    std::vector<BonusSlot> slots;
    bool boost = false;
    size_t taskCount = 0;
    int checks = 0, cleared = 0;
};

// Boosts and the store's extra are zero until a test sets them, so sums on the board start out
// without any building's help.
class FakeBuildings : public FakeManager, public IBuildingBoosts {
public:
    FakeBuildings() : FakeManager("buildings") {}
    float GetWorkshopBoost() override { return workshop; }
    float GetBlacksmithBoost() override { return blacksmith; }
    int32_t GetStoreAddValue() override { return store; }
    float workshop = 0.0f, blacksmith = 0.0f;
    int32_t store = 0;
};

// Lets every item be interacted with and acts on no click; it only notes where the clicks and
// moves landed.
class FakeInteraction : public FakeManager, public IInteractionRules {
public:
    FakeInteraction() : FakeManager("interaction") {}
    // Arguments come x first but a cell is row first, so they are swapped: (8, 20) is kept as {20,
    // 8}.
    void OnMouseDown(int x, int y) override { clicks.push_back({y, x}); }
    void OnMouseMove(int x, int y) override { moves.push_back({y, x}); }
    bool CanInteract(const BoardItem*) override { return true; }
    std::vector<NCell> clicks, moves;
};

// Reports an active animal only when the test says so, with no animal item needed on the board.
class FakeAnimals : public FakeManager, public IAnimalsSource {
public:
    FakeAnimals() : FakeManager("animals") {}
    bool HasActiveAnimal() override { return active; }
    bool active = false;
};

// A front end that records what the board asks of it.
class RecordingHost : public BoardHost {
public:
    bool IsDeveloperMode() override { return developer; }
    bool IsTimedMode() override { return timed; }
    LevelResultFields* BeginLevelResult(int index) override;
    void CommitLevelResult() override;
    // Screens and sounds share one list, so a test can check their order against each other.
    void OpenTimeOut() override { calls.push_back("timeout"); }
    void OpenStatistics(int index) override { calls.push_back("statistics " + std::to_string(index)); }
    void OpenGameMenu() override { calls.push_back("menu"); }
    void PlaySound(const std::string& id) override { calls.push_back("sound " + id); }
    void PlayLoopSound(const std::string& id) override { calls.push_back("loop " + id); }
    std::wstring GetText(const std::string& id) override
    {
        // A missing text comes back as its id in angle brackets, "hint" as "<hint>", so a test can
        // see which text was asked for without supplying it. Letters are widened one by one, which
        // suits plain ASCII ids.
        auto it = texts.find(id);
        return it == texts.end() ? L"<" + std::wstring(id.begin(), id.end()) + L">" : it->second;
    }
    void Log(const std::string& line) override { logLines.push_back(line); }
    void OpenTutorial(const std::string&, const std::string& textKey, const Vela::Rect& keepClear) override
    {
        // Both lists grow together, so the same index in each belongs to the same step.
        tutorials.push_back(textKey);
        keptClear.push_back(keepClear);
    }

    bool developer = false;
    // Timed play is the default; a test of untimed play must turn this off before the board asks.
    bool timed = true;
    std::map<std::string, std::wstring> texts;
    std::vector<std::string> calls;
    std::vector<std::string> logLines;
    // The text of each tutorial step opened, in order, and the board area
    // its popup was asked to leave in sight.
    std::vector<std::string> tutorials;
    std::vector<Vela::Rect> keptClear;
    // The profile: one 28-byte entry per level 1-43, saved to profileFile
    // on every commit.
    std::string profileFile;
    // Indexed by the level number itself, which is why there are 44 entries for 43 levels.
    LevelResultFields stored[44];
    LevelResultFields working;
    // Set by BeginLevelResult; -1 means no result has been begun.
    int workingIndex = -1;
};

// The scene calls the tick and the events make.
class RecordingScene : public BoardScene {
public:
    void UpdateEffects(int dt) override { calls.push_back("effects " + std::to_string(dt)); }
    void UpdateFireworks(int dt) override { calls.push_back("fireworks " + std::to_string(dt)); }
    void StartFirework(int index) override { calls.push_back("firework " + std::to_string(index)); }
    void StartWinEffect() override { calls.push_back("win effect"); }
    void ShowClickWidget(Vela::Widget&) override { calls.push_back("click widget"); }
    void HideClickWidget(Vela::Widget&) override { calls.push_back("click widget gone"); }
    // Answers from the field alone: StartWinEffect does not set it, so a test decides when the
    // effect runs and when it is over.
    bool IsWinEffectActive() override { return winActive; }
    bool winActive = false;
    std::vector<std::string> calls;
};

// A board over a fake front end and fake managers, with a clock the test
// moves.
class BoardTest : public ::testing::Test {
protected:
    // Sets up the makers and the board but no level; each test still has to call Init with one.
    BoardTest();
    ~BoardTest() override;

    // A 64 x 44 level of open ground built in memory, with the test's
    // templates and items.
    counted::ptr<LevelDescription> MakeLevel(const std::string& episode = "EP01");
    // Adding a name again replaces the earlier template.
    void AddTemplate(LevelDescription& level, const std::string& name, const std::string& type,
                     const std::string& subtype, std::vector<TileOffset> tiles,
                     std::map<std::string, std::string> values = {});
    // Takes the column before the row, the other way round from ItemAt.
    counted::ptr<ItemTemplate> AddItem(LevelDescription& level, const std::string& name, int column, int row,
                                       const std::string& tag = "");
    // A settings attribute (the level keeps the document it lives in).
    void SetSetting(LevelDescription& level, const std::string& name, const std::string& value);
    // Templates, items and settings should be in the level by now, as this is where the board is
    // handed it.
    void Init(const counted::ptr<LevelDescription>& level, int index = 2) { board->InitLevel(index, level); }
    // Moves the clock and ticks once.
    void Tick(uint32_t ms)
    {
        // The clock moves before the update, so the board already reads the new time: from 1000,
        // Tick(16) updates at 1016.
        now += ms;
        board->Update();
    }
    // The cell must hold a FakeItem, because AsFake dereferences what the board returns.
    FakeItem& ItemAt(int row, int column) { return AsFake(board->GetItemAt(row, column)); }
    void Post(int32_t id) { EventsManager::Instance()->PostEvent(id, nullptr, 0); }

    uint32_t now = 1000;
    RecordingHost host;
    RecordingScene scene;
    // Released through Resources::ReleaseInstance in the destructor, so a test must not delete it.
    Resources* stock = nullptr;
    // Declared after the clock value, host and scene it uses, so those exist before it is made.
    std::unique_ptr<LevelBoard> board;
    // The managers the board made for the last level.
    FakeUnits* units = nullptr;
    // Like the other manager pointers here it owns nothing, so one saved from before another Init
    // may point to a manager already gone.
    FakeLevelClock* levelClock = nullptr;
    FakeBuildings* buildings = nullptr;
    FakeInteraction* interaction = nullptr;
    FakeAnimals* animals = nullptr;
};

} // namespace k3test
