#include "tests/support/AutoPlayer.h"

#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelTask.h"
#include "game/board/stock/Resources.h"
#include "game/items/LevelItem.h"
#include "game/logic/managers/LevelManager.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/UserUnit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace k3test {
namespace {

// A click that set nothing going is made again after this long.
constexpr uint32_t kRetryAfterMs = 8000;
constexpr const char* kResourceTask = "resource_";

LevelItem* AsPlayerItem(const LevelBoard::ItemPtr& item)
{
    return dynamic_cast<LevelItem*>(RawPtr(item));
}

bool Overlaps(const ResourceAmounts& a, const ResourceAmounts& b)
{
    return (a.food > 0 && b.food > 0) || (a.wood > 0 && b.wood > 0) || (a.stones > 0 && b.stones > 0)
        || (a.gold > 0 && b.gold > 0) || (a.water > 0 && b.water > 0);
}

bool IsBroken(const LevelItem& item)
{
    return item.GetBuildingStatus() == UserUnit::kBuildingBroken;
}

} // namespace

void AutoPlayer::Look(uint32_t now)
{
    int budget = pace.clicksPerLook - DriveOffAnimals(pace.clicksPerLook);
    for (const LevelBoard::ItemPtr& item : board.GetItems())
        if (LevelItem* levelItem = AsPlayerItem(item); levelItem && IsBroken(*levelItem))
            seenBroken.insert(levelItem);
    auto* units = dynamic_cast<UnitsManager*>(RawPtr(board.GetUnitsManager()));
    if (!units)
        return;
    // Workers free too short a while to be seen wait for a later look; a
    // click that sends nobody still spends the look's time.
    const size_t unseen = units->GetFreeUnitsCount() - NoticedFreeWorkers(*units, now);
    // Drawn at every look, a worker free or not, so that a play comes out
    // the same however the board moved.
    const bool stray = StrayLook();
    if (stray && budget > 0 && units->GetFreeUnitsCount() > unseen && ClickStray())
        budget--;
    while (budget > 0 && units->GetFreeUnitsCount() > unseen && ClickBest(now))
        budget--;
}

bool AutoPlayer::StrayLook()
{
    return pace.strayOneIn > 0 && chance() % uint32_t(pace.strayOneIn) == 0;
}

// Anything in reach the ratings pass over: a building done with (its click
// builds it up), a tree or a heap nothing wants.
bool AutoPlayer::ClickStray()
{
    Survey();
    std::vector<LevelItem*> spare;
    for (const LevelBoard::ItemPtr& item : board.GetItems())
        if (LevelItem* candidate = AsPlayerItem(item); candidate && candidate->IsVisible()
            && candidate->GetKindTag() != "ANIMAL" && board.CanInteractWith(candidate) && Rate(*candidate) <= kSpare)
            spare.push_back(candidate);
    if (spare.empty())
        return false;
    Click(*spare[chance() % spare.size()]);
    return true;
}

size_t AutoPlayer::NoticedFreeWorkers(UnitsManager& units, uint32_t now)
{
    size_t noticed = 0;
    for (const UnitsManager::UnitPtr& unit : units.GetUnits()) {
        if (unit->IsBusy()) {
            freeSince.erase(RawPtr(unit));
            continue;
        }
        const uint32_t since = freeSince.emplace(RawPtr(unit), now).first->second;
        noticed += now - since >= pace.reactionMs ? 1 : 0;
    }
    return noticed;
}

// An animal on the board stops every other click until it is driven off.
int AutoPlayer::DriveOffAnimals(int budget)
{
    int made = 0;
    for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(board.GetItems()))
        if (LevelItem* animal = AsPlayerItem(item); made < budget && animal && animal->GetKindTag() == "ANIMAL"
            && animal->IsVisible() && board.CanInteractWith(animal)) {
            Click(*animal);
            made++;
        }
    return made;
}

void AutoPlayer::Survey()
{
    fogShown = FogShown();
    shortfall = Shortfall();
    wantedOutOfReach = WantedOutOfReach();
}

bool AutoPlayer::ClickBest(uint32_t now)
{
    Survey();
    LevelItem* best = nullptr;
    int bestRate = kSkip;
    int bestDistance = 0;
    for (const LevelBoard::ItemPtr& item : board.GetItems()) {
        LevelItem* candidate = AsPlayerItem(item);
        if (!candidate || !candidate->IsVisible() || !board.CanInteractWith(candidate))
            continue;
        auto waiting = pending.find({ candidate, 0 });
        if (waiting != pending.end() && now - waiting->at < kRetryAfterMs)
            continue;
        const int rate = Rate(*candidate);
        const int distance = Distance(*candidate);
        if (rate > bestRate || (rate == bestRate && rate > kSkip && distance < bestDistance)) {
            best = candidate;
            bestRate = rate;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    pending.erase({ best, 0 });
    pending.insert({ best, now });
    Click(*best);
    return true;
}

int AutoPlayer::Rate(LevelItem& item)
{
    const std::string kind = item.GetKindTag();
    // Under haze or fire zones nothing can be worked: what lifts them comes
    // first.
    if (UnderFog(item))
        return kSkip;
    if (kind == "BUILDING") {
        if (!item.GetTag().empty() && IsOpenTask(item.GetTag()))
            return IsBroken(item) || !seenBroken.count(&item) ? kTask : kSkip;
        // A broken farm is mended for the food an open task wants, though
        // no task names the farm.
        if (FeedsGathering(item, GatheringWants()))
            return kTask;
        // A building's finished product waits to be taken; nothing else of
        // a building is worth the stock.
        return IsBroken(item) ? kSkip : (Overlaps(item.GetGives(), shortfall) ? kWanted : kSkip);
    }
    // A find or anything else the task list counts by its tag.
    if (!item.GetTag().empty() && IsOpenTask(item.GetTag()))
        return kTask;
    // While burning zones hide part of the board, the guard that quenches
    // them is what opens the way, as a road object does.
    if (kind == "GUARD" && fogShown)
        return kRoadAhead;
    if (item.IsRoadObject())
        return wantedOutOfReach ? kRoadAhead : (Overlaps(item.GetGives(), shortfall) ? kWanted : kSpare);
    if (kind == "BONUS")
        return kWanted;
    if (kind == "RESOURCE" || kind == "TREE" || kind == "RES_GENERATOR")
        return Overlaps(item.GetGives(), shortfall) ? kWanted : kSpare;
    return kSkip;
}

bool AutoPlayer::IsOpenTask(const std::string& tag) const
{
    auto* clock = dynamic_cast<LevelManager*>(RawPtr(board.GetLevelManager()));
    if (!clock)
        return false;
    const auto& tasks = clock->GetTasks();
    return std::any_of(tasks.begin(), tasks.end(),
                       [&](const counted::ptr<LevelTask>& task) { return task->tag == tag && !task->done; });
}

// A player sees a task's building, or what the tasks want, standing where
// no worker can go yet.
bool AutoPlayer::WantedOutOfReach() const
{
    for (const LevelBoard::ItemPtr& item : board.GetItems()) {
        const LevelItem* levelItem = AsPlayerItem(item);
        if (!levelItem || (levelItem->IsAccessible() && !UnderFog(*levelItem)) || !levelItem->IsVisible()
            || levelItem->IsRoadObject())
            continue;
        if ((!levelItem->GetTag().empty() && IsOpenTask(levelItem->GetTag()))
            || (levelItem->GetKindTag() != "BUILDING" && Overlaps(levelItem->GetGives(), shortfall)))
            return true;
    }
    return false;
}

ResourceAmounts AutoPlayer::GatheringWants() const
{
    ResourceAmounts wanted;
    auto* clock = dynamic_cast<LevelManager*>(RawPtr(board.GetLevelManager()));
    if (!clock)
        return wanted;
    for (const counted::ptr<LevelTask>& task : clock->GetTasks())
        if (!task->done && task->tag.rfind(kResourceTask, 0) == 0) {
            const std::string name = task->tag.substr(std::string(kResourceTask).size());
            ResourceAmounts more;
            int32_t* slot = name == "food" ? &more.food : name == "wood" ? &more.wood
                : name == "stones"        ? &more.stones
                : name == "gold"          ? &more.gold
                                          : &more.water;
            *slot = std::max(1, task->target);
            wanted.Add(more);
        }
    return wanted;
}

bool AutoPlayer::FeedsGathering(const LevelItem& item, const ResourceAmounts& gathering)
{
    return item.GetKindTag() == "BUILDING" && IsBroken(item) && Overlaps(item.GetGives(), gathering);
}

ResourceAmounts AutoPlayer::Shortfall() const
{
    const ResourceAmounts gathering = GatheringWants();
    ResourceAmounts wanted = gathering;
    for (const LevelBoard::ItemPtr& item : board.GetItems())
        if (const LevelItem* levelItem = AsPlayerItem(item); levelItem
            && ((!levelItem->GetTag().empty() && IsOpenTask(levelItem->GetTag())
                 && (IsBroken(*levelItem) || !seenBroken.count(levelItem)))
                || FeedsGathering(*levelItem, gathering)))
            wanted.Add(levelItem->GetNeeds());
    // What the road objects want, to clear the way ahead, and the guards
    // while zones burn.
    for (const LevelBoard::ItemPtr& item : board.GetItems())
        if (const LevelItem* levelItem = AsPlayerItem(item); levelItem
            && (levelItem->IsRoadObject() || (fogShown && levelItem->GetKindTag() == "GUARD")))
            wanted.Add(levelItem->GetNeeds());
    const Resources& stock = Resources::Instance();
    ResourceAmounts shortfall;
    shortfall.food = std::max(0, wanted.food - stock.food);
    shortfall.wood = std::max(0, wanted.wood - stock.wood);
    shortfall.stones = std::max(0, wanted.stones - stock.stones);
    shortfall.gold = std::max(0, wanted.gold - stock.gold);
    shortfall.water = std::max(0, wanted.water - stock.water);
    return shortfall;
}

bool AutoPlayer::FogShown() const
{
    for (int row = 0; row < LevelBoard::kRows; row++)
        for (int column = 0; column < LevelBoard::kColumns; column++)
            if (board.IsCellFogged(row, column))
                return true;
    return false;
}

bool AutoPlayer::UnderFog(const LevelItem& item) const
{
    const NCell& at = item.GetCell();
    return fogShown && board.IsCellFogged(at.row, at.column);
}

int AutoPlayer::Distance(const LevelItem& item) const
{
    const LevelBoard::ItemPtr castle = const_cast<LevelBoard&>(board).GetCastle();
    const auto* home = castle.IsValid() ? dynamic_cast<const LevelItem*>(RawPtr(castle)) : nullptr;
    return home ? std::abs(item.centerX - home->centerX) + std::abs(item.centerY - home->centerY) : 0;
}

void AutoPlayer::Click(LevelItem& item)
{
    board.MouseDown(item.centerX, item.centerY, 0, 1);
    board.MouseUp(item.centerX, item.centerY, 0, 1);
    clicks++;
}

} // namespace k3test
