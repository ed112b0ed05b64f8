// Level 3's bridge answers a click wherever its picture shows: every
// opaque pixel of the cel the board draws picks the bridge, and a real
// click on its topmost plank row, through the widget manager, lands on it.
// Through the game's own application, board, items and interaction manager.

#include "framework/media/VelaImage.h"
#include "game/items/LevelItem.h"
#include "game/logic/managers/InteractionManager.h"
#include "tests/support/RunningGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

namespace {

using k3test::RunningGame;

constexpr int kBridgeLevel = 3;

// A drawn pixel of the item's current cel, in board pixels.
struct DrawnPixel {
    int x, y;
};

std::vector<DrawnPixel> OpaquePixels(LevelItem& item)
{
    std::vector<DrawnPixel> pixels;
    Vela::VelaImage* sheet = item.image;
    const uint32_t* bits = sheet ? sheet->GetBits() : nullptr;
    if (!bits)
        return pixels;
    const Vela::VelaRect cel = sheet->GetCelRectByIndex(item.frame);
    const int left = item.GetImageCentreX() - cel.width / 2, top = item.GetImageCentreY() - cel.height / 2;
    for (int y = 0; y < cel.height; y++)
        for (int x = 0; x < cel.width; x++)
            if ((bits[size_t(cel.y + y) * size_t(sheet->GetWidth()) + size_t(cel.x + x)] >> 24) >= 0x80)
                pixels.push_back({ left + x, top + y });
    return pixels;
}

TEST(BridgeClicks, TheWholeDrawnBridgeAnswersAClick)
{
    RunningGame game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.PlayLevel(kBridgeLevel));
    // The level opens on the bridge's step.
    ASSERT_TRUE(game.StepUntil([&] { return bool(game.ControlShown("TutorialMenu", "idContinueBtn")); }));
    ASSERT_TRUE(game.ClickPopup("TutorialMenu", "idContinueBtn"));
    ASSERT_TRUE(game.StepUntil([&] { return !game.Board()->IsPaused(); }));

    LevelBoard& board = *game.Board();
    auto* bridge = dynamic_cast<LevelItem*>(board.FindItemByTag("bridge").operator->());
    ASSERT_NE(bridge, nullptr);
    auto* rules = dynamic_cast<InteractionManager*>(board.GetManager(ManagerSlot::Interaction).operator->());
    ASSERT_NE(rules, nullptr);
    const std::vector<DrawnPixel> drawn = OpaquePixels(*bridge);
    ASSERT_GT(drawn.size(), 100u);
    int missed = 0;
    std::ostringstream where;
    for (const DrawnPixel& pixel : drawn)
        if (RawPtr(rules->PickItem(pixel.x, pixel.y)) != static_cast<BoardItem*>(bridge) && missed++ < 8)
            where << " (" << pixel.x << ", " << pixel.y << ")";
    EXPECT_EQ(missed, 0) << "of " << drawn.size() << " drawn pixels, first at" << where.str();

    // The topmost drawn row, in its middle, clicked as a player clicks.
    const DrawnPixel top = drawn.front();
    const Vela::Point origin = board.GetAbsolutePosition();
    game.ClickAt(origin.x + bridge->GetImageCentreX(), origin.y + top.y);
    EXPECT_EQ(RawPtr(rules->GetHoveredItem()), static_cast<BoardItem*>(bridge));
}

} // namespace
