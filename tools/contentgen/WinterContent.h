#pragma once

#include <string>

// The winter episode's own pictures under root/images, loaded with its group
// "EP02": the tutorial popups' scenes on snow (ice across a road, the
// fisher's hut at a hole in the ice, a boat station with its boat, the
// octopus in a bay, the diving bell's station, the pump at its trough,
// a sea star on the shore, the water temple with the isle of its stones,
// driftwood off the shore),
// and the pictures of the comics after the episode that the group "COMICS"
// loads (WinterComicsContent). False when a file could not be written.
bool writeWinterContent(const std::string& root);
