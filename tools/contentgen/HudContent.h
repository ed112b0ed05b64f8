#pragma once

#include <string>

// The head-up display's pictures under root/images: the clock and bonus
// bars, the bonus icons, the tooltip backgrounds and the ribbon ends.
bool writeHudContent(const std::string& root);
