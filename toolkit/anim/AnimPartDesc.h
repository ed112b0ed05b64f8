#pragma once

#include <string>

namespace Vela {
class VelaImage;
}

// What a part plays: its image (not owned) and its frame sound.
struct AnimPartDesc {
    Vela::VelaImage* image = nullptr;
    std::string soundId;
    int soundFrame1 = -1;
    int soundFrame2 = -1;
};
