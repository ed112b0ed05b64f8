/*
 * Runs the parameterised LevelPicture suite with the OpenGL renderer as its only value.
 */
#include "tests/game/board/picture/LevelPictureRig.h"
#include "tests/support/DrawingRig.h"

namespace k3test {

INSTANTIATE_TEST_SUITE_P(OnX, LevelPicture, ::testing::Values(kRendererOpenGL), BackEndName);

} // namespace k3test
