/*
 * Keeps the level's stock and announces its changes. Gains and spending all end in AddOne, which
 * does the sum in 64 bits, limits it and posts the event with the new value. The checks on needs
 * only read the stock and never reserve anything. Objects must be made with new, since the class
 * deletes its own instance.
 */
#include "game/board/stock/Resources.h"

#include "game/board/levels/BoardItem.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>
#include <cstdint>

namespace {

Resources* instance = nullptr;

// Content sets opening stocks and gifts of any size; the sums saturate
// instead of wrapping to the other sign.
int32_t SaturatedStock(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

Resources::Resources()
{
    // The old stock is destroyed before the new one is registered; the other way round, this would
    // delete the object being built.
    ReleaseInstance();
    instance = this;
}

Resources::~Resources()
{
    // A stock that is no longer the registered one must not clear the pointer of its successor.
    if (instance == this)
        instance = nullptr;
}

Resources& Resources::Instance()
{
    if (!instance)
        throw new counted::NullPointerException();
    return *instance;
}

bool Resources::HasInstance()
{
    return instance != nullptr;
}

void Resources::ReleaseInstance()
{
    Resources* old = instance;
    // Forgotten before the delete, so HasInstance already answers false while the destructor runs.
    instance = nullptr;
    delete old;
}

void Resources::AddOne(int32_t& counter, int64_t amount, int32_t eventId)
{
    if (amount == 0)
        return;
    // Only the top is capped: 990 and 20 give 999, while 5 less 8 leaves -3.
    counter = std::min(SaturatedStock(counter + amount), kCap);
    // Posted even when the cap left the value as it was.
    EventsManager::Instance()->PostEvent(eventId, this, counter);
}

void Resources::Add(int32_t foodAmount, int32_t woodAmount, int32_t stonesAmount, int32_t goldAmount,
                    int32_t waterAmount)
{
    AddFood(foodAmount);
    AddWood(woodAmount);
    AddGold(goldAmount);
    AddStones(stonesAmount);
    AddWater(waterAmount);
}

void Resources::Spend(const ResourceAmounts& amounts)
{
    AddOne(food, -int64_t { amounts.food }, GameEventId::kFoodChanged);
    AddOne(wood, -int64_t { amounts.wood }, GameEventId::kWoodChanged);
    AddOne(gold, -int64_t { amounts.gold }, GameEventId::kGoldChanged);
    AddOne(stones, -int64_t { amounts.stones }, GameEventId::kStonesChanged);
    AddOne(water, -int64_t { amounts.water }, GameEventId::kWaterChanged);
}

void Resources::AddFood(int32_t amount) { AddOne(food, amount, GameEventId::kFoodChanged); }
void Resources::AddWood(int32_t amount) { AddOne(wood, amount, GameEventId::kWoodChanged); }
void Resources::AddStones(int32_t amount) { AddOne(stones, amount, GameEventId::kStonesChanged); }
void Resources::AddGold(int32_t amount) { AddOne(gold, amount, GameEventId::kGoldChanged); }
void Resources::AddWater(int32_t amount) { AddOne(water, amount, GameEventId::kWaterChanged); }

bool Resources::HasEnough(int32_t foodAmount, int32_t woodAmount, int32_t stonesAmount, int32_t goldAmount,
                          int32_t waterAmount) const
{
    return food >= foodAmount && wood >= woodAmount && stones >= stonesAmount && gold >= goldAmount &&
           water >= waterAmount;
}

ResourceAmounts Resources::GetShortage(int32_t foodNeed, int32_t woodNeed, int32_t stonesNeed, int32_t goldNeed,
                                       int32_t waterNeed) const
{
    // A negative stock adds to the lack: a need of 10 with -2 in stock lacks 12.
    auto lack = [](int32_t stock, int32_t need) {
        return stock < need ? SaturatedStock(int64_t { need } - stock) : 0;
    };
    // Filled by position, so the order must stay that of the fields in ResourceAmounts.
    return {lack(food, foodNeed), lack(wood, woodNeed), lack(stones, stonesNeed), lack(gold, goldNeed),
            lack(water, waterNeed)};
}

bool Resources::CanAfford(const BoardItem& item) const
{
    const ResourceAmounts needs = item.GetNeeds();
    const ResourceAmounts shortage = GetShortage(needs.food, needs.wood, needs.stones, needs.gold, needs.water);
    // No single lack is below 0, so the sum is 0 only when all five are covered. It is added in 64
    // bits because five large lacks would overflow 32.
    return int64_t { shortage.food } + shortage.wood + shortage.stones + shortage.gold + shortage.water <= 0;
}

void Resources::ZeroAll()
{
    food = wood = stones = gold = water = 0;
    score = buildingsFinished = artefactsFound = 0;
}
