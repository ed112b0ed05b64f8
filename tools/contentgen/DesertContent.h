#pragma once

#include <string>

// The desert episode's tutorial pictures under root/images, in the size and
// manner of the first episode's: sand drifted over a road and a shovel, a
// crack across a road with a plank over it, the yellow acid haze over a
// village with the ruin whose breaking lifts it, an idol paid with gold,
// and the carters' cart with the food they ask. False when a file could not
// be written.
bool writeDesertContent(const std::string& root);
