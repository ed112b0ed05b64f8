/*
 * Decides whether a wood pile is due by comparing the level's needs with what stock, trees and
 * mines can still give; Generate hands that test and the pile's wood to the shared helper attempt.
 */
#include "game/items/WoodHelper.h"

void WoodHelper::Generate(bool initial)
{
    HelperAttempt(initial, &WoodHelper::Decide, { 0, gives.wood, 0, 0, 0 });
}

bool WoodHelper::Decide(const HelperSurvey& survey)
{
    if (survey.sawmillWorks || survey.stock.wood >= survey.maxNeeds.wood)
        return false;
    const ResourceAmounts supplies = HelperSupplies(survey, HelperResource::kWood);
    const ResourceAmounts& trees = survey.treeGives;
    const ResourceAmounts available = Plus(supplies, trees);
    if (supplies.wood + trees.wood >= survey.maxNeeds.wood)
        return false;
    if (!survey.sawmill.present)
        return true;
    const ResourceAmounts& need = survey.sawmill.need;
    if (need.IsCoveredBy(available))
        return false;
    if (supplies.wood < need.wood)
        return true;
    // With 50 gold needed, 20 in supplies and 10 from trees, 10 is less than the missing 30, so
    // the goldmine decides.
    if (supplies.gold < need.gold && trees.gold < need.gold - supplies.gold &&
        !CanBeHad(survey.reachableGoldmine, available))
        return true;
    if (supplies.stones >= need.stones || trees.stones >= need.stones - supplies.stones)
        return false;
    return !CanBeHad(survey.reachableStonepit, available);
}
