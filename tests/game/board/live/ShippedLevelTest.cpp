// Shipped levels played headless through the game screen: the fourth
// level's ladder is built and its burning houses are tinted, the gold
// village's notify point reports (a bonus reaching its slot is played on an
// authored level, LiveLevelTest). Items are found by what they are, and workers are sent to
// whatever the board's own routes say crosses the spot, so the level's
// layout may change.

#include "game/board/managers/IUnitsRoster.h"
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

TEST_F(ShippedLevel, LaddersAndBurningHousesWorkOnLevelFour)
{
    Play(Shipped("level04"), 4);
    ASSERT_FALSE(HasFatalFailure());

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

// The gold village's marker at the castle's gate, where every worker sets
// out, reports once a worker crosses it.
TEST_F(ShippedLevel, TheNotifyPointOfTheGoldVillageReportsWhenAWorkerCrossesIt)
{
    Play(Shipped("level07"), 7);
    ASSERT_FALSE(HasFatalFailure());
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
        RecordProperty("notify_walk", "no route of level 7 crosses the notify point");
        std::printf("level 7: no route crosses the notify point at column %d, row %d\n", point.GetAnchorCell().column,
                    point.GetAnchorCell().row);
    }
}

} // namespace
} // namespace k3test
