#pragma once

#include <string>

// The level companions' pictures under root/images: the three tutorial
// arrows, the help sign, the bird with its shadow (one row per flight
// direction) and the fish's ripple and jump strips.
bool writeCompanionContent(const std::string& root);
