#pragma once

#include "game/items/Building.h"

// A gate of the fence.
class Gate : public Building {
};
