#pragma once

#include <string>

// What the game shows and plays before the menus: the splash picture, the
// loading screen's backdrop, emblem and bar, the two cursors, and the music
// (the menu theme and seven level themes as Ogg Vorbis). root ends in '/'.
bool writeStartupContent(const std::string& root);
