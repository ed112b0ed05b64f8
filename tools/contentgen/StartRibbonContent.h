#pragma once

#include <string>

// The click-to-start ribbon under root/images: one plate with both ends,
// wide enough for the longest of the game's languages.
bool writeStartRibbonContent(const std::string& root);
