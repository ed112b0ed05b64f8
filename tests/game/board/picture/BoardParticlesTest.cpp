// The particle effects items own or hand to their board, as the items'
// board world makes them.

#include "game/items/LevelBoardWorld.h"
#include "game/items/SprayItemParticle.h"
#include "tests/game/board/picture/BoardDrawRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace k3test {
namespace {

// Checks who owns a particle effect and who starts it. MakeParticle gives an idle effect to the
// caller, while CreateBoardParticle starts one and hands it to the board, which passes it on to
// the scene's adopted list.
class BoardParticles : public BoardDrawTest {
protected:
    BoardParticles()
    {
        std::filesystem::create_directories("res");
        // Effects are read by paths relative to the working directory, so the source tree's folder
        // is linked in. The link must not exist yet, as creating it again throws.
        std::filesystem::create_directory_symlink(std::filesystem::path(K3_SOURCE_ROOT) / "res/fx", "res/fx");
    }
    LevelBoardWorld world;
};

TEST_F(BoardParticles, ItemsMakeEffectsAndTheBoardRendersTheOnesHandedToIt)
{
    Init(MakeLevel());
    std::unique_ptr<ItemParticle> own = world.MakeParticle("TreeSmoke", 10, 20);
    ASSERT_NE(dynamic_cast<SprayItemParticle*>(own.get()), nullptr);
    EXPECT_EQ(own->GetName(), "TreeSmoke");
    EXPECT_FALSE(own->IsActive()) << "the owner starts it";
    EXPECT_TRUE(drawScene.adopted.empty());

    ItemParticle* handle = world.CreateBoardParticle(board.get(), "BuildProgress", 30, 40);
    ASSERT_EQ(drawScene.adopted.size(), 1u);
    // The returned handle does not own the effect; it points to the object the scene now holds.
    EXPECT_EQ(dynamic_cast<ItemParticle*>(drawScene.adopted[0].get()), handle);
    EXPECT_TRUE(handle->IsActive()) << "started, and the board's while it lives";
    const auto& effect = static_cast<SprayItemParticle*>(handle)->GetEffect();
    EXPECT_EQ(effect.GetPath(), "res/fx/BuildProgress.spray");
    EXPECT_EQ(effect.GetX(), 30.0f);

    own->Start();
    world.AdoptParticle(board.get(), std::move(own));
    EXPECT_EQ(drawScene.adopted.size(), 2u);
    world.AdoptParticle(nullptr, world.MakeParticle("TreeSmoke", 0, 0));
    EXPECT_EQ(drawScene.adopted.size(), 2u) << "without a board the effect ends with its owner";
    EXPECT_EQ(world.CreateBoardParticle(nullptr, "TreeSmoke", 0, 0), nullptr);
}

} // namespace
} // namespace k3test
