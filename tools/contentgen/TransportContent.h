#pragma once

#include <string>

// The transport buildings' pictures (balloon station, boat station,
// underwater passage), the parked boat, the submarine's dive and idle
// strips under root/images, and their departure sounds under root/sounds.
bool writeTransportContent(const std::string& root);
