#pragma once

#include <cstdint>

// Five amounts in the order the stock, an item's gives and its needs keep:
// food, wood, stones, gold, water.
struct ResourceAmounts {
    int32_t food = 0;
    int32_t wood = 0;
    int32_t stones = 0;
    int32_t gold = 0;
    int32_t water = 0;

    void Add(const ResourceAmounts& other)
    {
        food += other.food;
        wood += other.wood;
        stones += other.stones;
        gold += other.gold;
        water += other.water;
    }
    // No amount here is greater than the other's.
    bool IsCoveredBy(const ResourceAmounts& other) const
    {
        return food <= other.food && wood <= other.wood && stones <= other.stones && gold <= other.gold &&
               water <= other.water;
    }
    bool IsZero() const { return food == 0 && wood == 0 && stones == 0 && gold == 0 && water == 0; }
    bool operator==(const ResourceAmounts&) const = default;
};
