#pragma once

#include <string>

// The pictures under root/images that the tutorial popups of the meadow's
// later levels show beside their text, on the same meadow scene as the
// first levels' steps: fallen logs across a road, a sawmill with its log
// pile, a mine mouth with gold before it, a berry bush with a boar coming
// for it, a broken fence beside a whole one, the bridge's frame over the
// brook, the storehouse, a ladder and a rope up the ridge, the oak, the
// stone pit with the piles of stones it leaves, a boulder across a road,
// gold nuggets in a pass, the old stone fort, the market, the shoemaker's
// house with its swift boots, the totem among the oaks, a swamp by the lake
// the black water beside the clear water it becomes, the east fields'
// gatehouse and stockade, and the spring with the stones it washes up.
// The items in them are painted by the strokes that paint them on the
// board. False when a file could not be written.
bool writeMeadowTutorialContent(const std::string& root);
