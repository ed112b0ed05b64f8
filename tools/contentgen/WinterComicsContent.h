#pragma once

#include <string>

// The winter pictures of the comics, under root/images: the storm-broken
// harbour the workers are sent to after the first episode; after the
// winter episode the bay at the thaw (a backdrop larger than the comics
// window, so it can zoom), the fishers' boat that sails across it (on
// transparency), and the desert where the snow ends, where the next
// episode goes. False when a file could not be written.
bool writeWinterComicsContent(const std::string& root);
