#include "tests/support/UnitsRig.h"

#include "ui/graphics/Graphics.h"

namespace k3test {
namespace {

// Keeps where and which cel of a picture is drawn.
struct CelRecorder : Vela::Graphics {
    void DrawImageCell(Vela::VelaImage* image, int x, int y, int cel) override
    {
        drawn.push_back(std::to_string(x) + "," + std::to_string(y) + " cel " + std::to_string(cel));
        (void)image;
    }
    std::vector<std::string> drawn;
};

// A unit at (80, 96) showing cel 5 of its row; its pictures have 32 x 32
// cels, 8 to a row. The cel is centred on x + 8 and on y - 2; riding a
// balloon it hangs from (x - 32, y - 30) with a fixed basket cel.
TEST(UnitDrawing, TheCelOfTheFacingRowIsDrawnCentredUnderTheUnit)
{
    struct Case {
        int state, transport, facing;
        bool load, water;
        std::string drawn;
    };
    const Case cases[] = {
        {3, -1, 2, false, false, "72,78 cel 21"},  // walking right: row 2
        {3, -1, 5, false, false, "72,78 cel 45"},  // walking up-left: row 5
        {44, -1, 6, false, false, "72,78 cel 5"},  // happy: row 0
        {39, -1, 6, false, false, "72,78 cel 29"}, // a gift, facing left: row 3
        {15, -1, 2, false, false, "72,78 cel 5"},  // cleansing, facing right: row 0
        {3, 35, 4, false, false, "72,78 cel 13"},  // on a ladder, facing up: row 1
        {3, 26, 2, false, false, "32,50 cel 1"},   // in a balloon
        {3, 26, 2, true, true, "32,50 cel 3"},     // in a balloon with water
    };
    auto sheet = MakeWorkerSheet();
    for (const Case& c : cases) {
        UserUnit unit;
        for (int state = 2; state < BaseUnit::kStateCount; state++)
            unit.SetAnimState(state, sheet.get(), -1, -1, "");
        unit.state = c.state;
        unit.transportAnim = c.transport;
        unit.direction = unit.frameRow = c.facing;
        unit.carriesLoad = c.load;
        unit.carriesWater = c.water;
        unit.celsPerRow = 8;
        unit.cel = 5;
        unit.SetPixelPosition(80, 96);
        CelRecorder graphics;
        unit.Draw(&graphics);
        EXPECT_EQ(graphics.drawn, std::vector<std::string>{c.drawn}) << "state " << c.state << " on " << c.transport;
    }
}

TEST(UnitDrawing, AUnitItsTransportDrawsOrWithoutPictureIsNotDrawnByTheBoard)
{
    auto sheet = MakeWorkerSheet();
    UserUnit unit;
    unit.SetAnimState(3, sheet.get(), -1, -1, "");
    unit.state = 3;
    unit.SetDrawn(false);
    CelRecorder graphics;
    unit.Draw(&graphics);
    unit.SetDrawn(true);
    unit.state = BaseUnit::kStateAtHome;
    unit.Draw(&graphics);
    EXPECT_TRUE(graphics.drawn.empty());
    EXPECT_EQ(unit.pictureOffsetX, -8);
    EXPECT_EQ(unit.pictureOffsetY, -16);
}

} // namespace
} // namespace k3test
