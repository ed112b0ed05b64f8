#pragma once

#include "tools/contentgen/ShapeSheet.h"

namespace contentgen {

// Stone courses: a darker joint every four rows, the vertical joints
// staggered from one course to the next.
void Masonry(ShapeSheet& s, double x0, double y0, double x1, double y1, Rgb stone);

// A row of merlons three pixels wide along the top of a wall, with the wall
// walk's shadow under them.
void Battlement(ShapeSheet& s, double x0, double x1, double top, Rgb stone);

// A pointed roof on a tower from x0 to x1 whose eave is at `eave`: lit on
// the left, turned from the light on the right, its eave a dark line.
void TowerRoof(ShapeSheet& s, double x0, double x1, double apex, double eave, Rgb roof);

} // namespace contentgen
