// The head-up display read back from OpenGL in a window on the X server.

#include "tests/support/RenderWindow.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL.h>

// SDL's X11 driver opens the desktop session bus for its input-method
// support; the bus library keeps that memory until process end by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

// Every window of this program opens on the X server.
class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override { K3_USE_XVFB_DISPLAY(display); }
};

const ::testing::Environment* const xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

} // namespace

#define K3_HUD_BACK_END k3test::kRendererOpenGL
#include "tests/support/MainBarPixels.h"
