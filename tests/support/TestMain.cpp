#include <gtest/gtest.h>

#include <cstdlib>

// Tests run without a display or a sound card: SDL renders offscreen (real
// OpenGL through Mesa) and mixes sound into nothing. A test run under Xvfb
// can still pick the X11 driver by setting SDL_VIDEODRIVER itself.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
