#pragma once

#include "game/items/LevelItem.h"

// An artefact to find.
class Artefakt : public LevelItem {
};
