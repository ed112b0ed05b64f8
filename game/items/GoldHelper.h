#pragma once

#include "game/items/ResGenerator.h"

// A generator that helps with gold.
class GoldHelper : public ResGenerator {
};
