#pragma once

#include "game/items/IdolGuard.h"

// A guard in person: barbarian or monk.
class Guard : public IdolGuard {
};
