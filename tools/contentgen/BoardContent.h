#pragma once

#include <string>

// The board's own pictures and sounds under the content folder `root`
// (ending in '/'): the fog and acid puffs, the water and lava tiles, the
// pond level's water mask, and the earthquake, cave and altar sounds.
bool writeBoardContent(const std::string& root);
