/*
 * Produces resources on the generator's own cell over time. Init reads the weighted product list
 * and the random timing, Update runs the start latency and then the period, and Generate either
 * ripens a bush or drops a drawn item. The timer ties these together: a successful production sets
 * it to 0, and the next update that gets past the guards draws a new period. Helpers share the
 * same state but go through HelperAttempt, which asks their own decision function before it places
 * anything.
 */
#include "game/items/ResGenerator.h"

#include "framework/app/FatalError.h"
#include "framework/util/MersenneTwister.h"
#include "game/items/ItemContentError.h"
#include "game/items/ItemWorld.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/xml/XmlValues.h"

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>

namespace {

// A bush sways half as wide and half as fast as a tree.
constexpr float kBushPivotHeight = 32.0f;
constexpr float kBushSwayLimit = LevelItem::kSwayLimit / 2.0f;
// A latency this short counts as none: the generator runs from the start.
constexpr int32_t kNoLatencyMs = 100;

} // namespace

ResGenerator::ResGenerator()
{
    kindTag = "RES_GENERATOR";
}

ResGenerator::~ResGenerator() = default;

void ResGenerator::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    bonusCount = GetIntGameValue("bonus_count");
    genTimeMin = GetIntGameValue("gen_time_min_ms");
    // A maximum below the minimum is raised to it: 5000 and 3000 give a fixed period of 5000.
    genTimeMax = std::max(genTimeMin, GetIntGameValue("gen_time_max_ms"));
    ReadProductLists(templates);
    // This has to precede the first Generate below, which does nothing while started is false.
    DrawStartLatency();
    probability.Set(std::string(), productNames, productWeights);
    // Timer and period start equal, so the first update that reaches the period check tries to
    // produce at once instead of waiting a full period.
    period = timer = Vela::RandInt(genTimeMin, genTimeMax);
    ripe = false;
    visible = false;
    isBush = IsSubtype("bush");
    isBonusGen = IsSubtype("bonusgen");
    if (isBush)
        SetUpBush();
    // A bonus generator makes no attempt here; with its timer at 0 it draws a fresh period when
    // its turn comes.
    if (isBonusGen)
        timer = 0;
    else if (started)
        Generate(true);
}

void ResGenerator::ReadProductLists(const TemplateMap& templates)
{
    productNames = ParseNames(GetGameValue("resources"));
    productWeights = ParseWeights(GetGameValue("probabilities"));
    // ParseNames drops empty pieces but ParseWeights keeps them, so "a,,b" with "1,2,3" gives two
    // names against three weights and ends here.
    if (productNames.size() != productWeights.size())
        Vela::FatalError("\"resources\" and \"probabilities\" MUST have same elements count");
    // The draw sums the weights in an int: each must be a count, and so
    // must their sum.
    int64_t total = 0;
    // The 64-bit total can pass the int limit without wrapping: two weights of 2000000000 add up
    // to 4000000000 and are reported.
    for (int32_t weight : productWeights) {
        total += weight;
        if (weight < 0 || total > INT32_MAX)
            FatalItemContent(*this, "\"probabilities\" weight " + std::to_string(weight)
                                        + " is negative or makes the sum pass " + std::to_string(INT32_MAX));
    }
    // Found now, at the level's start, rather than at the first drop.
    for (const std::string& product : productNames)
        if (templates.count(product) == 0)
            FatalItemContent(*this, "\"resources\" names \"" + product + "\", which is no template");
}

void ResGenerator::DrawStartLatency()
{
    const int32_t least = GetIntGameValue("start_latency_min");
    const int32_t most = GetIntGameValue("start_latency_max");
    // Equal or reversed bounds skip the draw and use the minimum, so 500 and 200 give 500.
    startLatency = least >= most ? least : Vela::RandInt(least, most);
    started = startLatency <= kNoLatencyMs;
}

void ResGenerator::SetUpBush()
{
    generatedOnce = false;
    visible = true;
    sway = true;
    swayPivotHeight = kBushPivotHeight;
    swayValue = Vela::RandFloat(0.0f, kSwayLimit);
    swayLimit = kBushSwayLimit;
    // The random part keeps bushes from swaying in step: the rise rate falls between about 2.64
    // and 3.64, and the fall rate is half of it.
    swayRiseRate = (2.0f * std::numbers::pi_v<float> + Vela::RandFloat(-1.0f, 1.0f)) * 0.5f;
    swayFallRate = swayRiseRate / 2.0f;
    swayRate = swayRiseRate;
}

std::vector<std::string> ResGenerator::ParseNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    // The loop ends because start moves past the comma found, or to size + 1 after the last piece.
    // A trailing comma leaves start equal to size, which adds no name.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            names.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

std::vector<int32_t> ResGenerator::ParseWeights(const std::string& text)
{
    std::vector<int32_t> weights;
    if (text.empty())
        return weights;
    size_t start = 0;
    while (true) {
        weights.push_back(Vela::ParseDecimalPrefix(text.c_str() + start));
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            return weights;
        start = comma + 1;
    }
}

bool ResGenerator::RunsOnThisBoard() const
{
    // The valley board shows bushes ripening; nothing else produces there.
    return interactive || (isBush && GetItemWorld().IsValleyBoard(board));
}

void ResGenerator::Update(int32_t ms)
{
    LevelItem::Update(ms);
    if (!RunsOnThisBoard())
        return;
    // Outside its turn a bonus generator's latency and period both stand still.
    if (isBonusGen && !turnFlag)
        return;
    if (!started) {
        latencyElapsed += ms;
        // The update that ends the latency produces nothing yet. With a latency of 250 and steps
        // of 100, the third step sets started and the fourth runs the period.
        if (latencyElapsed >= startLatency)
            started = true;
        return;
    }
    if (isBush && ripe) {
        // A bush does not grow while it carries fruit.
        timer = 0;
        return;
    }
    if (interactive && !isBush && !IsCellPlain()) {
        // Something lies on the cell: the period starts again once it is free.
        timer = 0;
        return;
    }
    if (timer == 0)
        period = Vela::RandInt(genTimeMin, genTimeMax);
    timer += ms;
    // A refused attempt, for example with a unit on the cell, leaves the timer past the period, so
    // it is repeated on the next update instead of a period later.
    if (timer >= period)
        Generate(false);
}

void ResGenerator::Generate(bool initial)
{
    // A bush on the valley board is not interactive and so ripens without this wait.
    if (interactive && GetItemWorld().IsWaitingForUnits(board))
        return;
    if (isBush) {
        if (started)
            Ripen();
        return;
    }
    if (!IsCellPlain() || !started)
        return;
    // The attempt made by Init does not look for units on the cell.
    if (!initial && !IsCellFreeOfUnits())
        return;
    if (interactive)
        Drop(initial);
}

void ResGenerator::Ripen()
{
    // The next frame shows the fruit; CompleteAction steps back by one when it is picked.
    frame++;
    timer = 0;
    SetActive(true);
    completed = false;
    ripe = true;
    // A bush ripe at the level's start is silent.
    const bool silent = !generatedOnce && startLatency <= kNoLatencyMs;
    if (!silent) {
        GetItemWorld().PlaySound("SND_BUSH_RES_GENERATED");
        RestartBlink();
        if (!interactive)
            PostEvent(GameEventId::kGeneratorProduced, 0);
    }
    generatedOnce = true;
}

void ResGenerator::Drop(bool initial)
{
    // A generator whose template names no product has nothing to drop.
    if (productNames.empty())
        return;
    ItemWorld& world = GetItemWorld();
    timer = 0;
    counted::ptr<LevelItem> item = PickProduct();
    // The fog query takes row before column, while SetCell below takes column before row.
    if (world.IsCellFogged(board, cell.row, cell.column))
        item->SetHidden(true);
    item->SetCell(cell.column, cell.row);
    world.QueueNewItem(board, item);
    // The flag is only ever set here, so a shading the new item already has is kept.
    if (shaded)
        item->shaded = true;
    item->PlayResourceInEffect();
    item->StartEffect();
    if (isBonusGen) {
        world.PlaySound("SND_BONUS_RES_GENERATED");
        PostTagEvent(GameEventId::kBonusGenerated, item->GetTag(), 0);
    } else if (!initial) {
        world.PlaySound("SND_RES_GENERATED");
    }
}

counted::ptr<LevelItem> ResGenerator::PickProduct()
{
    return GetItemWorld().CreateLevelItem(board, probability.Pick());
}

bool ResGenerator::IsCellPlain() const
{
    return GetItemWorld().IsCellOfKind(board, cell.row, cell.column, 1);
}

bool ResGenerator::IsCellFreeOfUnits() const
{
    return GetItemWorld().IsCellFreeOfUnits(board, cell.row, cell.column);
}

void ResGenerator::CompleteAction()
{
    // The base completion runs for an unripe generator too; only a ripe bush goes back to growing.
    // Its timer is already 0, so the next growth draws a new period.
    LevelItem::CompleteAction();
    if (!ripe)
        return;
    frame = std::max(0, frame - 1);
    SetActive(false);
    ripe = false;
}

Vela::TooltipText ResGenerator::GetTooltip(bool forClick)
{
    if (ripe && active)
        return LevelItem::GetTooltip(forClick);
    return { std::wstring(), 0 };
}

GeneratorFacts ResGenerator::GetGeneratorFacts() const
{
    GeneratorFacts facts;
    facts.isGenerator = true;
    facts.bush = isBush;
    facts.productPresent = ripe;
    facts.periodMs = period;
    facts.elapsedMs = timer;
    return facts;
}

ResourceAmounts ResGenerator::HelperSupplies(const HelperSurvey& survey, HelperResource own)
{
    constexpr int32_t kPlenty = 10000;
    ResourceAmounts supplies = Plus(survey.stock, survey.freeYields);
    supplies.food += survey.bushFood;
    // A helper's own resource is never raised to plenty, or it would see no shortage. For the wood
    // helper, a working sawmill leaves wood at stock plus free yields, while a working gold mine
    // lifts gold to 10000. No helper looks after stones, so the stonepit has no such test.
    if (own != HelperResource::kFood && survey.foodBuildingWorks)
        supplies.food = kPlenty;
    if (own != HelperResource::kWood && survey.sawmillWorks)
        supplies.wood = kPlenty;
    if (own != HelperResource::kGold && survey.goldmineWorks)
        supplies.gold = kPlenty;
    if (survey.stonepitWorks)
        supplies.stones = kPlenty;
    return supplies;
}

ResourceAmounts ResGenerator::Plus(const ResourceAmounts& a, const ResourceAmounts& b)
{
    ResourceAmounts sum = a;
    sum.Add(b);
    return sum;
}

bool ResGenerator::CanBeHad(const ReachableBuilding& building, const ResourceAmounts& supplies)
{
    return building.present && building.needs.IsCoveredBy(supplies);
}

// Every attempt, whatever its outcome, starts a new period; a helper whose
// cell is taken waits a whole period. While the level is set up the board
// has neither all its items nor the workers' manager a helper weighs, so
// the attempt Init makes is left out.
void ResGenerator::HelperAttempt(bool initial, bool (*decide)(const HelperSurvey&),
                                 const ResourceAmounts& productGives)
{
    if (initial)
        return;
    // Resetting before the checks makes a refused helper wait a whole period, unlike Drop, which
    // resets only when it places an item.
    timer = 0;
    ItemWorld& world = GetItemWorld();
    if (world.IsWaitingForUnits(board))
        return;
    if (productNames.empty() || !IsCellPlain() || !started || !IsCellFreeOfUnits())
        return;
    // The survey is taken only after the cheaper cell checks pass, and a refusal leaves no sound
    // and no item behind.
    if (!decide(world.SurveyForHelpers(board)))
        return;
    world.PlaySound("SND_RES_GENERATED");
    counted::ptr<LevelItem> item = PickProduct();
    item->SetCell(cell.column, cell.row);
    // This replaces whatever yield the drawn template set, and comes before the item is queued for
    // the board.
    item->gives = productGives;
    world.QueueNewItem(board, item);
    item->PlayResourceInEffect();
}
