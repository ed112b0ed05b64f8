#include "tools/contentgen/TutorialScene.h"

namespace contentgen {

ShapeSheet TutorialScene::Blank(Rgb ground)
{
    ShapeSheet s(kWidth, kHeight);
    s.Cel(0);
    s.Fill(Rect(0, 0, kWidth, kHeight), ground);
    return s;
}

} // namespace contentgen
