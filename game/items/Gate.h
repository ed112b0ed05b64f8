#pragma once

#include "game/items/buildings/Building.h"

// A gate of the fence.
class Gate : public Building {
};
