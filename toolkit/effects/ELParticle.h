#pragma once

#include "toolkit/particles/TargetParticle.h"

#include <string>

// A comet of the effects layer: a target particle carrying its trail, and
// what its arrival means.
class ELParticle : public TargetParticle {
public:
    bool taskComet = false;
    bool bonusComet = false;
    bool teleportComet = false;
    int bonusKind = 0;
    int bonusTime = 0;
    std::string tag;
};
