// The third and fourth levels as shipped (the brook, the pass under the
// ridge), with their real items, logic managers and level scene, drawn by
// the software back end: a bridge whose build sparkle ends before the
// build, and the outline of a rope's far end among the developer's hit
// boxes.

#include "framework/app/VelaAppBase.h"
#include "framework/media/MediaHost.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/items/Bridge.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/items/Rope.h"
#include "game/logic/LogicMakers.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "tests/game/logic/content/ShippedLevelRig.h"
#include "tests/support/DrawnScreen.h"
#include "tests/support/DrawingRig.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace k3test {
namespace {

constexpr int kPassWidth = 1024;
constexpr int kPassHeight = 714;

// The shipped sparkle, cut to a short burst that dies within half a second.
constexpr const char* kShortBuildSparkle = R"(spray 1
texture spark 32 spark
emitter motes
  texture spark
  blend add
  rate 400
  max 120
  duration 0.2
  life 0.2 0.3
  speed 10 30
  angle -90 40
  gravity 0 0
  drag 0
  area 16
  size 10 2
  spin -90 90
  colour fff0a0ff fff0a000
end
)";

// The game's content with its own effect folder, where the build sparkle
// is the short one.
void MakePassContent(const ContentFolder& content)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(K3_SOURCE_ROOT) / "res";
    fs::create_directories("res");
    for (const char* folder : { "images", "animations", "sounds", "xml" })
        fs::create_directory_symlink(source / folder, fs::path("res") / folder);
    content.copyFiles(source / "fx", "res/fx");
    content.writeText("res/fx/BuildProgress.spray", kShortBuildSparkle);
}

// The application object with the particle library start-up gives it, so
// that effects load, run and draw; the test's media host stays in place.
class PassParticles {
public:
    PassParticles()
    {
        Vela::MediaHost* host = Vela::GetMediaHost();
        app = std::make_unique<Vela::VelaAppBase>();
        Vela::SetMediaHost(host);
        app->StartParticleLibrary();
    }

private:
    std::unique_ptr<Vela::VelaAppBase> app;
};

class ShippedPass : public ::testing::Test, protected ShippedLevelRig {
protected:
    void SetUp() override
    {
        MakePassContent(content);
    }
    // The brook's level has the bridge, the ridge's the rope.
    void OpenBrook() { Open(3, "level03", kPassWidth, kPassHeight); }
    void OpenRidge() { Open(4, "level04", kPassWidth, kPassHeight); }
    void TearDown() override { Close(); }

    template <typename Kind>
    Kind* First(const std::string& type)
    {
        for (const counted::ptr<BoardItem>& item : board->GetItems())
            if (item->GetType() == type && !item->IsBrokenAtStart())
                if (auto* found = dynamic_cast<Kind*>(RawPtr(item)))
                    return found;
        return nullptr;
    }
    uint32_t At(const std::vector<uint32_t>& frame, int x, int y) const { return screen.At(frame, x, y); }

    ContentFolder content;
    // The particle library, so the effects run and draw.
    PassParticles particles;
};

TEST_F(ShippedPass, ABridgeOutlivesABuildSparkleThatEndsFirst)
{
    OpenBrook();
    ASSERT_FALSE(HasFatalFailure());
    Bridge* bridge = First<Bridge>("bridge");
    ASSERT_NE(bridge, nullptr);
    const int centreX = bridge->GetImageCentreX();
    const int centreY = bridge->GetImageCentreY();
    const std::vector<uint32_t> before = Frame("bridge_unbuilt");
    bridge->StartAction();
    ASSERT_NE(bridge->buildEffect, nullptr);
    Tick(60);

    // The sparkle shows over the bridge while it lives.
    const std::vector<uint32_t> sparkling = Frame("bridge_sparkling");
    int changed = 0;
    for (int y = centreY - 24; y < centreY + 24; y++)
        for (int x = centreX - 24; x < centreX + 24; x++)
            changed += Near(At(sparkling, x, y), At(before, x, y), 12) ? 0 : 1;
    EXPECT_GT(changed, 20);

    for (int step = 0; step < 40 && bridge->buildEffect->IsActive(); step++)
        Tick(50);
    ASSERT_FALSE(bridge->buildEffect->IsActive()) << "the short sparkle dies within two seconds";
    // Still building when its sparkle is gone: the end of the build stops
    // nothing that was freed.
    EXPECT_FALSE(bridge->IsCompleted());
    bridge->CompleteAction();
    EXPECT_TRUE(bridge->IsCompleted());
    EXPECT_EQ(bridge->buildEffect, nullptr);
    EXPECT_EQ(bridge->frame, bridge->GetIntTemplateAttr("frame") + 1);
    Tick(50);
    Frame("bridge_built");
}

TEST_F(ShippedPass, TheDevelopersHitBoxesOutlineTheRopesFarEnd)
{
    OpenRidge();
    ASSERT_FALSE(HasFatalFailure());
    Rope* rope = First<Rope>("rope");
    ASSERT_NE(rope, nullptr);
    const Rope::HitBox end = rope->GetHitBox();
    const int left = end.left, top = end.top, right = end.left + 2 * end.halfWidth;
    const std::vector<uint32_t> plain = Frame("rope_plain");
    boardHost.developer = true;
    board->KeyChar('B');
    ASSERT_TRUE(board->IsShowBounds());
    const std::vector<uint32_t> outlined = Frame("rope_outlined");
    constexpr uint32_t kRed = 0xFF0000;
    for (auto [x, y] : { std::pair { left, end.centreY }, std::pair { end.centreX, top }, std::pair { right, end.centreY } }) {
        EXPECT_TRUE(Near(At(outlined, x, y), kRed)) << x << "," << y;
        EXPECT_FALSE(Near(At(plain, x, y), kRed)) << x << "," << y;
    }
}

TEST_F(ShippedPass, TheHoverTooltipFadesWhenThePointerLeavesForEmptyGround)
{
    OpenRidge();
    ASSERT_FALSE(HasFatalFailure());
    counted::ptr<BoardItem> castle = board->GetCastle();
    ASSERT_TRUE(castle.IsValid());
    auto* scene = dynamic_cast<LevelScene*>(&board->GetScene());
    ASSERT_NE(scene, nullptr);
    board->MouseMove(castle->centerX, castle->centerY);
    EXPECT_EQ(scene->GetTooltip().GetState(), Vela::Tooltip::kFadingIn);
    EXPECT_FALSE(scene->GetTooltip().GetText().empty());

    // A point of the meadow no item claims.
    int emptyX = -1;
    for (int x = 8; x < kPassWidth && emptyX < 0; x += 16) {
        bool claimed = false;
        for (const counted::ptr<BoardItem>& item : board->GetItems())
            claimed = claimed || item->HitTest(x, 8);
        emptyX = claimed ? -1 : x;
    }
    ASSERT_GE(emptyX, 0);
    board->MouseMove(emptyX, 8);
    EXPECT_EQ(scene->GetTooltip().GetState(), Vela::Tooltip::kFadingOut);
    for (int step = 0; step < 100 && scene->GetTooltip().GetState() != Vela::Tooltip::kHidden; step++)
        Tick(10);
    EXPECT_EQ(scene->GetTooltip().GetState(), Vela::Tooltip::kHidden);
}

} // namespace
} // namespace k3test
