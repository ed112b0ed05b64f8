#pragma once

#include "tools/contentgen/Shapes.h"

#include <string>

namespace contentgen {

// Snow on whatever faces the sky, and where it turns from the light.
inline const Rgb kSnow = palette::kSnowCap;
inline const Rgb kSnowShade = palette::kSnowCapShade;

// The tree a level's items grow: the meadow's broadleaf, a fir under snow,
// a date palm, a dark mountain pine.
enum class TreeKind { Broadleaf, SnowyFir, Palm, Pine };

// How the items every episode lays out (castle, houses, trees, stones,
// berries) dress for the episode's ground. Shapes, sizes and anchor points
// stay the meadow's, so the templates' tiles fit every episode's picture;
// colours, the tree's kind, snow and the strength of the shadow change.
struct EpisodeDress {
    std::string prefix; // before each file name: empty for the meadow
    TreeKind tree;
    bool snow;         // on roofs, battlements, stones and bushes
    bool cactus;       // the berry bush is a fruiting cactus
    int shadowAlpha;   // the soft shadow each item casts
    Rgb castleStone;   // the castle's masonry
    Rgb stonesTint;    // the heaps' grey, per hundred of each channel
    Rgb leaf;          // the berry bush
    Rgb leafRim;       // its dark edge
    Rgb houseWall;     // the small house's timbered front
    Rgb bigHouseWall;  // the big house's
    Rgb footing;       // the stone course the houses stand on
};

inline const EpisodeDress kMeadowDress { "", TreeKind::Broadleaf, false, false, 70, { 176, 174, 182 }, { 100, 97, 92 },
                                         { 46, 120, 44 }, { 18, 50, 18 }, { 236, 218, 172 }, { 244, 236, 210 }, { 128, 124, 118 } };
// Frosted greens and snow on everything that faces the sky; the snowy
// ground is bright, so the shadows are bluish-dark and a little stronger.
inline const EpisodeDress kWinterDress { "ep02_", TreeKind::SnowyFir, true, false, 90, { 168, 172, 186 },
                                         { 96, 98, 104 }, { 38, 98, 84 }, { 14, 40, 34 }, { 224, 210, 176 }, { 236, 232, 216 },
                                         { 112, 116, 124 } };
// Sun-bleached whitewash and pale limestone, cool grey stones, fruiting
// cactus and palms: the sand is bright and warm, so items part from it by
// a colder hue, a heavier shadow and their dark rim.
inline const EpisodeDress kDesertDress { "ep03_", TreeKind::Palm, false, true, 120, { 226, 216, 194 }, { 78, 80, 88 },
                                         { 84, 138, 70 }, { 30, 56, 26 }, { 250, 244, 230 }, { 252, 248, 238 }, { 150, 108, 74 } };
// Dark basalt, pines and ash: the scree is mid grey-brown, so the walls stay
// light and the stones pale against it.
inline const EpisodeDress kMountainDress { "ep04_", TreeKind::Pine, false, false, 100, { 118, 114, 122 },
                                           { 112, 112, 114 }, { 34, 86, 58 }, { 12, 34, 22 }, { 232, 222, 200 }, { 240, 234, 220 },
                                           { 76, 72, 74 } };

} // namespace contentgen
