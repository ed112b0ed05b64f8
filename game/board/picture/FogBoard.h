#pragma once

#include <cstdint>
#include <string>

// What the fog asks of the board it covers. The board implements it.
class FogBoard {
public:
    virtual ~FogBoard() = default;

    // "EP01" ... "EP04": the look of the fog follows the episode.
    virtual std::string GetEpisodeName() const = 0;
    virtual int32_t GetLevelNumber() const = 0;
    // Shows again the item registered in the cell; nothing when there is
    // none or the cell lies off the board.
    virtual void UnhideItemAt(int32_t row, int32_t column) = 0;
};
