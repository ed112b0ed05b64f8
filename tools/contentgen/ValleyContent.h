#pragma once

#include <string>

// The valley's pictures under root/images (meadow, sculptures, places and
// rewards, the screen's frame) and its sounds under
// root/sounds.
bool writeValleyContent(const std::string& root);
