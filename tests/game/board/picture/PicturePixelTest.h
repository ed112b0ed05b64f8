#pragma once

#include "tests/game/board/picture/PictureRig.h"
#include "tests/support/OffscreenPixelTest.h"

namespace k3test {

// Board pictures drawn by the software device into a 64 x 48 picture and
// read back, with pictures loaded by id from a content folder of their own.
class PicturePixelTest : public OffscreenPixelTest<64, 48> {
protected:
    // 0xRRGGBB of the frame at (x, y), split into channels.
    static int Red(uint32_t rgb) { return Channel(rgb, 16); }
    static int Green(uint32_t rgb) { return Channel(rgb, 8); }
    static int Blue(uint32_t rgb) { return Channel(rgb, 0); }

    PictureContent content;
};

} // namespace k3test
