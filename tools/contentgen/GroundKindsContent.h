#pragma once

#include <string>

// The pictures of what lies on the ground of the later levels, written into
// the folder `images` (ending in a slash): the swamp, crack and sands, the
// crater, logs, ice and boulder with what each leaves, the burnt ground, the
// two wrecks, the finds with what they leave, the key and the gift. False
// when a file could not be written.
bool writeGroundKindsContent(const std::string& images);

namespace contentgen {

class ShapeSheet;

// A great round boulder with a crack and moss, 32 x 24.
void paintBoulder(ShapeSheet& s);
// Scorched earth with ash and the last embers, 16 x 16.
void paintBurntGround(ShapeSheet& s);
// The fire flower as the finds' sheet shows it, on its patch of earth in a
// 24 x 24 cel.
void paintFireFlower(ShapeSheet& s);
// A murky pool with reeds and their brown heads, 16 x 16.
void paintSwamp(ShapeSheet& s);
// The black water as the finds' sheet shows it, and the clear water a
// cleansed pool leaves, each in a 24 x 24 cel.
void paintBlackWater(ShapeSheet& s);
void paintClearWater(ShapeSheet& s);

} // namespace contentgen
