#pragma once

#include <algorithm>
#include <cstdint>

// Five amounts in the order the stock, an item's gives and its needs keep:
// food, wood, stones, gold, water.
struct ResourceAmounts {
    int32_t food = 0;
    int32_t wood = 0;
    int32_t stones = 0;
    int32_t gold = 0;
    int32_t water = 0;

    // Saturates at the 32-bit ends: the board sums the amounts of every item.
    void Add(const ResourceAmounts& other)
    {
        food = Sum(food, other.food);
        wood = Sum(wood, other.wood);
        stones = Sum(stones, other.stones);
        gold = Sum(gold, other.gold);
        water = Sum(water, other.water);
    }
    // No amount here is greater than the other's.
    bool IsCoveredBy(const ResourceAmounts& other) const
    {
        return food <= other.food && wood <= other.wood && stones <= other.stones && gold <= other.gold &&
               water <= other.water;
    }
    bool IsZero() const { return food == 0 && wood == 0 && stones == 0 && gold == 0 && water == 0; }
    bool operator==(const ResourceAmounts&) const = default;

private:
    static int32_t Sum(int32_t a, int32_t b)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t { a } + b, INT32_MIN, INT32_MAX));
    }
};
