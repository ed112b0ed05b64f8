#pragma once

#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FaultList.h"

#include <string>

class LevelDescription;

// A level drawn as a ground map ("res/xml/levels/<level>.ground") must have
// its passabilities and its background picture (and its water mask, where
// the manifest has one) exactly as the map makes them, so that what looks
// walkable is walkable; where forest meets open ground or a bridge crosses
// water, its over-image too, and its bridges must be where the level's
// bridge items are. The pictures are painted again from the map and
// compared pixel by pixel.
class LevelGroundCheck {
public:
    // name: the level file's name without ".xml". False when the level has
    // no ground map (nothing is checked then).
    static bool Run(const ContentIndex& index, const std::string& name, const LevelDescription& level,
                    FaultList& faults);
    static std::string MapPath(const std::string& name) { return "res/xml/levels/" + name + ".ground"; }
};
