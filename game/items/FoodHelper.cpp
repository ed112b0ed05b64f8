#include "game/items/FoodHelper.h"

namespace {

ResourceAmounts Minus(const ResourceAmounts& a, const ResourceAmounts& b)
{
    return { a.food - b.food, a.wood - b.wood, a.stones - b.stones, a.gold - b.gold, a.water - b.water };
}

// One resource of a building's need that neither the supplies nor the trees
// and obstacles cover, and no reachable producer of it could make up.
bool Lacks(int32_t supplied, int32_t fromTrees, int32_t needed, const ReachableBuilding& producer,
           const ResourceAmounts& available)
{
    return supplied < needed && fromTrees < needed - supplied && !ResGenerator::CanBeHad(producer, available);
}

enum class Verdict { kEnough, kShort, kNotShort };

// What one food building (farm or fisher) says about the food supply.
Verdict WeighFoodBuilding(const HelperSurvey& survey, const ResourceAmounts& need, const ResourceAmounts& supplies)
{
    const ResourceAmounts& trees = survey.treeGives;
    const ResourceAmounts available = ResGenerator::Plus(supplies, trees);
    if (need.IsCoveredBy(supplies) || need.IsCoveredBy(Minus(available, survey.treeNeeds)))
        return Verdict::kEnough;
    if (Lacks(supplies.gold, trees.gold, need.gold, survey.reachableGoldmine, available) ||
        Lacks(supplies.stones, trees.stones, need.stones, survey.reachableStonepit, available) ||
        Lacks(supplies.wood, trees.wood, need.wood, survey.reachableSawmill, available))
        return Verdict::kShort;
    return supplies.food < need.food ? Verdict::kShort : Verdict::kNotShort;
}

} // namespace

void FoodHelper::Generate(bool initial)
{
    HelperAttempt(initial, &FoodHelper::Decide, { gives.food, 0, 0, 0, 0 });
}

bool FoodHelper::Decide(const HelperSurvey& survey)
{
    if (survey.foodBuildingWorks || survey.stock.food >= survey.maxNeeds.food)
        return false;
    const ResourceAmounts supplies = HelperSupplies(survey, HelperResource::kFood);
    // Trees and obstacles give no food worth counting here.
    if (supplies.food >= survey.maxNeeds.food)
        return false;
    if (!survey.farm.present && !survey.fisher.present)
        return true;
    bool isShort = false;
    for (const HelperBuilding* building : { &survey.farm, &survey.fisher }) {
        if (!building->present)
            continue;
        const Verdict verdict = WeighFoodBuilding(survey, building->need, supplies);
        if (verdict == Verdict::kEnough)
            return false;
        if (verdict == Verdict::kShort)
            isShort = true;
    }
    return isShort;
}
