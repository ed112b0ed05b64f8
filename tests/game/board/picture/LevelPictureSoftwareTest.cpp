#include "tests/game/board/picture/LevelPictureFixture.h"
#include "tests/ui/graphics/DrawingFixture.h"

namespace k3test {

INSTANTIATE_TEST_SUITE_P(Software, LevelPicture, ::testing::Values(kRendererDirect3D9), BackEndName);

} // namespace k3test
