#pragma once

#include <string>

// The building kinds' pictures under root/images (the buildings, their
// workers' strips, machine strips, stills and the product piles) and their
// work sounds under root/sounds.
bool writeBuildingKindsContent(const std::string& root);

namespace contentgen {

class ShapeSheet;

// Two of the product piles a building leaves for a worker to take, 16 x 16.
void paintFoodPile(ShapeSheet& s);
void paintStonesPile(ShapeSheet& s);
// The shoemaker's house with the boot on its plaque, 32 x 40.
void paintShoemaker(ShapeSheet& s);
// The farm, a thatched house with the wheat sheaf on its plaque, 48 x 32.
void paintFarm(ShapeSheet& s);

} // namespace contentgen
