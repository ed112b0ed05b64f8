#pragma once

#include <string>

// The pictures under root/images that the tutorial popups show beside their
// text, one per step after the first: rocks across a road, a broken house
// and its hammer, the hourglass of the level clock, a farm with its field
// and the same farm split by a quake. False when a file could not be
// written.
bool writeTutorialContent(const std::string& root);
