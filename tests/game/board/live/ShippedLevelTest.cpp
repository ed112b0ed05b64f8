// The fourth level as it ships, played headless through the game screen:
// a bonus reaches its slot, a ladder is built, the notify point reports,
// the burning houses are tinted. Items are found by what they are, and
// workers are sent to whatever the board's own routes say crosses the
// spot, so the level's layout may change.

#include "game/board/managers/IUnitsRoster.h"
#include "game/items/Bonus.h"
#include "game/items/Ladder.h"
#include "game/items/NotifyPoint.h"
#include "game/items/buildings/Building.h"
#include "game/logic/units/UserUnit.h"
#include "game/logic/units/UnitsManager.h"
#include "tests/game/board/live/LiveLevelRig.h"
#include "toolkit/effects/EffectsLayer.h"

#include <cstdio>

namespace k3test {
namespace {

class ShippedLevel : public LiveLevelRig {
protected:
    template <typename Kind>
    std::vector<Kind*> All()
    {
        std::vector<Kind*> found;
        for (const LevelBoard::ItemPtr& item : Board().GetItems())
            if (auto* kind = dynamic_cast<Kind*>(RawPtr(item)))
                found.push_back(kind);
        return found;
    }
    // An item a worker may be sent to now whose route from the castle
    // passes the cell (or steps between the two cells, in either order);
    // null when none does.
    LevelItem* ItemRoutedOver(NCell a, NCell b)
    {
        const NCell castle = dynamic_cast<IUnitsRoster&>(*Board().GetUnitsManager()).GetCastleCell();
        for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(Board().GetItems())) {
            auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
            if (!levelItem || !levelItem->IsVisible() || !Board().CanInteractWith(levelItem))
                continue;
            const NCell goal = item->GetCenterCell();
            const std::vector<NCell> route =
                Board().FindPath(false, goal.row, goal.column, castle.row, castle.column, item);
            for (size_t i = 0; i < route.size(); i++) {
                const bool step = i + 1 < route.size() && ((route[i] == a && route[i + 1] == b) ||
                                                           (route[i] == b && route[i + 1] == a));
                if ((a == b && route[i] == a) || step)
                    return levelItem;
            }
        }
        return nullptr;
    }
    bool AnyWorkerClimbing()
    {
        for (const auto& unit : dynamic_cast<UnitsManager&>(*Board().GetUnitsManager()).GetUnits())
            if (unit.IsValid() && unit->inTransfer)
                return true;
        return false;
    }
};

TEST_F(ShippedLevel, BonusLadderNotifyPointAndBurningHousesWorkOnLevelFour)
{
    Play(Shipped("level04"), 4);
    ASSERT_FALSE(HasFatalFailure());

    // A bonus of a known kind fills its slot; its comet's arrival is event 16.
    Bonus* bonus = nullptr;
    for (Bonus* candidate : All<Bonus>())
        if (Bonus::KindOf(candidate->GetSubtype()) > 0 && !bonus)
            bonus = candidate;
    ASSERT_NE(bonus, nullptr) << "level 4 lays out a bonus";
    const int32_t kind = Bonus::KindOf(bonus->GetSubtype());
    ASSERT_TRUE(Send(*bonus, [&] { return !OnBoard(bonus); }));
    ASSERT_TRUE(FramesUntil([&] { return events.Count(GameEventId::kBonusCometArrived) > 0; }));
    EXPECT_TRUE(events.HasValue(GameEventId::kBonusActivated, kind));
    const BonusSlot* slot = kind == LevelManager::kClockBonusKind ? Clock().GetClockSlot() : nullptr;
    for (const BonusSlot& each : Clock().GetBonusSlots())
        if (each.kind == kind)
            slot = &each;
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsRunning());

    // Every ladder is reachable at its foot; one is built and opens its link.
    std::vector<Ladder*> ladders = All<Ladder>();
    ASSERT_FALSE(ladders.empty());
    for (Ladder* each : ladders)
        EXPECT_TRUE(each->IsAccessible()) << each->GetTemplateName();
    Ladder& ladder = *ladders.front();
    ASSERT_TRUE(Send(ladder, [&] { return ladder.IsCompleted(); })) << "the ladder was never built";
    EXPECT_TRUE(FramesUntil([&] { return events.Count(GameEventId::kLadderBuilt) == 1; }));
    EXPECT_TRUE(Board().GetCellByRowCol(ladder.GetStartCell().row, ladder.GetStartCell().column)->linkOpen);
    // A worker climbs it when the board routes one over it.
    if (LevelItem* beyond = ItemRoutedOver(ladder.GetStartCell(), ladder.GetTopCell())) {
        SCOPED_TRACE(beyond->GetTemplateName());
        ASSERT_TRUE(Send(*beyond, [&] { return AnyWorkerClimbing(); })) << "nobody climbed";
    } else {
        RecordProperty("ladder_walk", "no route of level 4 needs the ladder");
    }

    // The notify point reports once a worker crosses it.
    std::vector<NotifyPoint*> points = All<NotifyPoint>();
    ASSERT_FALSE(points.empty());
    NotifyPoint& point = *points.front();
    EXPECT_EQ(RawPtr(Board().GetCellObjectAt(point.GetAnchorCell().row, point.GetAnchorCell().column)),
              static_cast<BoardItem*>(&point))
        << "the point's cell links back to it";
    EXPECT_TRUE(Board().GetCellByRowCol(point.GetAnchorCell().row, point.GetAnchorCell().column)->notify);
    // It reports when a worker crosses it; a layout where no route does
    // leaves that to the authored level's test.
    if (LevelItem* across = ItemRoutedOver(point.GetAnchorCell(), point.GetAnchorCell())) {
        SCOPED_TRACE(across->GetTemplateName());
        ASSERT_TRUE(Send(*across, [&] { return point.reached; }));
        EXPECT_TRUE(FramesUntil([&] { return events.Count(GameEventId::kItemActionDone, point.GetTag()) == 1; }));
    } else {
        RecordProperty("notify_walk", "no route of level 4 crosses the notify point");
        std::printf("level 4: no route crosses the notify point at column %d, row %d\n", point.GetAnchorCell().column,
                    point.GetAnchorCell().row);
    }

    // The houses that start broken burn, drawn in the board's shade.
    const int32_t grey = app.globals->GetInteger("SHADE_COLOR_VALUE");
    int burning = 0;
    for (Building* building : All<Building>()) {
        if (!building->IsBrokenAtStart() || building->IsCompleted())
            continue;
        burning++;
        EXPECT_GT(ShadedShare(*building, grey), 0.9) << building->GetTemplateName();
    }
    EXPECT_GT(burning, 0);
}

} // namespace
} // namespace k3test
