/*
 * Starts a level with one badly described passage at a time and expects set-up to end the program
 * with a message naming the item and what it lacks. The table supplies the template name, the
 * overrides for the item entry and the expected message. Each message is a regular expression, so
 * its brackets are escaped.
 */
#include "tests/game/items/passage/PassageRig.h"

namespace k3test {
namespace {

using PassageContentDeathTest = PassageTest;

// Level set-up has no tick to catch an empty pointer: a passage whose cell
// or partner is missing stops the game with a message naming it.
TEST_F(PassageContentDeathTest, APassageWithoutItsCellOrPartnerStopsTheLevelSetUpNamingIt)
{
    // Cell offsets are column;row from the item: "0;-40" at row 12 gives row 12 - 40 = -28, the
    // row the messages quote.
    const struct {
        const char* name;
        std::map<std::string, std::string> values;
        std::map<std::string, std::string> attributes;
        const char* message;
    } cases[] = {
        {"ladder_off", {}, {}, "LevelItem 'ladder_off' at column 10, row 12: its top cell \\(row -28, column 10\\) lies outside"},
        {"teleport", {}, {}, "LevelItem 'teleport' at column 10, row 12: it has no \"start_cell\" value"},
        {"teleport", {{"start_cell", "0;-40"}}, {}, "its exit cell \\(row -28, column 10\\) lies outside the board"},
        {"teleport", {{"start_cell", "0;1"}}, {{"dest_tag", "nowhere"}}, "its partner \"nowhere\" \\(dest_tag\\) was not found"},
        {"teleport", {{"start_cell", "0;1"}}, {{"dest_tag", "pile"}}, "its partner \"pile\" \\(dest_tag\\) is no teleport"},
        {"idol_nocell", {}, {}, "LevelItem 'idol_nocell' at column 10, row 12: it has no \"start_cell\" value"},
    };
    for (const auto& c : cases) {
        Restart();
        // The pile carries a tag so that dest_tag "pile" finds an item that exists but is no
        // teleport.
        AddItem(*level, "pile", 30, 30, "pile");
        counted::ptr<ItemTemplate> entry = AddItem(*level, c.name, 10, kWallRow);
        for (const auto& [key, value] : c.values)
            entry->gameValues[key] = value;
        for (const auto& [key, value] : c.attributes)
            entry->attributes[key] = value;
        // EXPECT_DEATH runs Init() in a child process, so this process survives to try the next
        // case.
        EXPECT_DEATH(Init(level), c.message) << c.name;
    }
}

} // namespace
} // namespace k3test
