#pragma once

#include <string>

// What the game shows before the menus: the splash picture, the loading
// screen's backdrop, emblem and bar, and the two cursors. root ends in '/'.
bool writeStartupPictures(const std::string& root);

// The music: the menu theme and seven level themes as Ogg Vorbis. Apart from
// the pictures because it takes most of the generator's time.
bool writeMusic(const std::string& root);
