#pragma once

#include "tools/levelgen/GroundMap.h"

#include <string>

// The passabilities section of a level file as text, made from the level's
// ground map, so the generator can put it in and the validator can compare.
class PassabilityBlock {
public:
    // The element with its rows, indented as the level files are.
    static std::string Make(const GroundMap& map);
    // Puts the map's block where the file's own stands (or before "</root>"),
    // leaving the rest of the text as it is.
    static bool Replace(std::string& levelText, const GroundMap& map, std::string& problem);
};
