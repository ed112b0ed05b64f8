#pragma once

#include <string>

// The castle and the two sizes of dwelling house of the first levels, each
// filling the cells its template covers: res/images/castle.png (four cells
// by three), house.png (two by two) and house_big.png (three by two, its
// roof a half cell above). False when a file could not be written.
bool writeSettlementContent(const std::string& root);
