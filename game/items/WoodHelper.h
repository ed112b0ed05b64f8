#pragma once

#include "game/items/ResGenerator.h"

// A generator that helps with wood.
class WoodHelper : public ResGenerator {
};
