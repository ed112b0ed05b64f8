#pragma once

#include <string>

// The episode map and the screens around a level under root: the map's
// painting, its water mask, the level marks, the arrow, the frame over the
// map and its decorations, the level loading screen's page and bar, the
// time-out hourglass, the map's sounds, and "xml/levels/map.xml" with the
// points of the shipped levels (root is the content folder, normally res/).
bool writeMapContent(const std::string& root);
