/*
 * Picks the nearest items worth walking to and works out what blocks the road to the castle.
 * Distance is measured along paths found on the board, so a close item behind an obstacle can lose
 * to a farther one. The searches change shared state, namely pathTarget and the last path, so
 * their results must be used before the next search. BlinkNearestSources builds on
 * FindNearestSourceOfResource, which in turn tries FindNearestSource for one kind of item after
 * another.
 */
#include "game/board/board/LevelBoard.h"

#include "game/board/managers/IUnitsRoster.h"

namespace {

bool Gives(const ResourceAmounts& gives, const ResourceAmounts& needs)
{
    return needs.IsCoveredBy(gives);
}

} // namespace

LevelBoard::ItemPtr LevelBoard::FindNearestBuildingTarget(int32_t startRow, int32_t startColumn)
{
    float best = 1000000.0f;
    ItemPtr result;
    for (const ItemPtr& item : ItemList(items)) {
        if (!item->IsVisible() || (item->GetType() != "building" && item->GetType() != "wreck"))
            continue;
        const NCell walkTo = item->GetCenterCell();
        // A building is a target only if it was broken at the start, while a visible wreck needs
        // no such test.
        if (item->GetType() == "building" && !item->IsBrokenAtStart())
            continue;
        const std::vector<NCell>& path = FindPath(false, walkTo.row, walkTo.column, startRow, startColumn, item);
        const float length = GetPathLength(path, item);
        // A negative length is not a usable path. With a strict comparison the earlier item wins a
        // tie.
        if (length >= 0.0f && length < best) {
            result = item;
            best = length;
        }
    }
    return result;
}

// Measures from the source to the castle in path cells, not with the weighted length used for
// buildings. Zero needs accept whatever a source gives; otherwise it must cover them.
LevelBoard::ItemPtr LevelBoard::FindNearestSource(const ResourceAmounts& needs, const std::string& type,
                                                  const std::string& subtype)
{
    const NCell castle = Units().GetCastleCell();
    size_t best = 1000000;
    ItemPtr result;
    for (const ItemPtr& item : ItemList(items)) {
        if (!item->IsVisible() || !item->IsTypeAndSubtype(type, subtype))
            continue;
        if (!needs.IsZero() && !Gives(item->GetGives(), needs))
            continue;
        const NCell cell = item->GetCell();
        const size_t length = FindPath(false, castle.row, castle.column, cell.row, cell.column, item).size();
        // An empty path means that the source cannot be reached.
        if (length == 0 || length >= best)
            continue;
        // A bush without a product is passed over before best changes, so a farther bush that has
        // one can still win.
        if (subtype == "bush") {
            const GeneratorFacts facts = item->GetGeneratorFacts();
            if (!(facts.isGenerator && facts.bush && facts.productPresent))
                continue;
        }
        result = item;
        best = length;
    }
    return result;
}

LevelBoard::ItemPtr LevelBoard::FindNearestSourceOfResource(int index)
{
    struct Try {
        const char* type;
        const char* subtype;
        ResourceAmounts needs;
    };
    // Each row lists its kinds by preference. Rows run food, wood, gold, stones, water, but the
    // amounts inside run food, wood, stones, gold, water. The same "res_stones" obstacle thus
    // serves two rows: {0, 0, 0, 1, 0} asks for one that gives gold, {0, 0, 1, 0, 0} for one that
    // gives stones.
    static const std::vector<Try> tries[5] = {
        {{"resource", "food", {}}, {"res_generator", "bush", {}}},
        {{"resource", "wood", {}}, {"resource", "floating", {}}, {"tree", "", {}}},
        {{"resource", "gold", {}}, {"obstacle", "res_stones", {0, 0, 0, 1, 0}}},
        {{"resource", "stones", {}}, {"obstacle", "res_stones", {0, 0, 1, 0, 0}}},
        {{"resource", "water", {}}},
    };
    if (index < 0 || index > 4)
        return ItemPtr();
    // The first kind with a reachable source wins, even if a later kind has one nearer: a tree is
    // considered only when no loose or floating wood is found.
    for (const Try& attempt : tries[index])
        if (ItemPtr found = FindNearestSource(attempt.needs, attempt.type, attempt.subtype); found.IsValid())
            return found;
    return ItemPtr();
}

void LevelBoard::BlinkNearestSources(const ResourceAmounts& missing)
{
    // Display order: food, wood, gold, stones, water.
    const int amounts[5] = {missing.food, missing.wood, missing.gold, missing.stones, missing.water};
    // One source blinks for each missing resource, so several can blink at once. Amounts of zero
    // or less are skipped.
    for (int index = 0; index < 5; index++)
        if (amounts[index] > 0)
            if (ItemPtr source = FindNearestSourceOfResource(index); source.IsValid())
                source->RestartBlink();
}

ResourceAmounts LevelBoard::GetRoadNeedsToCastle(const ItemPtr& item)
{
    const NCell goal = item->GetCenterCell();
    const NCell castle = Units().GetCastleCell();
    // A terrain-only route: every cell but impassable ground may be crossed,
    // so the route shows what stands in the way.
    SetTerrainOnlyPaths(true);
    // The route is copied, because the last path is replaced further down. It starts at the
    // castle, so blockers are met in order on the way to the item.
    const std::vector<NCell> route = FindCellPath(false, goal.row, goal.column, castle.row, castle.column, false);
    // Switched back at once, or later searches would also lead through occupied cells.
    SetTerrainOnlyPaths(false);

    // The last path keeps the occupied cells before the item: what stands
    // in the way, for whoever asks next.
    std::vector<NCell> blocked;
    ItemList onRoad;
    for (const NCell& step : route) {
        const BoardCell& cell = CellAt(CellIndex(step.row, step.column));
        if (!cell.occupant.IsValid())
            continue;
        // The item itself is the goal, so neither it nor anything beyond it counts as a blocker.
        if (RawPtr(cell.occupant) == RawPtr(item))
            break;
        blocked.push_back(step);
        // An item over several cells in a row counts once.
        if (onRoad.empty() || RawPtr(onRoad.back()) != RawPtr(cell.occupant))
            onRoad.push_back(cell.occupant);
    }
    SetLastPath(std::move(blocked));
    ResourceAmounts sum;
    for (const ItemPtr& blocker : onRoad) {
        if (blocker->GetType() == "building") {
            const bool station = blocker->GetSubtype() == "boatstation" || blocker->GetSubtype() == "balloonstation";
            // A building in the way adds its needs only if it is a station with status 2 and state
            // 0. Other buildings stay in the blocked path but cost nothing here.
            if (station && blocker->GetBuildingStatus() == 2 && blocker->GetStateId() == 0)
                sum.Add(blocker->GetNeeds());
        } else if (blocker->CanStartAction()) {
            sum.Add(blocker->GetNeeds());
        }
    }
    // Needs are added up, unlike in GetMaxItemNeeds, since the whole road counts: blockers that
    // need 2 food and 3 food give 5.
    return sum;
}
