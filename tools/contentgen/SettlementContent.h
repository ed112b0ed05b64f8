#pragma once

#include "tools/contentgen/EpisodeDress.h"

#include <string>

// The castle and the two sizes of dwelling house in an episode's dress, each
// filling the cells its template covers: res/images/<prefix>castle.png (four
// cells by three), <prefix>house.png (two by two) and <prefix>house_big.png
// (three by two, its roof a half cell above). False when a file could not be
// written.
bool writeSettlementContent(const std::string& root, const contentgen::EpisodeDress& dress);
