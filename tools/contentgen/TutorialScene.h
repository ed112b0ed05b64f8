#pragma once

#include "tools/contentgen/ShapeSheet.h"

#include <functional>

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
    // Lays a board item over the scene `zoom` times its size on the board,
    // its corner at (left, top): `paint` draws it in its own celWidth x
    // celHeight coordinates, and it gets the dark rim it has on the board.
    static void ShowItem(ShapeSheet& scene, int left, int top, int celWidth, int celHeight, double zoom,
                         const std::function<void(ShapeSheet&)>& paint, Rim rim = {});
};

} // namespace contentgen
