#pragma once

#include <cstdint>

// The valley's four sculptures, one per episode (a bear, a leaping fish, an
// eagle with raised wings, a warrior's horned head), each in twelve cels of
// kCelW x kCelH side by side: rubble on the plinth, ten stages of building
// with the scaffold beside them, and the finished figure in polished gold.
// Every stage stands on a socle on the plinth; the figures are modelled
// from rounded solids lit from the top left, so they read as carved stone.
namespace valley {

constexpr int kCelW = 220;
constexpr int kCelH = 180;
constexpr int kCels = 12;

// The pixel (red in the low byte) at (x, y) of episode `episode` (0..3)'s
// sheet of kCels cels.
uint32_t SculpturePixel(int episode, int x, int y);

} // namespace valley
