#pragma once

#include <string>

// The pictures of the comics after the desert episode under root/images:
// the oasis town in the clear air (a backdrop), the acid haze that drifts off
// it (a layer on transparency) and the caravan road leading on to the far
// mountains (a backdrop). False when a file could not be written.
bool writeDesertComicsContent(const std::string& root);
