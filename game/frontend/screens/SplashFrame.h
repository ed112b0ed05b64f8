#pragma once

#include <string>

// One picture of the logo screen: a file path (not a resource id) and how
// long it is held.
struct SplashFrame {
    std::string imagePath;
    int timeMs = 0;
};
