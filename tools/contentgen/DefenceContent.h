#pragma once

#include <string>

// The defences, each filling the cells its template covers with the
// picture standing a row or more above them: res/images/b_guardtower.png
// (two cells by two, a tall stone tower), b_gate.png (two by two, the
// gatehouse both gate halves show), b_fortress.png, b_fortress_wood.png and
// b_fortress2.png (four by two: the stone fort, the wooden stockade and the
// greater stone fort). False when a file could not be written.
bool writeDefenceContent(const std::string& root);

namespace contentgen {

class ShapeSheet;

// The greater stone fort's and the wooden stockade's strokes in their
// 64 x 48 cels, and the gatehouse's in its 32 x 48 one, for pictures that
// show them again.
void paintGreaterFortress(ShapeSheet& s);
void paintWoodenFortress(ShapeSheet& s);
void paintGate(ShapeSheet& s);

} // namespace contentgen
