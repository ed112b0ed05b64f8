#pragma once

#include <string>

// The pictures of the bush, the animals, the octopus and the viking with the
// animals' kick bar under root/images, and the sounds of the generators and
// the animals under root/sounds.
bool writeAnimalContent(const std::string& root);
