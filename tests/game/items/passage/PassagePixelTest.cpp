/*
 * Draws a ladder with its climber and a teleport with its button into a 64 x 64 offscreen target
 * and checks single pixels of the result. The sheets are painted one plain colour per column, so
 * the colour of a pixel tells which cel was drawn. Items are made from small XML texts through the
 * item factory, without a board, and get their pictures by hand. Item makers and the events
 * manager must be in place before an item is made, and the fixture removes them after each test.
 */
#include "game/board/board/BoardCell.h"
#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/Ladder.h"
#include "game/items/Teleport.h"
#include "game/items/transport/ICarriedUnit.h"
#include "game/logic/units/UserUnit.h"
#include "tests/support/OffscreenPixelTest.h"
#include "toolkit/events/EventsManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace k3test {
namespace {

// The climbing cels' colours, one per cel of a row: red to blue.
const uint32_t kCelColours[6] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF};
// The button sheet's looks by column: enabled, selected, disabled.
const uint32_t kButtonColours[3] = {0x00C000, 0xFFFFFF, 0x808080};

// A real worker on its ladder: its own drawing, the test's walking speed.
class CarriedWorker : public ICarriedUnit {
public:
    // Keeps only a reference, so the worker must outlive this wrapper and the ladder's use of it.
    explicit CarriedWorker(UserUnit& worker) : worker(worker) {}
    NCell GetUnitCell() const override { return worker.GetCell(); }
    int32_t GetPixelX() const override { return worker.x; }
    int32_t GetPixelY() const override { return worker.y; }
    void SetPixelPosition(int32_t x, int32_t y) override { worker.SetPixelPosition(x, y); }
    void SetFacing(int32_t facing) override { worker.SetFacing(facing); }
    int32_t GetUnitState() const override { return worker.state; }
    bool IsHomeward() const override { return false; }
    bool IsSlowed() const override { return false; }
    // In pixels per millisecond. The ladder test counts on half of this, 0.16, while climbing.
    float GetWalkSpeed() override { return 0.32f; }
    void SetTransportAnim(int32_t state) override { worker.SetTransportAnim(state); }
    void SetDrawn(bool drawn) override { worker.SetDrawn(drawn); }
    void SetInTransfer(bool flag) override { worker.SetInTransfer(flag); }
    void SetOverItem(bool flag) override { worker.SetOverItem(flag); }
    void SetOnTop(bool flag) override { worker.SetOnTop(flag); }
    void PlaceAtCell(int32_t row, int32_t column) override { worker.MoveToCell({row, column}); }
    void StandOnCell(int32_t row, int32_t column) override { worker.MoveToCell({row, column}); }
    void DrawAtFrame(Vela::Graphics* graphics, int32_t cel) override { worker.DrawFrame(graphics, cel); }
    UserUnit& worker;
};

// Installs itself as the item world for as long as it lives, so it is declared before the items
// that ask it for the key. The board argument is ignored, as the items here are made without one.
class KeyWorld : public ItemWorld {
public:
    KeyWorld() { SetItemWorld(this); }
    ~KeyWorld() override { SetItemWorld(nullptr); }
    bool HasKey(LevelBoard*) override { return key; }
    bool key = false;
};

class PassagePixelTest : public OffscreenPixelTest<64, 64> {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown(), so the drawing target is there before
        // the item set-up and outlasts its removal.
        OffscreenPixelTest::SetUp();
        RegisterItemMakers();
        new EventsManager;
    }
    void TearDown() override
    {
        testing::DropEventsManager();
        ItemMakerTable::Clear();
        OffscreenPixelTest::TearDown();
    }
    // A sheet of columns x rows cels of the size given, each painted by
    // its column.
    static std::unique_ptr<Vela::VelaImage> Sheet(int columns, int rows, int width, int height,
                                                  const uint32_t* colours)
    {
        // Pixels are laid out line by line across the whole sheet. With cels 8 wide, x = 17 falls
        // in column 17 / 8 = 2 and takes the third colour; all rows of cels look alike. The
        // colours array needs at least as many entries as there are columns.
        std::vector<uint32_t> words;
        for (int y = 0; y < rows * height; y++)
            for (int x = 0; x < columns * width; x++)
                words.push_back(EngineWord(colours[x / width]));
        auto image = std::make_unique<Vela::VelaImage>(false, true);
        image->SetPurgeBits(false);
        image->SetBits(words.data(), columns * width, rows * height);
        image->SetCols(columns);
        image->SetRows(rows);
        return image;
    }
    // Adds the template to the level, reads the entry and has the factory build the item, as a
    // level would. The template must come first because the entry refers to it by name. The cast
    // is checked with an expectation before the typed pointer is returned, so a wrong type
    // attribute shows up as a test failure.
    template <typename T>
    counted::ptr<T> Make(const std::string& templateXml, const std::string& entryXml)
    {
        // The <s> wrapper gives the template a parent element, which is what
        // AddTemplatesOfSection() is handed.
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(("<s>" + templateXml + "</s>").c_str()));
        level.AddTemplatesOfSection(document.child("s"));
        pugi::xml_document entryDocument;
        EXPECT_TRUE(entryDocument.load_string(entryXml.c_str()));
        counted::ptr<ItemTemplate> entry(new ItemTemplate);
        entry->ReadItemElement(entryDocument.first_child());
        counted::ptr<BoardItem> made = CreateItemFromTemplate(nullptr, level, true, entry);
        EXPECT_NE(counted::PtrDynamicCast<T>(made), nullptr);
        return counted::PtrCopyChecked<T>(made);
    }

    LevelDescription level;
};

// A ladder in column 1 with a worker climbing from row 3 to row 1: the
// ladder draws the worker's cel for the climb's progress over itself.
TEST_F(PassagePixelTest, TheLadderDrawsItsClimberWithTheCelOfItsProgress)
{
    const uint32_t wood = 0x8B5A2B;
    // One cel of 16 x 48 covers rows 1 to 3 of column 1, that is x 16 to 31 and y 16 to 63. The
    // sheets are declared before the ladder, which gets only a raw pointer to its picture.
    auto ladderPicture = Sheet(1, 1, 16, 48, &wood);
    auto climbing = Sheet(6, 3, 8, 8, kCelColours);
    counted::ptr<Ladder> ladder = Make<Ladder>(R"(<template name="ladder" type="ladder"/>)",
                                               R"(<item name="ladder" x="1" y="1"/>)");
    ladder->image = ladderPicture.get();
    UserUnit worker;
    worker.SetAnimState(35, climbing.get(), -1, -1, "");
    // Has to match the six columns of the climbing sheet.
    worker.celsPerRow = 6;
    CarriedWorker carried(worker);
    worker.MoveToCell({3, 1});
    // The two cells are made on the spot, since there is no board to take them from. Rows 3 and 1
    // lie 32 pixels apart, the length of the climb.
    ladder->mover.AddLadder(&carried, counted::ptr<BoardCell>(new BoardCell(3, 1)),
                            counted::ptr<BoardCell>(new BoardCell(1, 1)), 4, 5, 0);
    // No time passes here, so the climb is drawn at its very start.
    ladder->mover.Update(0);

    Vela::Graphics g(target.get(), false, true);
    ladder->Draw(&g);
    std::vector<uint32_t> frame = ReadBack("ladder_climb_start.png");
    ASSERT_FALSE(frame.empty());
    // The cel's top-left is (x + 8 - 4, y - 2 - 4) of the worker at (16, 48).
    EXPECT_EQ(At(frame, 24, 46), kCelColours[0]) << "the climb starts on its first cel";
    // The cel covers x 20 to 27 and y 42 to 49, so this point is on the ladder but clear of the
    // climber.
    EXPECT_EQ(At(frame, 18, 20), wood) << "the ladder under it";
    // x = 40 is to the right of the ladder, which ends at x = 31.
    EXPECT_EQ(At(frame, 40, 20), 0u);

    // 100 ms x 0.16 = 16 pixels: the worker's y goes from 48 to 32 and its cel now covers y 26 to
    // 33, which holds the point (24, 30) read below.
    ladder->mover.Update(100); // half the 32 pixels at 0.16 px/ms
    Vela::Graphics half(target.get(), false, true);
    half.ClearRect(0, 0, kWidth, kHeight);
    ladder->Draw(&half);
    frame = ReadBack("ladder_climb_half.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(At(frame, 24, 30), kCelColours[2]) << "halfway up, halfway through the cels";
    EXPECT_EQ(At(frame, 24, 46), wood) << "gone from the foot";
}

// A locked teleport shows its open button over itself, dimmed until the
// key is found; opened, it shows its open picture and no button.
TEST_F(PassagePixelTest, ALockedTeleportShowsItsButtonAndOpenedItsOpenPicture)
{
    KeyWorld world;
    // Column 0 is the locked look, as the template says frame="0", and column 1 the open one.
    const uint32_t looks[2] = {0x600080, 0xD0A0FF};
    auto body = Sheet(2, 1, 16, 16, looks);
    auto buttons = Sheet(3, 5, 12, 12, kButtonColours);
    counted::ptr<Teleport> teleport = Make<Teleport>(
        R"(<template name="tp" type="teleport" frame="0" bar_pnt="8;-10"/>)",
        R"(<item name="tp" x="1" y="2"><gamevalues locked="true" start_cell="0;1"/></item>)");
    teleport->image = body.get();
    teleport->buttonBar.frameImage = buttons.get();
    teleport->Update(0);
    auto draw = [&](const char* name) {
        Vela::Graphics g(target.get(), false, true);
        // The target keeps what was drawn before. Without clearing, the button of an earlier frame
        // would still be there when the last check expects empty background.
        g.ClearRect(0, 0, kWidth, kHeight);
        teleport->Draw(&g);
        teleport->DrawOverlay(&g);
        return ReadBack(name);
    };
    std::vector<uint32_t> frame = draw("teleport_locked.png");
    ASSERT_FALSE(frame.empty());
    // The body covers x 16 to 31 and y 32 to 47, the button y 16 to 27, so the two points read
    // here never overlap.
    EXPECT_EQ(At(frame, 24, 40), looks[0]) << "the locked picture";
    // The button: 12 x 12 centred on (16 + 8, 32 - 10).
    EXPECT_EQ(At(frame, 24, 22), kButtonColours[2]) << "dimmed without the key";

    world.key = true;
    // The key changes between two frames, so an update has to run before the redraw for the button
    // to change its look.
    teleport->Update(10);
    frame = draw("teleport_key.png");
    EXPECT_EQ(At(frame, 24, 22), kButtonColours[0]);

    // Opens the teleport directly; no worker has to walk up to it.
    teleport->CompleteAction();
    frame = draw("teleport_open.png");
    EXPECT_EQ(At(frame, 24, 40), looks[1]) << "the open picture";
    EXPECT_EQ(At(frame, 24, 22), 0u) << "no button once open";
}

} // namespace
} // namespace k3test
