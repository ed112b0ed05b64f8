#pragma once

#include <string>

// The passages' pictures under root/images (ladder, rope, teleport arch,
// idol, cart, breakable rock wall, barbarian and monk strips) and their
// sounds under root/sounds (teleport, cart, monk).
bool writePassageContent(const std::string& root);

namespace contentgen {

class ShapeSheet;

// The carters' cart, loaded, on two wheels across the road, 32 x 24.
void paintCart(ShapeSheet& s);
// The rock wall that shuts a road until a worker breaks it, 32 x 32.
void paintRockWall(ShapeSheet& s);

} // namespace contentgen
