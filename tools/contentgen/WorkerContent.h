#pragma once

#include <string>

// The workers' pictures under root/images (walking with each load, each
// kind of work, riding a boat, a balloon, a rope, climbing a ladder, the
// happy jump) and the sounds of their work under root/sounds.
bool writeWorkerContent(const std::string& root);
