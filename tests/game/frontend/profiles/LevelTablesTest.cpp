/*
 * Loads small XML files written into a temporary content root and checks what the two level tables
 * keep of them. Both accept levels 0 to 43 and drop the rest, and both keep their earlier contents
 * when a later load fails, so each test ends with failing loads on a filled table. They differ on
 * a repeated level: achievements add up, while a level list entry replaces the one before.
 */
#include "game/frontend/levels/AchievementsTable.h"
#include "game/frontend/levels/LevelListTable.h"
#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

namespace {

using Pairs = std::vector<AchievementsTable::Pair>;

TEST(LevelTables, AchievementsByLevelInFileOrder)
{
    k3test::ContentRoot content;
    content.write(AchievementsTable::kPath,
                  "<root><levels>"
                  "<level index=\"3\"><a base=\"place_1\" new=\"farm_1\"/><a base=\"place_2\" new=\"\"/>"
                  "<a new=\"well\"/><b base=\"x\" new=\"y\"/><a base=\"place_3\" new=\"well_1\"/></level>"
                  "<level index=\"43\"><a base=\"p\" new=\"q\"/></level>"
                  "<level index=\"3\"><a base=\"place_4\" new=\"mill\"/></level>"
                  "<level><a base=\"zero\" new=\"z\"/></level>"
                  "<level index=\"44\"><a base=\"out\" new=\"o\"/></level>"
                  "<level index=\"-1\"><a base=\"out\" new=\"o\"/></level>"
                  "</levels></root>");
    AchievementsTable table;
    ASSERT_TRUE(table.Load());
    // Both blocks for level 3 are joined in file order. Pairs with an empty "new" or no "base" are
    // left out, and so is the element that is not an "a".
    EXPECT_EQ(table.ForLevel(3), (Pairs{ { "place_1", "farm_1" }, { "place_3", "well_1" }, { "place_4", "mill" } }));
    EXPECT_EQ(table.ForLevel(43), (Pairs{ { "p", "q" } }));
    EXPECT_EQ(table.ForLevel(0), (Pairs{ { "zero", "z" } })); // no index reads as 0
    EXPECT_TRUE(table.ForLevel(4).empty());
    EXPECT_TRUE(table.ForLevel(44).empty());
    EXPECT_TRUE(table.ForLevel(-1).empty());

    // A broken or missing file leaves the table as it was.
    content.write(AchievementsTable::kPath, "<root><levels><level index=\"1\">");
    EXPECT_FALSE(table.Load());
    EXPECT_FALSE(table.Load("res/xml/levels/missing.xml"));
    EXPECT_EQ(table.ForLevel(43), (Pairs{ { "p", "q" } }));
    // A table that was never loaded answers with an empty list, even for a level in range.
    EXPECT_TRUE(AchievementsTable().ForLevel(43).empty());
}

TEST(LevelTables, LevelListHasEveryLevelAndNothingOutsideThem)
{
    k3test::ContentRoot content;
    content.write(LevelListTable::kPath,
                  "<root><levels>"
                  "<level index=\"1\" image=\"IMG_L1\" text=\"TEXT_L1\"/>"
                  "<level index=\"1\" image=\"IMG_L1B\" text=\"TEXT_L1B\"/>"
                  "<level index=\"43\" image=\"IMG_L43\"/>"
                  "<level index=\"44\" image=\"IMG_X\"/>"
                  "<level index=\"-1\" image=\"IMG_Y\"/>"
                  "</levels></root>");
    LevelListTable table;
    // The capture has to exist before Load, which logs the skipped levels.
    k3test::LogCapture log;
    ASSERT_TRUE(table.Load());
    const std::string logged = log.text();
    for (const char* line : { "level index 44 in \"res/xml/levels/load_level.xml\" is outside 0 to 43, skipped.",
                              "level index -1 in \"res/xml/levels/load_level.xml\" is outside 0 to 43, skipped." })
        EXPECT_NE(logged.find(line), std::string::npos) << line << " not in\n" << logged;
    // The file names just two levels in range, yet levels 0 to 43 all get an entry, which makes
    // 44.
    EXPECT_EQ(table.Entries().size(), 44u);
    EXPECT_EQ(table.Entries().at(1), (LevelListTable::Entry{ "IMG_L1B", "TEXT_L1B" }));
    EXPECT_EQ(table.Entries().at(43), (LevelListTable::Entry{ "IMG_L43", "" }));
    // A level the file leaves out has a default entry; at() would throw if it had none.
    EXPECT_EQ(table.Entries().at(2), LevelListTable::Entry());
    EXPECT_EQ(table.Entries().count(44), 0u);
    EXPECT_EQ(table.Entries().count(-1), 0u);

    EXPECT_FALSE(table.Load("res/xml/levels/missing.xml"));
    EXPECT_EQ(table.Entries().size(), 44u);
}

} // namespace
