// The generator's files for one level as its map changes between runs: a
// picture the map no longer calls for must not stay behind, or the game
// would still lay water (or crowns) where the map now has none.

#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/LevelGroundWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Open ground with `corner` laid over the first cells of its top row.
std::string MapText(const std::string& corner)
{
    std::string text;
    for (int row = 0; row < GroundMap::kRows; row++) {
        std::string line(GroundMap::kColumns, '.');
        if (row == 0)
            line.replace(0, corner.size(), corner);
        text += line + "\n";
    }
    return text;
}

class LevelGroundWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(content.file("xml/levels"));
        std::filesystem::create_directories(content.file("images"));
        k3test::writeTextFile(content.file("xml/levels/level07.xml"),
                              "<root>\n  <settings episode_section=\"EP01\"/>\n</root>\n");
    }

    bool Run(const std::string& corner)
    {
        k3test::writeTextFile(content.file("xml/levels/level07.ground"), MapText(corner));
        std::string problem;
        const bool done = writer.Make("level07", problem);
        EXPECT_TRUE(done) << problem;
        return done;
    }

    bool Exists(const std::string& suffix) const
    {
        return std::filesystem::exists(writer.PicturePath("level07", suffix));
    }

    k3test::TempDir content;
    LevelGroundWriter writer { content.path() };
};

TEST_F(LevelGroundWriterTest, RedrawnWithoutWaterLeavesNoWaterMask)
{
    ASSERT_TRUE(Run("~~~~"));
    EXPECT_TRUE(Exists("_alpha"));
    ASSERT_TRUE(Run(""));
    EXPECT_TRUE(Exists(""));
    EXPECT_FALSE(Exists("_alpha"));
    // A map that never had water runs clean too.
    ASSERT_TRUE(Run(""));
    EXPECT_FALSE(Exists("_alpha"));
}

TEST_F(LevelGroundWriterTest, RedrawnWithoutForestEdgeLeavesNoOverImageNorItsEntry)
{
    ASSERT_TRUE(Run("TTTT"));
    EXPECT_TRUE(Exists("_over"));
    EXPECT_NE(k3test::readTextFile(content.file("xml/levels/level07.xml")).find("IMG_BG_LEVEL07_OVER"),
              std::string::npos);
    ASSERT_TRUE(Run(""));
    EXPECT_FALSE(Exists("_over"));
    EXPECT_EQ(k3test::readTextFile(content.file("xml/levels/level07.xml")).find("IMG_BG_LEVEL07_OVER"),
              std::string::npos);
}

TEST_F(LevelGroundWriterTest, SaysWhyWhenTheMapCannotBeRead)
{
    std::string problem;
    EXPECT_FALSE(writer.Make("level99", problem));
    EXPECT_EQ(problem, "cannot be read");
    EXPECT_FALSE(std::filesystem::exists(writer.PicturePath("level99")));
}

} // namespace
