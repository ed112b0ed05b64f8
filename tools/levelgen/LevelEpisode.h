#pragma once

#include <string>

// The episode a ground map belongs to, from the level file beside it (the
// same name, ".xml"): its settings' episode_section, which picks the look
// the ground is painted in. Empty when there is no such file or setting.
class LevelEpisode {
public:
    static std::string OfGroundMap(const std::string& groundPath);
};
