#pragma once

#include <string>

// The pictures of the comics after the winter episode, under root/images:
// the bay at the thaw (a backdrop larger than the comics window, so it can
// zoom), the fishers' boat that sails across it (on transparency), and the
// desert shore far over the sea where the next episode goes. False when a
// file could not be written.
bool writeWinterComicsContent(const std::string& root);
