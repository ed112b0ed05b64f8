// libFuzzer target for the tutorial file (k3_fuzz_tutorial): the input is
// "tutorial.xml", read as the game reads it for one of the shipped levels 1
// to 4 and, when it gives that level steps, played there on the real board
// with the real items and managers: the start's records, the clicks a
// player following the steps makes and a second of the level's clock take
// the steps through their conditions and arrows to the popup's opening.
// The path search, the board's start and the tooltips are the level
// target's subject: this one clicks only what the steps point at and the
// road out of the castle, and starts no level the file gives no steps.
#include "FuzzContent.h"
#include "FuzzLevelPlay.h"

#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/LevelItem.h"
#include "game/logic/companions/TutorialsManager.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A second of the level's clock: the start's records, the clicks and the
// first stock changes and arrivals reach the steps.
constexpr uint32_t kStepMs = 50;
constexpr int kSteps = 20;
constexpr size_t kNearCastleClicks = 3;
constexpr size_t kLevels = 4;

// The tags the level's steps name: their arrows, conditions and roads.
std::set<std::string> StepTags(LevelBoard& board)
{
    std::set<std::string> tags;
    auto* tutorials = dynamic_cast<TutorialsManager*>(RawPtr(board.GetManager(ManagerSlot::Tutorials)));
    if (!tutorials)
        return tags;
    for (const counted::ptr<TutorialTask>& step : tutorials->GetSteps()) {
        tags.insert(step->roadTag);
        for (const TutorialTask::Arrow& arrow : step->arrows)
            tags.insert(arrow.first);
        for (const counted::ptr<TutorialCondition>& condition : step->conditions)
            tags.insert(condition->tag);
    }
    tags.erase("");
    return tags;
}

// The other items nearest the castle, the castle aside: a worker reaches
// them and starts their work within the second. Ties go by the board's
// order, so that an input plays the same way again.
std::set<const LevelItem*> NearCastle(LevelBoard& board, const std::set<std::string>& stepTags)
{
    const auto castle = board.GetCastle();
    if (!castle.IsValid())
        return {};
    std::vector<const LevelItem*> others;
    std::vector<std::pair<int64_t, size_t>> byDistance;
    for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(board.GetItems())) {
        const auto* levelItem = dynamic_cast<const LevelItem*>(RawPtr(item));
        if (!levelItem || RawPtr(item) == RawPtr(castle) || stepTags.count(levelItem->GetTag()))
            continue;
        const int64_t dx = levelItem->centerX - castle->centerX, dy = levelItem->centerY - castle->centerY;
        byDistance.emplace_back(dx * dx + dy * dy, others.size());
        others.push_back(levelItem);
    }
    const size_t kept = std::min(byDistance.size(), kNearCastleClicks);
    std::partial_sort(byDistance.begin(), byDistance.begin() + static_cast<std::ptrdiff_t>(kept), byDistance.end());
    std::set<const LevelItem*> nearest;
    for (size_t i = 0; i < kept; i++)
        nearest.insert(others[byDistance[i].second]);
    return nearest;
}

// What a player following the steps clicks: the items they point at, then
// the road out of the castle (an arrow hides when the work on its item
// starts). Every other click would cost a path search and a tooltip.
void ClickLikeAPlayer(LevelBoard& board)
{
    const std::set<std::string> tags = StepTags(board);
    const std::set<const LevelItem*> nearby = NearCastle(board, tags);
    k3fuzz::ClickItems(board, [&tags](const LevelItem& item) { return tags.count(item.GetTag()) > 0; });
    k3fuzz::ClickItems(board, [&nearby](const LevelItem& item) { return nearby.count(&item) > 0; });
}

// The level the input plays: from the one its length picks, the first of
// the shipped levels 1 to 4 (steps of every kind the first episode uses)
// that the file gives steps; 0 when it gives none of them any, as most
// broken files do: the file has been read, and a board with no steps would
// prove nothing more about it.
int LevelWithSteps(size_t size)
{
    for (size_t offset = 0; offset < kLevels; offset++) {
        const int index = 1 + static_cast<int>((size + offset) % kLevels);
        LevelDescription level;
        level.LoadTutorials(index);
        if (!level.tutorialSteps.empty())
            return index;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    k3fuzz::StartLevelTarget("res/xml/tutorial.xml");
    k3fuzz::PutFile("res/xml/tutorial.xml", data, size);
    const int index = LevelWithSteps(size);
    if (index == 0)
        return 0;
    k3fuzz::PlayPlan plan;
    plan.steps = kSteps;
    plan.stepMs = kStepMs;
    plan.click = ClickLikeAPlayer;
    k3fuzz::PlayLevelUnlessRefused(index, "0" + std::to_string(index), plan);
    return 0;
}
