#pragma once

#include <string>

// The works that win a resource from the ground or trade it, each filling
// the cells its template covers with the picture standing a row above them:
// res/images/b_goldmine.png (three cells by two; cels 0 to 9 the mine at
// rest, 10 to 12 lit and working with one to three heaps of gold),
// b_stonepit.png (three by two) and b_market.png (three by two, half a row
// above). False when a file could not be written.
bool writeWorksContent(const std::string& root);

namespace contentgen {

class ShapeSheet;

// The stone pit's strokes in its 48 x 48 cel, for the sheet above and for
// pictures that show the pit again.
void paintStonepit(ShapeSheet& s);
// The market hall and its stall in their 48 x 40 cel.
void paintMarket(ShapeSheet& s);

} // namespace contentgen
