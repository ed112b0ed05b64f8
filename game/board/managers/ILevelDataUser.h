#pragma once

#include <cstdint>
#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"

#include <string>
#include <vector>

class LevelDescription;

// Managers that take parts of the level description at set-up: the animals
// manager its animal generator, the help manager the help item kinds.
class ILevelDataUser {
public:
    virtual ~ILevelDataUser() = default;
    virtual void TakeLevelData(const LevelDescription& description) = 0;
};

// The animals manager's current animal, for the bonus-speed rule, and what
// the animals it makes read from it.
// The animals manager's current animal, for the bonus-speed rule and the
// tutorial arrow that points at it.
class IAnimalsSource {
public:
    virtual ~IAnimalsSource() = default;
    // It holds an animal and that animal is active.
    virtual bool HasActiveAnimal() = 0;
    // Clicks that drive an animal off, and the text id of its tooltip.
    virtual int32_t GetShots() const { return 0; }
    virtual std::string GetTooltipId() const { return {}; }
    // The animal now on the board; empty when none.
    virtual counted::ptr<BoardItem> GetCurrentAnimal() { return {}; }
};
