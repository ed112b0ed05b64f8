#pragma once

#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace k3test {

// The X server that the tests labelled xvfb use: scripts/test starts one and
// names it in K3_XVFB_DISPLAY; empty when none was named.
inline std::string xvfbDisplay()
{
    const char* display = std::getenv("K3_XVFB_DISPLAY");
    return display ? display : "";
}

} // namespace k3test

// Names the X server in `var`, or fails the test: a skip would let a run
// without the server pass unchecked (by hand, leave these out with
// `ctest -LE xvfb`).
#define K3_REQUIRE_XVFB_DISPLAY(var)                                                                       \
    const std::string var = k3test::xvfbDisplay();                                                        \
    ASSERT_FALSE(var.empty()) << "no X server: K3_XVFB_DISPLAY is unset (scripts/test starts Xvfb)"

// Sends SDL's window driver to that X server.
#define K3_USE_XVFB_DISPLAY(var)                                                                            \
    K3_REQUIRE_XVFB_DISPLAY(var);                                                                          \
    setenv("SDL_VIDEODRIVER", "x11", 1);                                                                   \
    setenv("DISPLAY", var.c_str(), 1)
