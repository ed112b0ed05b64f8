#pragma once

#include <string>

// The pictures every building draws over itself under root/images: the job
// button sheet, the work bar, the product spot and an idle worker's face.
bool writeBuildingContent(const std::string& root);
