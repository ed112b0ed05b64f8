#pragma once

#include "tools/contentgen/EpisodeDress.h"

#include <string>

// The things on the field a worker gathers, dressed for an episode:
// res/images/<prefix>tree.png (two cells by two, its trunk at the bottom
// middle), <prefix>stones.png (two cells by one) and <prefix>berries.png
// (one cell). False when a file could not be written.
bool writeFieldItems(const std::string& root, const contentgen::EpisodeDress& dress);
