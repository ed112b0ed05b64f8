/*
 * Fills a one-cel sheet with ground, then stamps on items painted on sheets of their own.
 */
#include "tools/contentgen/TutorialScene.h"

namespace contentgen {

ShapeSheet TutorialScene::Blank(Rgb ground)
{
    ShapeSheet s(kWidth, kHeight);
    s.Cel(0);
    s.Fill(Rect(0, 0, kWidth, kHeight), ground);
    return s;
}

void TutorialScene::ShowItem(ShapeSheet& scene, int left, int top, int celWidth, int celHeight, double zoom,
                             const std::function<void(ShapeSheet&)>& paint, Rim rim)
{
    ShapeSheet item = ShapeSheet::Zoomed(celWidth, celHeight, zoom, rim);
    paint(item);
    // Must come after painting and before stamping, while the item's silhouette is still separate
    // from the ground.
    item.Outline();
    scene.Stamp(item, left, top);
}

} // namespace contentgen
