// The later meadow levels' tutorial pictures: small scenes as large as the
// first steps' ones, so the popups look alike from level to level.

#include "tools/contentgen/MeadowTutorialContent.h"
#include "tools/contentgen/BuildingKindsContent.h"
#include "tools/contentgen/Cottage.h"
#include "tools/contentgen/DefenceContent.h"
#include "tools/contentgen/GroundKindsContent.h"
#include "tools/contentgen/ItemPainter.h"
#include "tools/contentgen/KindStrokes.h"
#include "tools/contentgen/LevelKindsContent.h"
#include "tools/contentgen/TutorialScene.h"
#include "tools/contentgen/WorksContent.h"
#include "tools/palette/Palette.h"

#include <cmath>
#include <utility>

using namespace contentgen;
using namespace contentgen::kinds;

namespace {

constexpr int kWidth = TutorialScene::kWidth;
constexpr int kHeight = TutorialScene::kHeight;

ShapeSheet Scene()
{
    return TutorialScene::Blank(palette::kMeadow);
}

// A log lying across: bark, its cut end showing the rings.
void Log(ShapeSheet& s, double left, double cy, double length, double r)
{
    Shadow(s, left + length / 2, cy + r + 1, length / 2 + 2, 3);
    s.Fill(Rect(left, cy - r - 1, left + length, cy + r + 1), palette::kInkWarm);
    s.Fill(Rect(left, cy - r, left + length, cy + r), kWood);
    s.Fill(Rect(left, cy - r / 2, left + length, cy - r / 4), Shade(kWood, 1.25));
    s.Fill(Disc(left + length, cy, r + 1), palette::kInkWarm);
    s.Fill(Disc(left + length, cy, r), { 215, 180, 120 });
    s.Fill(Disc(left + length, cy, r / 2), Shade({ 215, 180, 120 }, 0.85));
}

bool WriteLogs(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 50, kWidth, 70), palette::kRoad);
    Log(s, 30, 56, 56, 6);
    Log(s, 38, 66, 50, 5);
    return s.Save(at + "tutorial_logs.png", false);
}

// The sawmill: a shed with its round saw turning at the side and the
// planks it cut stacked before it.
bool WriteSawmill(const std::string& at)
{
    ShapeSheet s = Scene();
    Shadow(s, 44, 78, 34, 4);
    s.Fill(Rect(12, 38, 76, 78), palette::kInkWarm);
    s.Fill(Rect(13.5, 39.5, 74.5, 76.5), Shade(kWood, 1.1));
    for (int plank = 0; plank < 6; plank++)
        s.Fill(Rect(14 + plank * 10, 40, 15 + plank * 10, 76), Shade(kWood, 0.8));
    s.Fill(Rect(36, 56, 52, 77), Shade(kWood, 0.6));
    s.Fill(Triangle(6, 40, 44, 16, 82, 40), palette::kInkWarm);
    s.Fill(Triangle(9, 38.5, 44, 18.5, 79, 38.5), { 150, 80, 50 });
    s.Fill(Disc(96, 50, 15), palette::kInkWarm);
    s.Fill(Disc(96, 50, 13.5), { 190, 195, 205 });
    for (int tooth = 0; tooth < 12; tooth++) {
        const double a = tooth * kTau / 12.0;
        s.Fill(Disc(96 + 14 * std::cos(a), 50 + 14 * std::sin(a), 1.6), { 120, 125, 135 });
    }
    s.Fill(Disc(96, 50, 3), palette::kInkWarm);
    for (int row = 0; row < 3; row++)
        for (int log = 0; log < 3 - row; log++)
            s.Fill(Disc(88 + log * 10 + row * 5, 86 - row * 8, 4.5), { 215, 180, 120 });
    return s.Save(at + "tutorial_sawmill.png", false);
}

// A mine mouth in a rock face, its beams framing the dark, a cart of gold
// before it.
bool WriteMine(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Ellipse(64, 40, 60, 40), Shade(kStone, 0.7));
    s.Fill(Ellipse(64, 42, 56, 36), kStone);
    s.Fill(Ellipse(64, 56, 20, 22), palette::kInkWarm);
    s.Fill(Rect(40, 34, 88, 40), kWood);
    s.Fill(Rect(42, 34, 48, 80), kWood);
    s.Fill(Rect(80, 34, 86, 80), kWood);
    s.Fill(Rect(0, 78, kWidth, kHeight), palette::kMeadow);
    Shadow(s, 96, 90, 18, 3);
    s.Fill(Rect(80, 72, 112, 88), palette::kInkWarm);
    s.Fill(Rect(81.5, 73.5, 110.5, 86.5), Shade(kWood, 0.9));
    s.Fill(Disc(88, 89, 4), palette::kInkWarm);
    s.Fill(Disc(104, 89, 4), palette::kInkWarm);
    for (int nugget = 0; nugget < 4; nugget++)
        s.Fill(Disc(86 + nugget * 6, 71 - (nugget % 2) * 2, 3.5), kGold);
    Glint(s, 96, 68, 5);
    return s.Save(at + "tutorial_mine.png", false);
}

// A berry bush and, out of the thicket at the right, the boar after it.
bool WriteBush(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(96, 0, kWidth, kHeight), Shade(kLeaf, 0.7));
    Shadow(s, 40, 78, 26, 5);
    s.Fill(Ellipse(40, 58, 28, 22), Shade(kLeaf, 0.75));
    s.Fill(Ellipse(40, 56, 26, 20), kLeaf);
    const double berries[][2] = { { 26, 50 }, { 36, 44 }, { 48, 52 }, { 30, 64 }, { 52, 62 }, { 42, 58 } };
    for (const auto& berry : berries) {
        s.Fill(Disc(berry[0], berry[1], 3.2), palette::kInkWarm);
        s.Fill(Disc(berry[0], berry[1], 2.5), palette::kBerryMeadow);
    }
    const Rgb hide { 110, 75, 55 };
    Shadow(s, 92, 80, 22, 4);
    s.Fill(Ellipse(94, 64, 22, 14), palette::kInkWarm);
    s.Fill(Ellipse(94, 64, 20.5, 12.5), hide);
    s.Fill(Ellipse(72, 66, 10, 8), hide);
    s.Fill(Disc(66, 68, 3), { 220, 170, 160 });
    s.Fill(Disc(74, 62, 1.5), palette::kInkWarm);
    s.Fill(Segment(68, 70, 63, 64, 1.2), { 245, 240, 220 });
    for (int leg = 0; leg < 4; leg++)
        s.Fill(Rect(80 + leg * 9, 74, 84 + leg * 9, 82), Shade(hide, 0.6));
    return s.Save(at + "tutorial_bush.png", false);
}

// A whole fence of stakes and rails at the left; at the right the same
// fence broken down, its stakes fallen across each other.
bool WriteFence(const std::string& at)
{
    ShapeSheet s = Scene();
    for (int stake = 0; stake < 3; stake++) {
        const double x = 10 + stake * 18;
        s.Fill(Rect(x - 1, 34, x + 5, 76), palette::kInkWarm);
        s.Fill(Rect(x, 35, x + 4, 75), kWood);
    }
    for (double y : { 44.0, 60.0 }) {
        s.Fill(Rect(6, y - 1, 60, y + 5), palette::kInkWarm);
        s.Fill(Rect(7, y, 59, y + 4), Shade(kWood, 1.15));
    }
    EdgedSegment(s, 72, 76, 92, 48, 2.2, kWood);
    EdgedSegment(s, 84, 78, 118, 70, 2.2, kWood);
    EdgedSegment(s, 98, 80, 104, 56, 2.2, kWood);
    EdgedSegment(s, 70, 66, 96, 72, 1.8, Shade(kWood, 1.15));
    return s.Save(at + "tutorial_fence.png", false);
}

// The bridge's bare frame over a brook, as the board shows it before a
// worker lays the deck, where the road meets the water on both banks; the
// wood it asks for lies ready on the near bank.
bool WriteBridge(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 38, kWidth, 58), palette::kRoad);
    // The board's water: a dark bank line, light shallows, deep middle.
    s.Fill(Ellipse(64, 48, 22, 60), { 30, 60, 100 });
    s.Fill(Ellipse(64, 48, 21, 60), { 96, 156, 200 });
    s.Fill(Ellipse(64, 48, 17, 60), { 48, 100, 168 });
    for (const auto& [x, y] : { std::pair { 58.0, 18.0 }, { 70.0, 30.0 }, { 58.0, 72.0 }, { 70.0, 84.0 } })
        s.Fill(Rect(x - 4, y, x + 4, y + 1.5), { 96, 156, 200 });
    TutorialScene::ShowItem(s, 32, 26, 32, 24, 2.0,
                            [](ShapeSheet& item) { ItemPainter::PaintBridge(item, ItemPainter::Bridge::Frame); },
                            kKindRim);
    Log(s, 4, 82, 22, 4);
    Log(s, 8, 74, 20, 4);
    Log(s, 2, 66, 18, 3.5);
    return s.Save(at + "tutorial_bridge.png", false);
}

// The storehouse with its crates, and beside it each resource carried home
// two at a time.
bool WriteStorehouse(const std::string& at)
{
    ShapeSheet s = Scene();
    TutorialScene::ShowItem(s, 2, 16, 64, 48, 1.5, ItemPainter::PaintStorehouse);
    const Rgb food { 225, 95, 45 };
    for (int i = 0; i < 2; i++) {
        s.Fill(Disc(104 + i * 10, 24, 4.5), palette::kInkWarm);
        s.Fill(Disc(104 + i * 10, 24, 3.8), food);
        Log(s, 98 + i * 2, 50 - i * 8, 18, 3);
        s.Fill(Disc(104 + i * 10, 74, 5), palette::kInkWarm);
        s.Fill(Disc(104 + i * 10, 74, 4.2), Shade(kStone, 1.1 - i * 0.15));
    }
    return s.Save(at + "tutorial_storehouse.png", false);
}

// The ridge the ladders and the rope climb, in the board's cliff colours:
// the plateau behind its edge, a brown rock face with wavy darker strata
// and a dark rim where it meets open ground, the meadow at its foot.
void Ridge(ShapeSheet& s)
{
    const Rgb face { 126, 100, 76 };
    const Rgb rim { 70, 52, 38 };
    s.Fill(Rect(0, 0, kWidth, 30), Shade(palette::kMeadow, 1.1));
    s.Fill(Rect(0, 28, kWidth, 80), face);
    s.Fill([](double x, double y) { return y > 32 && y < 76 && std::fmod(y + 2.5 * std::sin(x / 9), 9) < 3; },
           Shade(face, 0.78));
    s.Fill([](double x, double y) { return y > 76 && y < 80 + 2 * std::sin(x / 5); }, rim);
    s.Fill(Rect(0, 28, kWidth, 31), rim);
    TutorialScene::ShowItem(s, 92, 0, 64, 48, 0.5, [](ShapeSheet& house) {
        PaintCottage(house, { { 235, 215, 170 }, { 190, 60, 45 }, 0.45, true, false });
    });
}

// A ladder put up the ridge beside the pieces of one not yet built.
bool WriteLadder(const std::string& at)
{
    ShapeSheet s = Scene();
    Ridge(s);
    TutorialScene::ShowItem(s, 62, 20, 24, 48, 1.25, [](ShapeSheet& item) { ItemPainter::PaintLadder(item, true); },
                            kKindRim);
    TutorialScene::ShowItem(s, 10, 38, 24, 48, 1.25, [](ShapeSheet& item) { ItemPainter::PaintLadder(item, false); },
                            kKindRim);
    return s.Save(at + "tutorial_ladder.png", false);
}

// The rope hanging down the ridge from its stake, and the one log it costs.
bool WriteRope(const std::string& at)
{
    ShapeSheet s = Scene();
    Ridge(s);
    TutorialScene::ShowItem(s, 44, 14, 24, 48, 1.5, ItemPainter::PaintRope, kKindRim);
    Log(s, 78, 86, 22, 4);
    return s.Save(at + "tutorial_rope.png", false);
}

// The old oak and the three logs felling it gives.
bool WriteOak(const std::string& at)
{
    ShapeSheet s = Scene();
    TutorialScene::ShowItem(s, 6, 8, 32, 40, 2.0, ItemPainter::PaintOak, kKindRim);
    Log(s, 78, 84, 30, 4.5);
    Log(s, 84, 74, 26, 4.5);
    Log(s, 90, 64, 22, 4.5);
    return s.Save(at + "tutorial_oak.png", false);
}

// The stone pit at work and, on the road beside it, the piles of stones it
// has broken for a worker to take.
bool WriteStonepit(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 62, kWidth, 82), palette::kRoad);
    TutorialScene::ShowItem(s, 2, 4, 48, 48, 1.75, paintStonepit);
    TutorialScene::ShowItem(s, 86, 40, 16, 16, 2.0, paintStonesPile);
    TutorialScene::ShowItem(s, 98, 62, 16, 16, 2.0, paintStonesPile);
    return s.Save(at + "tutorial_stonepit.png", false);
}

// The boulder across the road and the food the worker who rolls it away
// takes with him.
bool WriteBoulder(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 50, kWidth, 70), palette::kRoad);
    TutorialScene::ShowItem(s, 12, 12, 32, 24, 2.5, paintBoulder, kKindRim);
    TutorialScene::ShowItem(s, 98, 14, 16, 16, 1.5, paintFoodPile);
    return s.Save(at + "tutorial_boulder.png", false);
}

// Gold nuggets lying in a pass between two rock shoulders.
bool WriteGold(const std::string& at)
{
    ShapeSheet s = Scene();
    const Rgb rock { 126, 100, 76 };
    for (double cx : { -6.0, 134.0 }) {
        s.Fill(Ellipse(cx, 48, 34, 60), Shade(rock, 0.6));
        s.Fill(Ellipse(cx, 46, 32, 58), rock);
        s.Fill(Ellipse(cx < 0 ? 6 : 122, 30, 14, 18), Shade(rock, 1.15));
    }
    s.Fill(Rect(40, 0, 88, kHeight), palette::kRoad);
    TutorialScene::ShowItem(s, 36, 10, 16, 16, 2.0, paintGoldNugget, kKindRim);
    TutorialScene::ShowItem(s, 62, 30, 16, 16, 2.0, paintGoldNugget, kKindRim);
    TutorialScene::ShowItem(s, 42, 56, 16, 16, 2.0, paintGoldNugget, kKindRim);
    return s.Save(at + "tutorial_gold.png", false);
}

// The old stone fort by the quarry, whole and manned, and the cut stones
// the quarry beside it gives: the fort asks nothing of the workers.
bool WriteFort(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 70, kWidth, 88), palette::kRoad);
    TutorialScene::ShowItem(s, 0, 2, 64, 48, 1.5, paintGreaterFortress);
    TutorialScene::ShowItem(s, 94, 58, 16, 16, 2.0, paintStonesPile);
    return s.Save(at + "tutorial_fort.png", false);
}

// The village market, whole and trading, its stall loaded with goods.
bool WriteMarket(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 74, kWidth, 92), palette::kRoad);
    TutorialScene::ShowItem(s, 16, 2, 48, 40, 2.0, paintMarket);
    return s.Save(at + "tutorial_market.png", false);
}

// A pair of tall boots side by side, the far one a shade darker.
void Boots(ShapeSheet& s, double left, double top)
{
    const Rgb leather { 150, 90, 40 };
    for (int boot = 1; boot >= 0; boot--) {
        const double x = left + boot * 12, y = top - boot * 3;
        const Rgb hide = Shade(leather, boot ? 0.8 : 1.0);
        s.Fill(Rect(x - 1, y - 1, x + 11, y + 25), palette::kInkWarm);
        s.Fill(Rect(x - 1, y + 16, x + 21, y + 29), palette::kInkWarm);
        s.Fill(Rect(x, y, x + 10, y + 24), hide);
        s.Fill(Rect(x, y + 17, x + 20, y + 28), hide);
        s.Fill(Rect(x, y + 26, x + 20, y + 28), { 70, 40, 20 });
        s.Fill(Rect(x, y, x + 10, y + 3), Shade(hide, 1.25));
    }
}

// The shoemaker's house, the swift boots it sets out once it works again
// and the wood that mends it.
bool WriteShoemaker(const std::string& at)
{
    ShapeSheet s = Scene();
    TutorialScene::ShowItem(s, 2, 4, 32, 40, 2.0, paintShoemaker);
    Boots(s, 82, 24);
    Glint(s, 112, 18, 5);
    Log(s, 74, 76, 24, 4);
    Log(s, 80, 86, 24, 4);
    return s.Save(at + "tutorial_shoemaker.png", false);
}

// The painted totem among the oaks, the food the worker who fells it takes
// along and the log it gives.
bool WriteTotem(const std::string& at)
{
    ShapeSheet s = Scene();
    TutorialScene::ShowItem(s, 66, 0, 32, 40, 1.5, ItemPainter::PaintOak, kKindRim);
    TutorialScene::ShowItem(s, 14, 6, 20, 40, 2.0, paintTotem, kKindRim);
    TutorialScene::ShowItem(s, 62, 66, 16, 16, 1.5, paintFoodPile);
    Log(s, 88, 84, 26, 4.5);
    return s.Save(at + "tutorial_totem.png", false);
}

// A swamp at the lake's edge and the log a worker needs to drain it.
bool WriteSwamp(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Ellipse(-10, 20, 44, 30), { 30, 60, 100 });
    s.Fill(Ellipse(-10, 20, 42, 28), { 48, 100, 168 });
    TutorialScene::ShowItem(s, 22, 22, 16, 16, 4.0, paintSwamp, kKindRim);
    Log(s, 94, 76, 24, 4.5);
    return s.Save(at + "tutorial_swamp.png", false);
}

// The black pool as the board shows it, and the clear water a worker
// leaves once he has cleansed it.
bool WriteBlackWater(const std::string& at)
{
    ShapeSheet s = Scene();
    TutorialScene::ShowItem(s, 0, 8, 24, 24, 3.0, paintBlackWater, kKindRim);
    const Rgb chalk { 245, 240, 220 };
    s.Fill(Rect(71, 45, 85, 51), palette::kInkWarm);
    s.Fill(Triangle(83, 40, 93, 48, 83, 56), palette::kInkWarm);
    s.Fill(Rect(72, 46, 85, 50), chalk);
    s.Fill(Triangle(84, 42.5, 91, 48, 84, 53.5), chalk);
    TutorialScene::ShowItem(s, 92, 30, 24, 24, 1.5, paintClearWater, kKindRim);
    return s.Save(at + "tutorial_black_water.png", false);
}

// The old gatehouse and the log stockade of the east fields, whole: they
// ask nothing of the workers.
bool WriteStockade(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 78, kWidth, 94), palette::kRoad);
    TutorialScene::ShowItem(s, 2, 8, 32, 48, 1.5, paintGate);
    TutorialScene::ShowItem(s, 48, 24, 64, 48, 1.25, paintWoodenFortress);
    return s.Save(at + "tutorial_stockade.png", false);
}

// The spring's pool with stones rolling in it, and the piles it has washed
// up beside it for a worker to take.
bool WriteSpring(const std::string& at)
{
    ShapeSheet s = Scene();
    TutorialScene::ShowItem(s, 4, 14, 24, 24, 2.75, paintClearWater, kKindRim);
    for (const auto& [x, y] : { std::pair { 28.0, 56.0 }, { 44.0, 60.0 }, { 36.0, 50.0 } }) {
        s.Fill(Disc(x, y, 3.6), palette::kInkWarm);
        s.Fill(Disc(x, y, 2.8), kStone);
    }
    TutorialScene::ShowItem(s, 76, 56, 16, 16, 2.0, paintStonesPile);
    TutorialScene::ShowItem(s, 94, 28, 16, 16, 2.0, paintStonesPile);
    return s.Save(at + "tutorial_spring.png", false);
}

} // namespace

bool writeMeadowTutorialContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = WriteLogs(at);
    done &= WriteSawmill(at);
    done &= WriteMine(at);
    done &= WriteBush(at);
    done &= WriteFence(at);
    done &= WriteBridge(at);
    done &= WriteStorehouse(at);
    done &= WriteLadder(at);
    done &= WriteRope(at);
    done &= WriteOak(at);
    done &= WriteStonepit(at);
    done &= WriteBoulder(at);
    done &= WriteGold(at);
    done &= WriteFort(at);
    done &= WriteMarket(at);
    done &= WriteShoemaker(at);
    done &= WriteTotem(at);
    done &= WriteSwamp(at);
    done &= WriteBlackWater(at);
    done &= WriteStockade(at);
    done &= WriteSpring(at);
    return done;
}
