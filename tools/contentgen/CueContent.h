#pragma once

#include <string>

// The cues of the level screen and its menus: the signs over road objects,
// the check mark of an ordered item, the click-to-start ribbon, the floating
// gains' icons, and the sounds of the game's events (win, loss, tasks,
// evening, bonuses, buildings, vikings) with the ambient loops of the desert,
// mountains and snow. root ends in '/'.
bool writeCueContent(const std::string& root);
