/*
 * Draws a falling tree into a 48 by 40 picture and checks single pixels of it. The tree is made
 * through the registered item makers from template XML, as a level would make it, then gets plain
 * green and red pictures so that a colour channel tells trunk from stump. Updates bring the fall
 * to its midpoint before the one drawing is read back.
 */
#include "framework/media/VelaImage.h"
#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/ItemMakers.h"
#include "game/items/Tree.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/OffscreenPixelTest.h"
#include "ui/graphics/Graphics.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace {

// A tree halfway through its fall, drawn by the software device.
class TreeFallPixelTest : public k3test::OffscreenPixelTest<48, 40> {};

TEST_F(TreeFallPixelTest, TheTrunkLeansRightAboutItsFootOverTheStumpAndFades)
{
    RegisterItemMakers();
    LevelDescription level;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<s><template name="tree" type="tree">
                                          <gamevalues time_for_action_ms="700"/></template></s>)"));
    level.AddTemplatesOfSection(document.child("s"));
    pugi::xml_document entryXml;
    ASSERT_TRUE(entryXml.load_string(R"(<item name="tree" x="1" y="1"/>)"));
    counted::ptr<ItemTemplate> entry(new ItemTemplate);
    entry->ReadItemElement(entryXml.first_child());
    counted::ptr<BoardItem> made;
    {
        // Creation needs the source root to find the script, so the scope ends right after it.
        k3test::AtSourceRoot root; // the fall script
        made = CreateItemFromTemplate(nullptr, level, true, entry);
    }
    ItemMakerTable::Clear();
    Tree* tree = counted::PtrDynamicCast<Tree>(made);
    ASSERT_NE(tree, nullptr);

    auto trunk = k3test::PlainPicture(8, 16, 0x00FF00);
    auto stump = k3test::PlainPicture(8, 8, 0xFF0000);
    tree->image = trunk.get();
    tree->image2 = stump.get();
    // Sway and a free choice of side would shift the pixels, so both are fixed before the action
    // starts.
    tree->swayValue = 0;
    tree->fallToTheRight = true;
    tree->StartAction();
    tree->Update(0);
    tree->Update(10); // the script's first step only starts it
    // The fall lasts 700 ms, and at half of it quad-in has covered 0.5 * 0.5 = a quarter of the
    // way. A trunk 16 pixels tall then has its top about 6 pixels to the right.
    tree->Update(350);
    ASSERT_TRUE(tree->FallStarted());

    Vela::Graphics g(target.get(), false, true);
    tree->Draw(&g);
    const std::vector<uint32_t> frame = ReadBack("tree_fall.png");
    ASSERT_FALSE(frame.empty());
    // Half the quad-in fall: 22.5 degrees, alpha 255 - 255 / 4.
    EXPECT_NEAR(Channel(At(frame, 27, 19), 8), 191, 4) << "the top has moved right";
    EXPECT_NEAR(Channel(At(frame, 20, 30), 8), 191, 4) << "the foot stays put";
    EXPECT_EQ(At(frame, 17, 17), 0xFF0000u) << "the stump shows where the top stood";
    EXPECT_EQ(At(frame, 10, 20), 0u);
    EXPECT_EQ(At(frame, 25, 34), 0u) << "nothing below the foot";
    EXPECT_EQ(Channel(At(frame, 30, 16), 8), 0) << "not yet lying down";
}

} // namespace
