/*
 * Builds the passabilities element from the map and splices it into the level text, over the
 * existing element or before the last "</root>".
 */
#include "tools/levelgen/PassabilityBlock.h"

std::string PassabilityBlock::Make(const GroundMap& map)
{
    std::string block = "<passabilities columns=\"" + std::to_string(GroundMap::kColumns) + "\" rows=\""
        + std::to_string(GroundMap::kRows) + "\">\n";
    for (int row = 0; row < GroundMap::kRows; row++)
        block += "    <row tiles=\"" + map.PassabilityRow(row) + "\"/>\n";
    // No indent before the first line and no newline after the last: a replaced block keeps those
    // around it, and an inserted one gets them in Replace.
    return block + "  </passabilities>";
}

bool PassabilityBlock::Replace(std::string& levelText, const GroundMap& map, std::string& problem)
{
    const std::string closing = "</passabilities>";
    const size_t start = levelText.find("<passabilities");
    const size_t end = levelText.find(closing, start == std::string::npos ? 0 : start);
    if (start != std::string::npos && end != std::string::npos) {
        levelText.replace(start, end + closing.size() - start, Make(map));
        return true;
    }
    const size_t root = levelText.rfind("</root>");
    if (root == std::string::npos) {
        problem = "the level file has no </root>";
        return false;
    }
    levelText.insert(root, "  " + Make(map) + "\n");
    return true;
}
