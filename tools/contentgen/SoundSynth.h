#pragma once

#include <functional>
#include <vector>

// Sound shaping the content generator's painters share: a sound is a
// formula of time (seconds) and a seeded low-passed noise, sampled at
// 22050 Hz, so every run gives the same samples.

namespace contentgen {

// `seconds` of samples of sample(t, noise), noise in about -1..1, with a
// 5 ms fade at both ends so no click starts or ends the sound.
std::vector<double> Sound(double seconds, const std::function<double(double t, double noise)>& sample);

// A sine of `hz` decaying by exp(-decay * t).
double Ping(double t, double hz, double decay);

} // namespace contentgen
