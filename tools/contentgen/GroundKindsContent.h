#pragma once

#include <string>

// The pictures of what lies on the ground of the later levels, written into
// the folder `images` (ending in a slash): the swamp, crack and sands, the
// crater, logs, ice and boulder with what each leaves, the burnt ground, the
// two wrecks, the finds with what they leave, the key and the gift. False
// when a file could not be written.
bool writeGroundKindsContent(const std::string& images);
