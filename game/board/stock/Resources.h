#pragma once

#include "game/board/levels/ResourceAmounts.h"

#include <cstdint>

class BoardItem;

// The player's stock of one level: the five resources, the score and the two
// result counters. One process-wide instance: the constructor makes the new
// object the instance (releasing the old one); every change of a resource
// posts its game event.
class Resources {
public:
    static constexpr int32_t kCap = 999;

    // Zeroes the five resources; the score and counters start at 0 as well.
    Resources();
    virtual ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // Throws counted::NullPointerException* while no stock exists.
    static Resources& Instance();
    static bool HasInstance();
    // Deletes the instance (when there is one) and forgets it.
    static void ReleaseInstance();

    // Changes, negative to spend; each non-zero amount is capped at 999 and
    // posts its event, in the order food, wood, gold, stones, water.
    void Add(int32_t foodAmount, int32_t woodAmount, int32_t stonesAmount, int32_t goldAmount, int32_t waterAmount);
    // Takes the amounts from the stock, in Add's order. The negation is done
    // wide: a need of INT32_MIN has no 32-bit opposite.
    void Spend(const ResourceAmounts& amounts);
    void AddFood(int32_t amount);
    void AddWood(int32_t amount);
    void AddStones(int32_t amount);
    void AddGold(int32_t amount);
    void AddWater(int32_t amount);
    bool HasEnough(int32_t foodAmount, int32_t woodAmount, int32_t stonesAmount, int32_t goldAmount,
                   int32_t waterAmount) const;
    // Per resource, what the stock lacks of the need (0 when covered).
    ResourceAmounts GetShortage(int32_t foodNeed, int32_t woodNeed, int32_t stonesNeed, int32_t goldNeed,
                                int32_t waterNeed) const;
    bool CanAfford(const BoardItem& item) const;
    ResourceAmounts GetAmounts() const { return {food, wood, stones, gold, water}; }
    // The stock, the score and both counters back to 0, without events.
    void ZeroAll();

    int32_t food = 0;
    int32_t wood = 0;
    int32_t stones = 0;
    int32_t gold = 0;
    int32_t water = 0;
    int32_t score = 0;
    int32_t buildingsFinished = 0;
    int32_t artefactsFound = 0;

private:
    void AddOne(int32_t& counter, int64_t amount, int32_t eventId);
};
