#pragma once

#include <string>

// The fourth episode's own pictures under root/images, loaded with its
// group "EP04": the tutorial scenes of the mountain kinds (a fire on a
// gravel road and its water, a crater and the logs that fill it, the finds
// on the slopes, a balloon over the lava, the burning zones and the idol
// that quenches them, a fire flower on the ash), in the size of the first episode's tutorial
// pictures. False when a file could not be written.
bool writeMountainContent(const std::string& root);
