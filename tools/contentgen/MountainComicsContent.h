#pragma once

#include <string>

// The pictures of the comics after the fourth episode under root/images:
// the fire mountain asleep over its cooled lava fields (a backdrop as large
// as the other comics backdrops, so it can slide and zoom), and on
// transparency the balloons that carry the news over the mountains and the
// fireworks over the valley's feast. False when a file could not be written.
bool writeMountainComicsContent(const std::string& root);
