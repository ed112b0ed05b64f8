#pragma once

#include "game/items/ResGenerator.h"

// A generator that helps with food.
class FoodHelper : public ResGenerator {
};
