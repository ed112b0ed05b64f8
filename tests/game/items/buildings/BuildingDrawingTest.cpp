/*
 * Checks what a building draws, first as a log of draw calls and then as real pixels.
 * RecordingGraphics stands in for the device and turns the image draws it overrides into text
 * lines, which the tests collect with Drawn. Collecting empties the log, so an expected list
 * covers only the draws since the previous one, in drawing order. The pixel test builds a mill
 * without the board fixture, gives it plain coloured pictures and reads colours back from an
 * offscreen target.
 */
#include "framework/media/VelaImage.h"
#include "tests/game/items/buildings/BuildingRig.h"
#include "tests/support/OffscreenPixelTest.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>
#include <cstdio>

namespace k3test {
namespace {

// Every image draw as one line: what, which cel, where, and whether images
// are tinted.
class RecordingGraphics : public Vela::Graphics {
public:
    void DrawImageCell(Vela::VelaImage* image, int x, int y, int cel) override
    {
        Note(Name(image) + " cel " + std::to_string(cel) + " at " + At(x, y));
    }
    void DrawImageCelRect(Vela::VelaImage* image, int x, int y, int cel) override
    {
        Note(Name(image) + " rect cel " + std::to_string(cel) + " at " + At(x, y));
    }
    void DrawImage(Vela::VelaImage* image, int x, int y) override { Note(Name(image) + " at " + At(x, y)); }
    void DrawImageF(Vela::VelaImage* image, float x, float y, const Vela::FRect& source) override
    {
        // Only the width of the source part is logged, which is enough to follow a bar's fill.
        // Positions lose their fraction in the cast.
        Note(Name(image) + " part " + std::to_string(static_cast<int>(source.width)) + " wide at "
             + At(static_cast<int>(x), static_cast<int>(y)));
    }
    void DrawImageTransformCell(Vela::VelaImage* image, Vela::Transform&, int row, int column, float x,
                                float y) override
    {
        // The log puts the column before the row, the reverse of the parameters, and leaves the
        // transform out.
        Note(Name(image) + " cel " + std::to_string(column) + "," + std::to_string(row) + " at "
             + At(static_cast<int>(x), static_cast<int>(y)));
    }

    // Images are matched by address. One that isn't entered here is logged as "?".
    std::map<const Vela::VelaImage*, std::string> names;
    std::vector<std::string> lines;

private:
    static std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // Asking count first keeps an unknown image from being added to the map with an empty name.
    std::string Name(Vela::VelaImage* image) { return names.count(image) ? names[image] : "?"; }
    // The tint is read at the moment of the draw, so a line shows the state that image was drawn
    // with, even if it is switched off afterwards.
    void Note(const std::string& what) { lines.push_back(what + (GetTintImages() ? " tint" : "")); }
};

class BuildingDrawingTest : public BuildingTest {
protected:
    void SetUp() override
    {
        BuildingTest::SetUp();
        for (const char* id : { "IMG_MILL", "IMG_DOORS", "IMG_SH_SPOT", "IMG_II_WORKER_FACE",
                                "IMG_II_BUILDING_BUTTONS", "IMG_II_BUILDING_HOR_BAR" })
            graphics.names[Vela::GetImageById(id, false)] = id;
    }
    std::vector<std::string> Drawn()
    {
        // Swapping with an empty list hands over the lines and clears the log in one step.
        std::vector<std::string> out;
        out.swap(graphics.lines);
        return out;
    }
    // Adds up the renders of every particle with this name. Unlike Drawn it resets nothing, so the
    // count runs from the start of the test.
    int Renders(const std::string& name)
    {
        int count = 0;
        for (FakeParticle* particle : world.made)
            if (particle->name == name)
                count += particle->renders;
        return count;
    }
    using Strings = std::vector<std::string>;
    RecordingGraphics graphics;
};

TEST_F(BuildingDrawingTest, AProducerShowsItsPictureSpotAndDoorsAndItsEffects)
{
    AddItem(*level, "mill_1", 10, 10);
    Start();
    Building& mill = At(10, 10);
    mill.Draw(&graphics);
    // The start cell is row 10, column 13, so with 16 pixel cells its lower right corner is at 14
    // * 16 = 224 and 11 * 16 = 176. The spot's corner at 219,173 lies 5 left of that and 3 above.
    EXPECT_EQ(Drawn(), (Strings { "IMG_MILL cel 1 at 160,160", "IMG_SH_SPOT at 219,173", "IMG_DOORS cel 0 at 160,160" }))
        << "the spot is centred on the start cell's lower right corner";
    for (const char* effect : { "FireBuilding", "BuildProgress", "BrockenFlash", "BrockenSmoke" })
        EXPECT_EQ(Renders(effect), 1) << effect;

    mill.Break();
    // The doors' cel depends on both the damage and the product: 0 is whole and empty, 2 in the
    // next test is broken and empty, and 3 is broken with a product.
    mill.productReady = true;
    mill.DrawStatusBar(&graphics);
    EXPECT_EQ(Drawn(), (Strings { "IMG_DOORS cel 3 at 160,160" })) << "broken, with a product waiting";
}

TEST_F(BuildingDrawingTest, ABurningBuildingIsTintedAndAPlaceHasNoDoors)
{
    counted::ptr<ItemTemplate> entry = AddItem(*level, "mill_1", 10, 10);
    entry->gameValues["broken_at_start"] = "true";
    AddItem(*level, "mill_place", 20, 10);
    Start();
    At(10, 10).Draw(&graphics);
    EXPECT_EQ(Drawn(), (Strings { "IMG_MILL cel 3 at 160,160 tint", "IMG_DOORS cel 2 at 160,160 tint" }));
    // AddItem takes the column first but At takes the row first, so the item added at 20, 10 is
    // found at (10, 20) and drawn at x = 20 * 16 = 320.
    At(10, 20).Draw(&graphics);
    EXPECT_EQ(Drawn(), (Strings { "IMG_MILL cel 0 at 320,160" }));
}

TEST_F(BuildingDrawingTest, TheButtonShowsTheHoverColumnOnlyWhenItsJobCanStart)
{
    AddItem(*level, "mill_1", 10, 10);
    Start();
    Building& mill = At(10, 10);
    stock->wood = 10;
    mill.UpdateWorkPlan();
    board->SetHighlightedItem(board->FindItemRef(&mill));
    mill.DrawProgress(&graphics, 0.0f);
    EXPECT_EQ(Drawn(), (Strings { "IMG_II_BUILDING_BUTTONS cel 1,1 at 176,152" })) << "upgrade row, hover column";

    // The mill is still highlighted, yet without wood column 2 takes the place of the hover
    // column.
    stock->wood = 0;
    mill.UpdateWorkPlan();
    mill.DrawProgress(&graphics, 0.0f);
    EXPECT_EQ(Drawn(), (Strings { "IMG_II_BUILDING_BUTTONS cel 2,1 at 176,152" }));

    stock->wood = 10;
    mill.UpdateWorkPlan();
    mill.StartBuild();
    // The upgrade takes 4000 ms, so 2000 ms bring the bar to one half, drawn as a fill 20 pixels
    // wide.
    Step(mill, 2000);
    mill.DrawProgress(&graphics, 0.0f);
    EXPECT_EQ(Drawn(), (Strings { "IMG_II_BUILDING_HOR_BAR cel 0,0 at 176,152",
                                  "IMG_II_BUILDING_HOR_BAR part 20 wide at 156,148" }));
    EXPECT_NEAR(mill.buttonBar.progress, 0.5f, 0.01f);
}

TEST_F(BuildingDrawingTest, TheCastleShowsAFaceForEachIdleWorkerRightToLeft)
{
    AddItem(*level, "castle", 30, 30);
    Start();
    Building& castle = At(30, 30);
    FakeHomeUnit units[3];
    castle.DrawOverlay(&graphics);
    Strings lines = Drawn();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("FACE") != std::string::npos; }),
              0);
    for (FakeHomeUnit& unit : units)
        castle.AddUnit(&unit);
    // The first face sits 5 pixels left of the given x and the others follow 10 pixels apart: 100
    // gives 95, 85 and 75.
    castle.DrawWorkerFaces(&graphics, 100, 50);
    EXPECT_EQ(Drawn(), (Strings { "IMG_II_WORKER_FACE at 95,50", "IMG_II_WORKER_FACE at 85,50",
                                  "IMG_II_WORKER_FACE at 75,50" }));
    castle.DrawOverlay(&graphics);
    lines = Drawn();
    // By the same offset, 483 means that the overlay passed x = 488. Only this one line is looked
    // for, since the overlay may draw other things as well.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "IMG_II_WORKER_FACE at 483,390"), lines.end())
        << "90 px over the selection point";
}

// A mill drawn by the software device: picture, doors, the spot on its
// start cell and the button over it.
class BuildingPixelTest : public OffscreenPixelTest<96, 48> {};

TEST_F(BuildingPixelTest, AMillWithItsDoorsSpotAndButtonReadsBack)
{
    FakeWorld world;
    RegisterItemMakers();
    // The makers have to be registered before CreateItemFromTemplate is called. The table is
    // cleared straight after, so that nothing registered here stays behind for other tests.
    LevelDescription level;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((std::string("<s>") + kMillLevelTemplates + "</s>").c_str()));
    level.AddTemplatesOfSection(document.child("s"));
    pugi::xml_document entryXml;
    ASSERT_TRUE(entryXml.load_string(R"(<item name="mill_1" x="1" y="1"/>)"));
    counted::ptr<ItemTemplate> entry(new ItemTemplate);
    entry->ReadItemElement(entryXml.first_child());
    counted::ptr<BoardItem> made = CreateItemFromTemplate(nullptr, level, true, entry);
    ItemMakerTable::Clear();
    Building* mill = counted::PtrDynamicCast<Building>(made);
    ASSERT_NE(mill, nullptr);

    // Every layer gets a colour of its own, so one pixel tells which layer is on top. The local
    // owners keep the pictures alive through both draws.
    auto picture = PlainPicture(32, 16, 0x3C8C3C);
    auto doors = PlainPicture(32, 8, 0x804020, 4, 1);
    auto spot = PlainPicture(10, 6, 0xF0D000);
    auto buttons = PlainPicture(30, 30, 0x2050E0, 3, 3);
    mill->image = picture.get();
    mill->frame = 0;
    mill->doorsImage = doors.get();
    mill->spotImage = spot.get();
    mill->buttonBar.frameImage = buttons.get();
    // Button state, row and plan are set by hand instead of through UpdateWorkPlan, so no stock is
    // needed.
    mill->buttonBar.state = Vela::ProgressButtonBar::kButton;
    mill->buttonBar.frameRow = 1;
    mill->planState = Building::kPlanAvailable;

    Vela::Graphics g(target.get(), false, true);
    mill->Draw(&g);
    mill->DrawProgress(&g, 0.0f);
    const std::vector<uint32_t> frame = ReadBack("building.png");
    ASSERT_FALSE(frame.empty());
    // The mill's corner is at 16,16. Twelve rows down is below the doors, which are 8 high, but
    // still within the picture's 16.
    EXPECT_EQ(At(frame, 16 + 20, 16 + 12), 0x3C8C3Cu) << "the picture at the item's cell";
    EXPECT_EQ(At(frame, 16 + 2, 16 + 2), 0x804020u) << "the closed doors over it";
    EXPECT_EQ(At(frame, 5 * 16, 2 * 16), 0xF0D000u) << "the spot on the start cell's corner";
    EXPECT_EQ(At(frame, 16 + 16, 16 - 8), 0x2050E0u) << "the button at the bar point";
    // A point that none of the layers reaches keeps the target's empty colour.
    EXPECT_EQ(At(frame, 90, 44), 0u);
}

} // namespace
} // namespace k3test
