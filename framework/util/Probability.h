#pragma once

#include "framework/util/MersenneTwister.h"

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace Vela {

// A weighted choice. Pick draws r from 0 to the total, both included, and
// takes the first item whose running weight reaches r: the first item also
// wins every r of 0, so with weights w0..wn it comes with (w0 + 1) / (total + 1).
template <typename T>
class Probability {
public:
    Probability() = default;
    virtual ~Probability() = default;

    // The two lists are expected to have the same length.
    void Set(T fallback, const std::vector<T>& choices, const std::vector<int32_t>& choiceWeights)
    {
        defaultValue = std::move(fallback);
        items = choices;
        weights = choiceWeights;
        total = std::accumulate(weights.begin(), weights.end(), int32_t(0));
    }

    // The default value when there is nothing to choose from.
    T Pick() const
    {
        int32_t r = RandInt(0, total);
        int32_t sum = 0;
        for (size_t i = 0; i < weights.size() && i < items.size(); i++) {
            sum += weights[i];
            if (sum >= r)
                return items[i];
        }
        return defaultValue;
    }

private:
    std::vector<T> items;
    std::vector<int32_t> weights;
    int32_t total = 0;
    T defaultValue{};
};

} // namespace Vela
