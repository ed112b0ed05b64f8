// The head-up display read back from the Direct3D 9 software device.

#include "tests/support/RenderWindow.h"

#define K3_HUD_BACK_END k3test::kRendererDirect3D9
#include "tests/support/MainBarPixels.h"
