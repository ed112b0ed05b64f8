#include "game/board/levels/ContentNumberRules.h"

#include <gtest/gtest.h>

namespace {

using Place = ContentNumberRules::Place;

struct Written {
    Place place;
    const char* key;
    const char* text;
    bool accepted;
};

// Each form read as the game reads it, at the edges of its range and with
// the texts a 32-bit reader would have turned into something else.
TEST(ContentNumberRules, AcceptsOnlyNumbersOfTheFormAndRangeTheGameCanUse)
{
    const Written cases[] = {
        // Settings are C literals: octal and hexadecimal read as the game reads them.
        { Place::Settings, "food", "999", true },
        { Place::Settings, "food", "0x10", true },
        { Place::Settings, "food", "017", true },
        { Place::Settings, "food", "08", false }, // the game would read 0
        { Place::Settings, "food", "1000", false },
        { Place::Settings, "food", "-1", false },
        { Place::Settings, "food", "-2147483648", false },
        { Place::Settings, "food", "99999999999999999999", false },
        { Place::Settings, "food", "", false },
        { Place::Settings, "food", " 5", false },
        { Place::Settings, "food", "5x", false },
        { Place::Settings, "worker_speed", "32.5", true },
        { Place::Settings, "worker_speed", "0", true },
        { Place::Settings, "worker_speed", "2147483647", false },
        { Place::Settings, "worker_speed", "nan", false },
        { Place::Settings, "worker_speed", "inf", false },
        { Place::Settings, "worker_speed", "1e309", false },
        { Place::Settings, "worker_speed", "-0.5", false },
        // Game values are plain decimals: a leading 0 does not make octal.
        { Place::GameValues, "need_wood", "010", true },
        { Place::GameValues, "need_wood", "0x10", false },
        { Place::GameValues, "need_wood", "12abc", false },
        { Place::GameValues, "need_wood", "-2147483648", false },
        { Place::GameValues, "repeat_count3", "5", true },
        { Place::GameValues, "repeat_count3", "1001", false },
        { Place::Globals, "ROPE_COEFF", "0.5", true },
        { Place::Globals, "ROPE_COEFF", "0", false },
        { Place::Globals, "S_barbarian", "-5", false },
        // Points are two plain decimals split by one ';', lists any number split by ','.
        { Place::Item, "bar_pnt", "32;-8", true },
        { Place::Item, "bar_pnt", "32", false },
        { Place::Item, "bar_pnt", "32;", false },
        { Place::Item, "bar_pnt", "32;-8;1", false },
        { Place::Item, "bar_pnt", " 32;-8", false },
        { Place::Item, "bar_pnt", "32;2049", false },
        { Place::GameValues, "transport_cell", "-1000;-1000", false }, // no cell counted from the corner
        { Place::GameValues, "probabilities", "2,1,1", true },
        { Place::GameValues, "probabilities", "2,,1", false },
        { Place::GameValues, "probabilities", "2,1,", false },
        { Place::Item, "floor_y", "-64", true },
        { Place::Item, "frame", "-1", false },
        { Place::LevelItem, "x", "63", true },
        { Place::LevelItem, "y", "44", false },
        // Tiles and boxes are read as C literals: "010" is eight.
        { Place::Tile, "sx", "010", true },
        { Place::Tile, "sx", "0x41", false },
        { Place::Bounds, "w", "-1", false },
        { Place::MapPoint, "x", "1024", true },
        { Place::MapPoint, "x", "x", false },
        { Place::MapPoint, "y", "-1", false },
    };
    for (const Written& c : cases) {
        const ContentNumberRules::Rule* rule = ContentNumberRules::Find(c.place, c.key);
        ASSERT_NE(rule, nullptr) << c.key;
        EXPECT_EQ(ContentNumberRules::Problem(*rule, c.key, c.text).empty(), c.accepted) << c.key << "=" << c.text;
    }
    // Only the numbers the game reads have rules.
    EXPECT_EQ(ContentNumberRules::Find(Place::Item, "x"), nullptr); // a template's cell is its item's
    EXPECT_EQ(ContentNumberRules::Find(Place::GameValues, "next_level"), nullptr);
    EXPECT_EQ(ContentNumberRules::Find(Place::GameValues, "repeat_count"), nullptr);
    EXPECT_EQ(ContentNumberRules::Find(Place::Settings, "need_wood"), nullptr);
}

// The words every report uses: the element, the attribute, what was written
// and the range; attributes without a rule are never reported.
TEST(ContentNumberRules, ProblemsNameTheElementAttributeAndRange)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<settings food="-2147483648" pretext="TEXT" worker_speed="nan" wood="3"/>)"));
    EXPECT_EQ(ContentNumberRules::CheckAttributes(Place::Settings, document.child("settings"), "settings"),
              (std::vector<std::string> { "settings food '-2147483648' is not a whole number from 0 to 999",
                                          "settings worker_speed 'nan' is not a number from 0 to 320" }));

    const std::map<std::string, std::string> values { { "need_gold", "-1" }, { "status", "broken" } };
    EXPECT_EQ(ContentNumberRules::CheckValues(Place::GameValues, values, "item 'farm' gamevalues"),
              (std::vector<std::string> { "item 'farm' gamevalues need_gold '-1' is not a whole number from 0 to 999" }));

    ASSERT_TRUE(document.load_string(R"(<item name="farm" x="3" y="-1" frame="2" bar_pnt="1;x">
        <gamevalues probabilities="1,-2" units="2"/><bounds w="4096"/><tiles><tile sx="0" sy="65"/></tiles></item>)"));
    EXPECT_EQ(ContentNumberRules::CheckItemElement(document.child("item"), true, "item 'farm'"),
              (std::vector<std::string> {
                  "item 'farm' bar_pnt '1;x' is not two whole numbers from -2048 to 2048 written \"x;y\"",
                  "item 'farm' y '-1' is not a whole number from 0 to 43",
                  "item 'farm' gamevalues probabilities '1,-2' is not whole numbers from 0 to 1000 split by ','",
                  "item 'farm' bounds w '4096' is not a whole number from 0 to 2048",
                  "item 'farm' tile sy '65' is not a whole number from -64 to 64" }));

    ASSERT_TRUE(document.load_string(R"(<globals><Integer id="LAVA_ALPHA" value="300"/>
        <Float id="BOAT_COEFF" value="0.01"/><String id="S_name" value="x"/><Integer id="OTHER" value="-1"/></globals>)"));
    EXPECT_EQ(ContentNumberRules::CheckGlobals(document.child("globals")),
              (std::vector<std::string> { "Integer 'LAVA_ALPHA' value '300' is not a whole number from 0 to 255" }));
}

} // namespace
