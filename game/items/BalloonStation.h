#pragma once

#include "game/items/buildings/Building.h"

// A balloon station: a transport link through the air.
class BalloonStation : public Building {
};
