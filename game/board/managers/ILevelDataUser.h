#pragma once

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

// The animals manager's current animal, for the bonus-speed rule.
class IAnimalsSource {
public:
    virtual ~IAnimalsSource() = default;
    // It holds an animal and that animal is active.
    virtual bool HasActiveAnimal() = 0;
};
