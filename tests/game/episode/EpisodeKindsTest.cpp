// Every kind of item and building the game makes is met somewhere in the
// campaign: placed on one of its levels, made there by a building or a
// generator, or sent by its animal generator. A kind nobody ever meets is a
// kind nobody ever tested by playing. The validator's kind table decides
// what meets a kind; here it reads the levels the game ships.

#include "game/board/levels/LevelDescription.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/ShippedLevelFiles.h"
#include "tools/contentcheck/KindTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k3test {
namespace {

TEST(EpisodeKinds, EveryKindTheGameMakesIsMetInTheCampaign)
{
    AtSourceRoot root;
    KindTable table;
    std::vector<std::string> unknownNames;
    for (const std::string& file : ShippedLevelFiles("res/xml/levels")) {
        LevelDescription level;
        ASSERT_TRUE(level.LoadLevelFile(file)) << file;
        table.AddLevel(file, level, unknownNames);
    }
    EXPECT_TRUE(unknownNames.empty()) << unknownNames.front();
    for (const KindTable::Kind& kind : table.Missing())
        ADD_FAILURE() << kind.first << " / " << kind.second << " appears in no level";
}

} // namespace
} // namespace k3test
