#pragma once

#include <string>

// The pictures under root/images of the kinds the later levels bring: the
// fence, the four temples, the cave, the bridge, the oak, the totem, the
// driftwood, the gold nugget and the spring, then (through
// writeGroundKindsContent) the ground's obstacles, wrecks, finds, key and
// gift. False when a file could not be written.
bool writeLevelKindsContent(const std::string& root);

namespace contentgen {

class ShapeSheet;

// The finished water temple as its sheet's cel 3 shows it, 32 x 56.
void paintWaterTemple(ShapeSheet& s);
// Two logs afloat in a ring of ripples, 24 x 16.
void paintDriftwood(ShapeSheet& s);
// Three gold lumps on a flat stone, 16 x 16.
void paintGoldNugget(ShapeSheet& s);
// The standing totem pole as its sheet's cel 0 shows it, 20 x 40.
void paintTotem(ShapeSheet& s);

} // namespace contentgen
