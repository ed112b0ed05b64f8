/*
 * Builds sounds sample by sample from a formula of time and smoothed noise, and offers a decaying
 * sine for such formulas.
 */
#include "tools/contentgen/SoundSynth.h"

#include "tools/contentgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contentgen {

std::vector<double> Sound(double seconds, const std::function<double(double t, double noise)>& sample)
{
    std::vector<double> out(static_cast<size_t>(seconds * kRate));
    uint32_t state = 2024;
    double low = 0;
    for (size_t i = 0; i < out.size(); i++) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of state, 0 to 16777215, become -1 to just under 1.
        const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        low = 0.75 * low + 0.25 * white;
        const double t = static_cast<double>(i) / kRate;
        // The gain climbs from 0 to 1 over the first 110 samples or so.
        const double edge = std::min({ 1.0, t / 0.005, (seconds - t) / 0.005 });
        out[i] = edge * sample(t, low);
    }
    return out;
}

double Ping(double t, double hz, double decay) { return std::sin(kTau * hz * t) * std::exp(-decay * t); }

} // namespace contentgen
