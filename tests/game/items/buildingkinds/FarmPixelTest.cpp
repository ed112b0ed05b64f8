#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/buildings/Farm.h"
#include "tests/support/OffscreenPixelTest.h"
#include "ui/graphics/Graphics.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace k3test {
namespace {

// A farm of the game's own content at work, drawn by the software device.
class FarmPixelTest : public OffscreenPixelTest<96, 80> {
protected:
    // A board's grid whose cells are all free; nothing else of a board is
    // needed.
    struct OpenGround : ItemWorld {
        bool IsCellOfKind(LevelBoard*, int32_t, int32_t, int32_t) override { return true; }
        void GetGridSize(LevelBoard*, int32_t& columns, int32_t& rows) override
        {
            columns = 64;
            rows = 44;
        }
    };

    void SetUp() override
    {
        OffscreenPixelTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_ROOT);
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        ASSERT_TRUE(media.resources->LoadResources(L"EP01"));
        SetItemWorld(&world);
        RegisterItemMakers();
    }
    void TearDown() override
    {
        ItemMakerTable::Clear();
        SetItemWorld(nullptr);
        std::filesystem::current_path(previous);
        OffscreenPixelTest::TearDown();
    }

    OpenGround world;
    std::filesystem::path previous;
};

// How many pixels of the box [x0, x1) x [y0, y1) lie within 40 of the
// colour in each channel.
int CountNear(const std::vector<uint32_t>& frame, int width, int x0, int y0, int x1, int y1, uint32_t rgb)
{
    auto close = [](uint32_t a, uint32_t b, int shift) {
        return std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) <= 40;
    };
    int count = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            uint32_t pixel = frame.at(static_cast<size_t>(y * width + x));
            count += close(pixel, rgb, 16) && close(pixel, rgb, 8) && close(pixel, rgb, 0);
        }
    return count;
}

TEST_F(FarmPixelTest, TheFarmerWorksBesideTheHouseAndTheWheatSwaysWhileAHarvestRuns)
{
    LevelDescription level;
    pugi::xml_document templates;
    ASSERT_TRUE(templates.load_file("res/xml/levels/templates.xml"));
    // The common templates: the groups of one episode come before them.
    const pugi::xml_node common = templates.child("root").find_child([](const pugi::xml_node& group) {
        return std::string(group.name()) == "templates" && !group.attribute("episode");
    });
    level.AddTemplatesOfSection(common.child("buildings"));
    level.AddTemplatesOfSection(common.child("resources"));
    pugi::xml_document entryXml;
    ASSERT_TRUE(entryXml.load_string(R"(<item name="farm" x="1" y="1"/>)"));
    counted::ptr<ItemTemplate> entry(new ItemTemplate);
    entry->ReadItemElement(entryXml.first_child());
    counted::ptr<BoardItem> made = CreateItemFromTemplate(nullptr, level, true, entry);
    Farm* farm = counted::PtrDynamicCast<Farm>(made);
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(farm->unitAnimationImage, nullptr);
    ASSERT_NE(farm->animationImage, nullptr);
    for (int i = 0; i < 200 && farm->GetWorkState() != BuildingState::Producing; i++)
        farm->Update(10);
    ASSERT_EQ(farm->GetWorkState(), BuildingState::Producing);

    Vela::Graphics g(target.get(), false, true);
    farm->Draw(&g);
    const std::vector<uint32_t> frame = ReadBack("farm_at_work.png");
    ASSERT_FALSE(frame.empty());
    // The farm stands at (16, 16): the farmer's 16 x 24 cel is centred at
    // +(8, 20), the wheat's 16 x 16 cel at +(40, 24).
    EXPECT_GE(CountNear(frame, kWidth, 16, 24, 32, 48, 0x5A9646), 12) << "the farmer's green shirt";
    EXPECT_GE(CountNear(frame, kWidth, 48, 32, 64, 48, 0xEBC33C), 8) << "golden ears of wheat";
    EXPECT_GE(CountNear(frame, kWidth, 30, 18, 50, 28, 0xE6CF45), 20) << "the farm's yellow roof";
    EXPECT_EQ(At(frame, 2, 2), 0u) << "nothing outside the farm";
}

} // namespace
} // namespace k3test
