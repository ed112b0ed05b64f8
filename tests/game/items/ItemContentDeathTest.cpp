#include "game/items/ItemContentError.h"
#include "game/items/Key.h"
#include "tests/support/ItemRig.h"

namespace k3test {
namespace {

using ItemContentDeathTest = ItemsTest;

// Level set-up has no tick that could catch an empty pointer: broken content
// stops the game with a message that names the item.
TEST_F(ItemContentDeathTest, AnItemWithoutEntryOrTemplateStopsTheGameNamingIt)
{
    AddTemplates(R"(<template name="key" type="key"/>)");
    counted::ptr<ItemTemplate> stray(new ItemTemplate);
    stray->name = "lost_key";
    stray->attributes["x"] = "4";
    stray->attributes["y"] = "9";
    EXPECT_DEATH(Key().Init(level.templates, stray),
                 "FATAL ERROR: LevelItem '\\(no template\\)' at column 4, row 9: template 'lost_key' was not found");
    EXPECT_DEATH(Key().Init(level.templates, counted::ptr<ItemTemplate>()),
                 "LevelItem '\\(no template\\)' at column 0, row 0: the level gives it no item entry");
    counted::ptr<Key> key = Make<Key>(R"(<item name="key" x="2" y="3"/>)");
    EXPECT_DEATH(FatalItemContent(*key, "its partner 'door' is missing"),
                 "LevelItem 'key' at column 2, row 3: its partner 'door' is missing");
}

} // namespace
} // namespace k3test
