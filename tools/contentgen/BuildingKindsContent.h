#pragma once

#include <string>

// The building kinds' pictures under root/images (the buildings, their
// workers' strips, machine strips, stills and the product piles) and their
// work sounds under root/sounds.
bool writeBuildingKindsContent(const std::string& root);
