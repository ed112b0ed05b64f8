#include "platform/system/SystemThread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Tests run without a display or a sound card: SDL renders offscreen (real
// OpenGL through Mesa) and mixes sound into nothing. A test run under Xvfb
// can still pick the X11 driver by setting SDL_VIDEODRIVER itself.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // CI shares its cores with other work: the game's lowest-priority
    // threads would then load and decode at a tenth of a core while their
    // tests wait. What priority a thread gets is tested on its own.
    platform::testing::keepLowestAtNormal(true);
    std::vector<char*> arguments(argv, argv + argc);
#if defined(__SANITIZE_THREAD__)
    // A child forked from a threaded program cannot run under
    // ThreadSanitizer (it spins for ever): death tests start theirs afresh
    // from the program file instead, with fork and exec.
    char threadsafe[] = "--gtest_death_test_style=threadsafe";
    char useFork[] = "--gtest_death_test_use_fork";
    arguments.insert(arguments.begin() + 1, { threadsafe, useFork });
#endif
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    ::testing::InitGoogleTest(&count, arguments.data());
    return RUN_ALL_TESTS();
}
