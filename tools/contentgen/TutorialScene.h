#pragma once

#include "tools/contentgen/ShapeSheet.h"

namespace contentgen {

// The tutorial popups' pictures: every episode's are one size, as large as
// the first step's road picture, so the popups look alike from level to
// level.
class TutorialScene {
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 96;

    // One cel filled with the scene's ground.
    static ShapeSheet Blank(Rgb ground);
};

} // namespace contentgen
