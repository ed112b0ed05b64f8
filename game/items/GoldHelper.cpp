/*
 * Decides whether a gold pile should drop, weighing the goldmine's needs against the supplies plus
 * what trees and obstacles give.
 */
#include "game/items/GoldHelper.h"

void GoldHelper::Generate(bool initial)
{
    HelperAttempt(initial, &GoldHelper::Decide, { 0, 0, 0, gives.gold, 0 });
}

bool GoldHelper::Decide(const HelperSurvey& survey)
{
    if (survey.goldmineWorks || survey.stock.gold >= survey.maxNeeds.gold)
        return false;
    const ResourceAmounts supplies = HelperSupplies(survey, HelperResource::kGold);
    const ResourceAmounts& trees = survey.treeGives;
    if (supplies.gold + trees.gold >= survey.maxNeeds.gold)
        return false;
    // Without a goldmine on the board gold can only come from here.
    if (!survey.goldmine.present)
        return true;
    const ResourceAmounts& need = survey.goldmine.need;
    if (need.IsCoveredBy(Plus(supplies, trees)))
        return false;
    if (supplies.gold < need.gold && trees.gold < need.gold - supplies.gold)
        return true;
    // Gold suffices from here on, so another resource is short; only stones can still justify a
    // pile. Needing 10 with 4 supplied and 3 from trees, 3 < 6 leads on to the stonepit test.
    if (supplies.stones >= need.stones || trees.stones >= need.stones - supplies.stones)
        return false;
    return !CanBeHad(survey.reachableStonepit, Plus(supplies, trees));
}
