#include "tests/game/board/picture/LevelPictureFixture.h"
#include "tests/ui/graphics/DrawingFixture.h"

namespace k3test {

INSTANTIATE_TEST_SUITE_P(OnX, LevelPicture, ::testing::Values(kRendererOpenGL), BackEndName);

} // namespace k3test
