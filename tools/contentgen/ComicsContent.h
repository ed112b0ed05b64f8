#pragma once

#include <string>

// The story screens' pictures and sounds under root: the layered pictures
// of the comics pages (images/comics_*.png), the statistics panel and its
// expert stamp, and the two statistics sounds.
bool writeComicsContent(const std::string& root);
