#include "game/board/levels/ItemMakerTable.h"
#include "game/items/ItemMakers.h"
#include "game/logic/LogicMakers.h"
#include "tests/support/TempDir.h"
#include "tools/contentcheck/ContentCheck.h"
#include "tools/contentcheck/KindTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <optional>
#include <span>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The cases break the first levels only: the copy keeps those and their
// map points, so each of its many checks paints five level grounds again
// instead of the whole campaign's.
constexpr int kLevelsKept = 5;

void KeepFirstLevels(const fs::path& res)
{
    const fs::path levels = res / "xml/levels";
    for (int number = kLevelsKept + 1; number <= 99; number++) {
        const std::string name = (number < 10 ? "level0" : "level") + std::to_string(number);
        fs::remove(levels / (name + ".xml"));
        fs::remove(levels / (name + ".ground"));
    }
    std::string map = k3test::readTextFile((levels / "map.xml").string());
    size_t at = map.find("<point");
    for (int kept = 0; kept < kLevelsKept && at != std::string::npos; kept++)
        at = map.find("<point", at + 1);
    if (at != std::string::npos) {
        const size_t end = map.find("</dots>", at);
        map.erase(map.rfind('\n', at) + 1, map.rfind('\n', end) - map.rfind('\n', at));
    }
    k3test::writeTextFile((levels / "map.xml").string(), map);
}

// Painting a level's ground again to compare it with its pictures is most
// of a check's time. The copy's ground pictures are empty files (each a
// fault of the unbroken copy, left out of the comparisons) and the real
// ones wait beside the copy, put back for the cases about them.
const fs::path kGroundPicturesAside = "ground_pictures";

void SetGroundPicturesAside(const fs::path& copy)
{
    fs::create_directory(copy / kGroundPicturesAside);
    for (const auto& entry : fs::directory_iterator(copy / "res/images")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ground_level", 0) != 0)
            continue;
        fs::rename(entry.path(), copy / kGroundPicturesAside / name);
        k3test::writeTextFile(entry.path().string(), "");
    }
}

// A broken reference: the file of the copy changed, and what the fault says.
struct Case {
    const char* what;
    const char* file;
    const char* find; // null: the file is taken away
    const char* replace;
    const char* message;
};

// A copy of the game's content in a temporary folder, checked from inside it.
class ContentCheckTest : public ::testing::Test {
protected:
    // A copy that cannot be made (a full disk) fails every test in SetUp():
    // a failure here would only have them reported as skipped.
    static void SetUpTestSuite()
    {
        copy = new k3test::TempDir();
        try {
            fs::copy(fs::path(K3_SOURCE_ROOT) / "res", fs::path(copy->path()) / "res", fs::copy_options::recursive);
            KeepFirstLevels(fs::path(copy->path()) / "res");
            SetGroundPicturesAside(copy->path());
        } catch (const std::exception& error) {
            copyFault = error.what();
        }
    }
    static void TearDownTestSuite()
    {
        delete copy;
        copy = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(copyFault.empty()) << "the content could not be copied: " << copyFault;
        RegisterItemMakers();
        RegisterLogicManagers();
    }
    void TearDown() override { ItemMakerTable::Clear(); }

    // The faults of a check of the copy. The texts are drawn only where a
    // test asks: drawing them is most of a check's time, these tests check
    // dozens of times over, and the text checks have tests of their own.
    static std::vector<std::string> Check(bool* clean = nullptr, std::vector<std::string>* kindLines = nullptr,
                                          ContentCheck::Texts texts = ContentCheck::Texts::Skipped)
    {
        fs::path previous = fs::current_path();
        fs::current_path(copy->path());
        ContentCheck check;
        bool result = check.Run(K3_CODE_NAMES, texts);
        fs::current_path(previous);
        if (clean)
            *clean = result;
        if (kindLines)
            *kindLines = check.KindLines();
        return check.Faults();
    }

    // Each case in turn: the check fails with a fault naming it that the
    // unbroken copy does not have, and the copy is whole again after.
    static void ExpectEachIsOneFaultNamingIt(std::span<const Case> cases)
    {
        const std::vector<std::string> before = Check();
        for (const Case& broken : cases) {
            SCOPED_TRACE(broken.what);
            std::vector<std::string> faults;
            bool clean = true;
            {
                Breakage breakage(broken.file, broken.find, broken.replace);
                faults = Check(&clean);
            }
            EXPECT_FALSE(clean);
            bool named = std::any_of(faults.begin(), faults.end(), [&](const std::string& line) {
                return line.find(broken.message) != std::string::npos
                    && std::find(before.begin(), before.end(), line) == before.end();
            });
            EXPECT_TRUE(named) << "no new fault with \"" << broken.message << "\" in:\n" << Joined(faults);
        }
        EXPECT_EQ(Check(), before) << "the copy was not restored";
    }

    // The real ground pictures of the levels named ("level01") in the copy
    // while it lives.
    class RealGroundPictures {
    public:
        explicit RealGroundPictures(std::vector<std::string> levels)
        {
            for (const std::string& level : levels)
                for (const auto& entry : fs::directory_iterator(fs::path(copy->path()) / kGroundPicturesAside))
                    if (entry.path().filename().string().rfind("ground_" + level, 0) == 0)
                        restored.push_back(entry.path());
            for (const fs::path& picture : restored)
                fs::copy_file(picture, Images() / picture.filename(), fs::copy_options::overwrite_existing);
        }
        ~RealGroundPictures()
        {
            for (const fs::path& picture : restored)
                k3test::writeTextFile((Images() / picture.filename()).string(), "");
        }

    private:
        static fs::path Images() { return fs::path(copy->path()) / "res/images"; }
        std::vector<fs::path> restored;
    };

    // Replaces the first find in a file of the copy (or, with no find, takes
    // the file away) until the object goes.
    class Breakage {
    public:
        Breakage(const std::string& file, const char* find, const char* replace)
            : path(copy->file(file)), original(k3test::readTextFile(path))
        {
            if (!find) {
                fs::remove(path);
                return;
            }
            std::string text = original;
            size_t at = text.find(find);
            if (at == std::string::npos)
                throw std::runtime_error("'" + std::string(find) + "' is not in " + file);
            text.replace(at, std::string(find).size(), replace);
            k3test::writeTextFile(path, text);
        }
        ~Breakage() { k3test::writeTextFile(path, original); }

    private:
        std::string path;
        std::string original;
    };

    static k3test::TempDir* copy;
    static std::string copyFault;
};

k3test::TempDir* ContentCheckTest::copy = nullptr;
std::string ContentCheckTest::copyFault;

// The broken copies are split among several tests, each a process of its
// own (each case is a whole check): one broken reference of each kind in
// turn, and the check fails with a fault naming it that the unbroken copy
// does not have. First the manifest's ids and the files behind them.
TEST_F(ContentCheckTest, EachBrokenReferenceIsOneFaultNamingIt)
{
    const Case cases[] = {
        { "image id", "res/xml/dialogs.xml", R"(bg="IMAGE_DLG_PANEL")", R"(bg="IMAGE_DLG_NOWHERE")",
          "res/xml/dialogs.xml: style 'MenuPanel': image id 'IMAGE_DLG_NOWHERE' is not in the resource manifest" },
        { "sound id the code plays", "res/xml/resources.xml", R"(<Sound id="RAIN")", R"(<Sound id="DRIZZLE")",
          ": sound id 'SND_RAIN' is not in the resource manifest" },
        { "font id", "res/xml/dialogs.xml", R"(<font name="FONT_MENU_HEADER")", R"(<font name="FONT_NOWHERE")",
          "res/xml/dialogs.xml: style 'MenuHeader': font id 'FONT_NOWHERE' is not in the resource manifest" },
        { "file behind an id", "res/images/tile.png", nullptr, nullptr,
          "res/xml/resources.xml: image 'IMAGE_TILE' names a file that is not there: res/images/tile.png" },
        { "layout the code opens", "res/xml/dialogs.xml", R"(<dialog id="MapMenu")", R"(<dialog id="MapScreen")",
          "layout 'MapMenu' is not in res/xml/dialogs.xml" },
        { "effect script", "res/animations/tree_fall.xml", nullptr, nullptr,
          "effect script 'tree_fall' has no file res/animations/tree_fall.xml" },
        { "broken effect script", "res/animations/logo.xml", "</animation>", "",
          "res/animations/logo.xml: animation 'logo' parse error" },
        { "particle file", "res/fx/Volcano.spray", nullptr, nullptr,
          "particle effect 'Volcano' has no file res/fx/Volcano.spray" },
        { "broken particle file", "res/fx/TreeSmoke.spray", "emitter", "emitted", "res/fx/TreeSmoke.spray: line" },
        { "text in one table only", "res/xml/string_rus.xml", R"(id="LOADING_PLEASE_WAIT")",
          R"(id="LOADING_PLEASE_WAIT_RU")", "text id 'LOADING_PLEASE_WAIT' is missing from res/xml/string_rus.xml" },
        { "content file the code opens by path", "res/music/game03.ogg", nullptr, nullptr,
          "file 'res/music/game03.ogg' is not there" },
    };
    ExpectEachIsOneFaultNamingIt(cases);
}

// Each level file broken in turn: its items, templates, ground map and map
// point.
TEST_F(ContentCheckTest, EachBrokenLevelFileIsOneFaultNamingIt)
{
    const Case cases[] = {
        { "template name in a level", "res/xml/levels/level01.xml", R"(<item name=")",
          R"(<item name="no_template_)", "res/xml/levels/level01.xml: item 'no_template_" },
        { "template whose type no maker makes", "res/xml/levels/templates.xml", R"(type="tree")", R"(type="shrub")",
          "type 'shrub' and subtype" },
        { "title of a kind on the board", "res/xml/levels/templates.xml", R"( text="ITEM_TREE" image="IMG_TREE")",
          R"( image="IMG_TREE")",
          "res/xml/levels/templates.xml: template 'tree' is placed on res/xml/levels/level01.xml and shows a tooltip, "
          "but names no title text" },
        // A level taken away rather than a point added: the map may place a
        // point for every level there is.
        { "map point without a level", "res/xml/levels/level03.xml", nullptr, nullptr,
          "res/xml/levels/map.xml: point 3 stands for res/xml/levels/level03.xml, which is not there" },
        { "passabilities from another map", "res/xml/levels/level03.ground", "==", "TT",
          "res/xml/levels/level03.xml: passabilities differ from res/xml/levels/level03.ground in row" },
        { "water without its mask", "res/xml/resources.xml", R"(<Image id="BG_LEVEL02_ALPHA")",
          R"(<Image id="BG_LEVEL02_RIPPLE")", "res/xml/levels/level02.xml: no water mask 'IMG_BG_LEVEL02_ALPHA' in the "
          "resource manifest for its ground map's water" },
        // The brook at the foot of level 4 is all its water.
        { "mask left from water the map lost", "res/xml/levels/level04.ground",
          ".......~~~...TTTTTTT.................TTTTTTTTTTT\n"
          "TTTTTTTTTTTTTTTT.....~~~~~~~.TTTTTTT.................TTTTTTTTTTT\n"
          "TTTTTTTTTTTTTTTT....~~~~~~~~~TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT\n"
          "TTTTTTTTTTTTTTTT.....~~~~~~~.",
          ".............TTTTTTT.................TTTTTTTTTTT\n"
          "TTTTTTTTTTTTTTTT.............TTTTTTT.................TTTTTTTTTTT\n"
          "TTTTTTTTTTTTTTTT.............TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT\n"
          "TTTTTTTTTTTTTTTT.............",
          "res/xml/levels/level04.xml: water mask 'IMG_BG_LEVEL04_ALPHA' on a map with no water" },
        { "canopy that takes clicks", "res/xml/levels/level01.xml", R"(tag="canopy" over_road="0" selectable="0")",
          R"(tag="canopy" over_road="0" selectable="1")", "res/xml/levels/level01.xml: canopy over-image is not " },
        { "bridge off its map's bridge", "res/xml/levels/level03.xml", R"(name="bridge" x="30" y="21")",
          R"(name="bridge" x="29" y="21")", "res/xml/levels/level03.xml: bridge 'bridge' at column 29, row 21 covers "
          "column 29, row 21, which its ground map does not draw as a bridge ('H')" },
        { "raid drums on a level without raiders", "res/xml/levels/level01.xml", R"(<settings skip_vikings_sound="1" )",
          "<settings ", "res/xml/levels/level01.xml: no raider stands on the level, yet its settings lack "
          "skip_vikings_sound" },
        { "map's bridge with no bridge item", "res/xml/levels/level03.xml", R"(name="bridge" x="30" y="21")",
          R"(name="rocks" x="30" y="21")", "res/xml/levels/level03.xml: the ground map's bridge at column 31, row 21 has no bridge item over it" },
    };
    ExpectEachIsOneFaultNamingIt(cases);
}

// Each way a level's tasks can no longer be done from the castle: items out
// of reach, roads no road object opens, guards that hold the way shut.
TEST_F(ContentCheckTest, EachTaskOutOfReachIsOneFaultNamingIt)
{
    const Case cases[] = {
        { "task item in the forest", "res/xml/levels/level01.xml", R"(x="43" y="24")", R"(x="54" y="30")",
          "res/xml/levels/level01.xml: task 'restore_township': only 1 of the 2 items it counts can be reached" },
        { "road without a road object", "res/xml/levels/level01.xml", R"(name="rocks")", R"(name="stones")",
          "res/xml/levels/level01.xml: no road object stands on every route from the castle to a task item" },
        { "road object only by the item's own value", "res/xml/levels/level05.xml",
          R"(tag="logs_sawmill"><gamevalues road_object="true"/>)", R"(tag="logs_sawmill"><gamevalues/>)",
          "res/xml/levels/level05.xml: task 'sawmill': only 0 of the 1 items it counts can be reached" },
        // The item's game values stand over its template's, as on the board.
        { "road object its item unmarks", "res/xml/levels/level01.xml", R"(tag="rocks_road"/>)",
          R"(tag="rocks_road"><gamevalues road_object="false"/></item>)",
          "res/xml/levels/level01.xml: no road object stands on every route from the castle to a task item" },
        { "road object undone by the level's own game values", "res/xml/levels/level01.xml",
          R"(tag="rocks_road"/>)", R"(tag="rocks_road"><gamevalues road_object="false"/></item>)",
          "res/xml/levels/level01.xml: no road object stands on every route from the castle to a task item" },
        // A guard holds the cell below it shut until a worker who reached
        // it pays it: two out of reach shut the road across its width.
        { "guards holding the road out of reach", "res/xml/levels/level01.xml",
          R"(<item name="rocks" x="30" y="21" tag="rocks_road"/>)",
          R"(<item name="idol" x="30" y="20"/><item name="idol" x="30" y="23"><gamevalues start_cell="0;-1"/></item>)",
          "res/xml/levels/level01.xml: task 'restore_township': only 0 of the 2 items it counts can be reached" },
        { "guard holding its own way in", "res/xml/levels/level01.xml", R"(tag="rocks_road"/>)",
          R"(tag="rocks_road"/><item name="idol" x="24" y="20"/>)",
          "res/xml/levels/level01.xml: guard 'idol' at column 24, row 20 cannot be reached from the castle while it "
          "holds column 24, row 21 shut" },
        { "task over more road objects than stand", "res/xml/levels/level01.xml",
          R"(<task complete_count="2" complete_tag="restore_township")",
          R"(<task complete_count="2" complete_tag="road_object" text="TASK_REPAIR_HOUSES"/>)"
          R"(<task complete_count="2" complete_tag="restore_township")",
          "res/xml/levels/level01.xml: task 'road_object' wants 2 but the level has 1 items it counts" },
        // The early levels' own task clears every road object.
        { "road object out of reach", "res/xml/levels/level01.xml", R"(tag="rocks_road"/>)",
          R"(tag="rocks_road"/><item name="rocks" x="50" y="40"/>)",
          "res/xml/levels/level01.xml: task 'road_object': only 1 of the 2 items it counts can be reached" },
    };
    ExpectEachIsOneFaultNamingIt(cases);
}

// Each way a level's resources can fall short of its tasks once a curious
// player has bought what no task asks for. Level 1's trees pay for its two
// tasks and for building up both repaired houses; its castle's upgrade
// wants more stones than the board gives, so it is no spend.
TEST_F(ContentCheckTest, EachSpendThatCanLeaveATaskShortIsOneFaultNamingIt)
{
    constexpr const char* kShort = "res/xml/levels/level01.xml: its tasks need 10 wood of the ";
    const Case cases[] = {
        { "one tree fewer than the spends need", "res/xml/levels/level01.xml", R"(<item name="tree" x="3" y="23"/>)",
          "", "res/xml/levels/level01.xml: its tasks need 10 wood of the 14 the board gives, and spends no task asks "
              "for can take 6 of it: house_1 at column 38, row 18: upgrade to house_2; house_1 at column 43, row 24: "
              "upgrade to house_2" },
        { "a whole house no task needs", "res/xml/levels/level01.xml", "</items>",
          R"(<item name="house_1" x="47" y="18"/></items>)", "house_1 at column 47, row 18: upgrade to house_2" },
        { "stones enough for the castle's upgrade", "res/xml/levels/level01.xml", "</items>",
          R"(<item name="stones" x="24" y="31"/></items>)", "castle at column 6, row 18: upgrade to castle_2" },
        { "a break the houses must be mended after", "res/xml/broken.xml", "<broken>",
          R"(<broken><level index="1"><b building_tag="restore_township" time_ms="1000" count="1"/></level>)",
          "repair after a break of restore_township" },
        { "a stock target over what the board gives", "res/xml/levels/level01.xml",
          R"(<task complete_count="6" complete_tag="resource_wood")",
          R"(<task complete_count="13" complete_tag="resource_wood")",
          "res/xml/levels/level01.xml: its tasks need 17 wood, and the board gives only 16" },
    };
    ExpectEachIsOneFaultNamingIt(cases);
    // Capped at its first level, a repaired house is no spend: two trees
    // short, the level is at fault while one house can be built up, and
    // sound once neither can.
    const auto shortOfWood = [](const std::vector<std::string>& faults) {
        std::string found;
        for (const std::string& line : faults)
            found += line.find(kShort) == 0 ? line + "\n" : "";
        return found;
    };
    Breakage firstTree("res/xml/levels/level01.xml", R"(<item name="tree" x="3" y="23"/>)", "");
    Breakage secondTree("res/xml/levels/level01.xml", R"(<item name="tree" x="24" y="10"/>)", "");
    Breakage firstCap("res/xml/levels/level01.xml", R"(<gamevalues broken_at_start="true"/>)",
                      R"(<gamevalues max_level="1" broken_at_start="true"/>)");
    EXPECT_EQ(shortOfWood(Check()), std::string(kShort) + "12 the board gives, and spends no task asks for can take 3 "
                                                          "of it: house_1 at column 43, row 24: upgrade to house_2\n");
    Breakage secondCap("res/xml/levels/level01.xml", R"(<gamevalues broken_at_start="true"/>)",
                       R"(<gamevalues max_level="1" broken_at_start="true"/>)");
    EXPECT_EQ(shortOfWood(Check()), "");
}

// Stories, tutorial steps, click targets and numbers broken in turn.
TEST_F(ContentCheckTest, EachBrokenStoryStepOrNumberIsOneFaultNamingIt)
{
    const Case cases[] = {
        { "comics page after the last", "res/xml/comics/comics_01.xml", R"(next=")", R"(next="no_page_)",
          "res/xml/comics/comics_01.xml: comics page 'no_page_" },
        // Level 4's steps show the gold nuggets; an arrow is what shows a kind.
        { "kind a level before its step", "res/xml/levels/level03.xml", R"(<item name="stones" x="35" y="34"/>)",
          R"(<item name="gold_nugget" x="35" y="34"/>)",
          "res/xml/levels/level03.xml: kind resource / gold is met before a tutorial step shows it (shown on level04)" },
        { "kind no step shows", "res/xml/levels/level02.xml", R"(<item name="rocks" x="38" y="20"/>)",
          R"(<item name="rocks" x="38" y="20"/><item name="market" x="26" y="28"/>)",
          "res/xml/levels/level02.xml: kind building / market is met before a tutorial step shows it (no level's "
          "step does)" },
        { "step whose arrow points elsewhere", "res/xml/tutorial.xml", R"(text="TUT_L04_GOLD" arrow_tag="gold_first")",
          R"(text="TUT_L04_GOLD" arrow_tag="rope")",
          "res/xml/levels/level04.xml: kind resource / gold is met before a tutorial step shows it" },
        // A box made from the tiles is grown to the least; one the template
        // gives is its own.
        { "click target smaller than a fingertip", "res/xml/levels/templates.xml",
          R"(image="IMG_BERRIES" selection="small">)",
          R"(image="IMG_BERRIES" selection="small"><bounds x="2" y="2" w="12" h="12"/>)",
          "res/xml/levels/templates.xml: template 'berries' of episode 'EP01' is hit over 11 x 11 pixels, less than "
          "20 each way" },
        // Wide enough across, wider than the square about the centre that
        // settles most templates, but flat: its whole size is told.
        { "click target wide but flat", "res/xml/levels/templates.xml", R"(image="IMG_BERRIES" selection="small">)",
          R"(image="IMG_BERRIES" selection="small"><bounds x="2" y="2" w="60" h="12"/>)",
          "res/xml/levels/templates.xml: template 'berries' of episode 'EP01' is hit over 59 x 11 pixels, less than "
          "20 each way" },
        // Numbers as the game's readers take them, and stories that end.
        { "map point off the map", "res/xml/levels/map.xml", R"(<point x=")", R"(<point x="-1" was=")",
          "res/xml/levels/map.xml: point 1 x '-1' is not a number from 0 to 1024" },
        { "map point that is no number", "res/xml/levels/map.xml", R"(<point x=")", R"(<point x="x" was=")",
          "res/xml/levels/map.xml: point 1 x 'x' is not a number from 0 to 1024" },
        { "global out of its range", "res/xml/globals.xml", R"(id="LAVA_ALPHA" value=")",
          R"(id="LAVA_ALPHA" value="-1" was=")",
          "res/xml/globals.xml: Integer 'LAVA_ALPHA' value '-1' is not a whole number from 0 to 255" },
        { "comics page that is its own next", "res/xml/comics/comics_01.xml", R"(next="comics_02")",
          R"(next="comics_01")", "res/xml/comics/comics_01.xml: next 'comics_01' is the page itself" },
        { "comics story without a last page", "res/xml/comics/comics_03.xml", "<comics ",
          R"(<comics next="comics_02" )",
          "res/xml/comics/comics_01.xml: its pages come back to 'comics_02' and never reach a last page" },
    };
    ExpectEachIsOneFaultNamingIt(cases);
}

// A picture painted from another map than its level's: found only by
// painting the level's ground again, pixel for pixel.
TEST_F(ContentCheckTest, AGroundPictureOfAnotherMapIsOneFaultNamingIt)
{
    const Case cases[] = {
        { "background of another level", "res/xml/resources.xml", R"(path="ground_level01.png")",
          R"(path="ground_level02.png")", "res/xml/levels/level01.xml: background 'IMG_BG_LEVEL01' differs from its "
          "ground map at column" },
        { "canopy of another level", "res/xml/resources.xml", R"(path="ground_level01_over.png")",
          R"(path="ground_level02_over.png")", "res/xml/levels/level01.xml: canopy over-image 'IMG_BG_LEVEL01_OVER' "
          "differs from its ground map at column" },
    };
    RealGroundPictures real({ "level01", "level02" });
    ExpectEachIsOneFaultNamingIt(cases);
}

// A task on road objects counts those that stand, whether by its own tag or
// by the road task's, and finds them where the walk from the castle meets
// them, as it does any task item.
TEST_F(ContentCheckTest, ATaskOnRoadObjectsCountsThoseThatStand)
{
    const std::vector<std::string> before = Check();
    for (const char* tag : { "road_object", "rocks_road" }) {
        SCOPED_TRACE(tag);
        const std::string task =
            std::string(R"(<task complete_count="1" complete_tag=")") + tag + R"(" text="TASK_REPAIR_HOUSES"/>)";
        Breakage breakage("res/xml/levels/level01.xml", "<taskslist>", ("<taskslist>" + task).c_str());
        EXPECT_EQ(Check(), before);
    }
}

// A maker that throws is the fault of each template and item it was making,
// and the check goes on past it: the items' makers and the level logic's.
TEST_F(ContentCheckTest, AMakerThatThrowsIsReportedWithTheTemplate)
{
    const struct {
        const char* maker;
        const char* itemFault; // the start of the fault of an item made by it
    } makers[] = {
        { "Castle", "res/xml/levels/level01.xml: item '" },
        { "Bridge", "res/xml/levels/level03.xml: item 'bridge'" },
    };
    for (const auto& broken : makers) {
        SCOPED_TRACE(broken.maker);
        ItemMakerTable::Register(broken.maker, []() -> counted::ptr<BoardItem> {
            throw std::runtime_error("no makings today");
        });
        std::vector<std::string> faults = Check();
        auto has = [&faults](const char* start) {
            return std::any_of(faults.begin(), faults.end(), [start](const std::string& line) {
                return line.rfind(start, 0) == 0 && line.find("cannot be made: no makings today") != std::string::npos;
            });
        };
        EXPECT_TRUE(has("res/xml/levels/templates.xml: template '")) << Joined(faults);
        EXPECT_TRUE(has(broken.itemFault)) << Joined(faults);
        ItemMakerTable::Clear();
        RegisterItemMakers();
        RegisterLogicManagers();
    }
}

// The table gives every kind the game makes with the levels that meet it,
// whatever levels there are; a kind whose templates are all gone is met
// nowhere, shown so and a fault.
// A ground map redrawn in the copy as a designer might: a board copied
// from another of its episode.
TEST_F(ContentCheckTest, BoardsOfOneEpisodeSharingOverHalfTheirCellsAreAFault)
{
    const std::string levels = copy->file("res/xml/levels/");
    const std::vector<std::string> before = Check();
    const std::string path = levels + "level04.ground";
    const std::string original = k3test::readTextFile(path);
    k3test::writeTextFile(path, k3test::readTextFile(levels + "level03.ground"));
    bool clean = true;
    const std::vector<std::string> faults = Check(&clean);
    k3test::writeTextFile(path, original);
    EXPECT_FALSE(clean);
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& line) {
        return line.rfind("res/xml/levels/level04.xml: its board shares ", 0) == 0
               && std::find(before.begin(), before.end(), line) == before.end();
    })) << Joined(faults);
    EXPECT_EQ(Check(), before) << "the copy was not restored";
}

TEST_F(ContentCheckTest, TheKindTableNamesEachKindsLevelsAndAKindMetNowhereIsAFault)
{
    auto missingFault = [](const KindTable::Kind& kind) {
        return "res/xml/levels: kind " + kind.first + " / " + kind.second + " is used on no level";
    };
    std::vector<std::string> lines;
    const std::vector<std::string> before = Check(nullptr, &lines);
    ASSERT_EQ(lines.size(), KindTable::Wanted().size());
    for (size_t i = 0; i < lines.size(); i++) {
        const KindTable::Kind& kind = KindTable::Wanted()[i];
        const std::string head = kind.first + " / " + kind.second + ":";
        ASSERT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
        std::istringstream levels(lines[i].substr(head.size()));
        std::vector<std::string> names { std::istream_iterator<std::string>(levels), {} };
        ASSERT_FALSE(names.empty()) << lines[i];
        const bool nowhere = names == std::vector<std::string> { "-" };
        EXPECT_EQ(std::count(before.begin(), before.end(), missingFault(kind)), nowhere ? 1 : 0) << lines[i];
        for (const std::string& name : names)
            EXPECT_TRUE(nowhere || fs::is_regular_file(copy->file("res/xml/levels/" + name + ".xml"))) << lines[i];
    }

    // Every template of one named kind becomes another subtype.
    const KindTable::Kind gone { "building", "temple_air" };
    const std::string templates = copy->file("res/xml/levels/templates.xml");
    const std::string original = k3test::readTextFile(templates);
    std::string changed = original;
    const std::string find = R"(type="building" subtype="temple_air")";
    for (size_t at = changed.find(find); at != std::string::npos; at = changed.find(find, at))
        changed.replace(at, find.size(), R"(type="building" subtype="temple_elsewhere")");
    ASSERT_NE(changed, original);
    k3test::writeTextFile(templates, changed);
    bool clean = true;
    const std::vector<std::string> faults = Check(&clean, &lines);
    k3test::writeTextFile(templates, original);
    EXPECT_FALSE(clean);
    EXPECT_EQ(std::count(faults.begin(), faults.end(), missingFault(gone)), 1) << Joined(faults);
    EXPECT_TRUE(std::count(lines.begin(), lines.end(), "building / temple_air: -")) << Joined(lines);
}

// The first episode's find, house to build up and break, each taken away in
// turn, leave the episode asking for none. The copy keeps only the first
// levels, none with a power-up: the unbroken copy already says so.
TEST_F(ContentCheckTest, AnEpisodeWithoutOneOfItsObjectivesIsOneFaultNamingIt)
{
    const std::vector<std::string> before = Check();
    EXPECT_TRUE(std::count(before.begin(), before.end(),
                           "res/xml/levels: episode 1 (levels 1 to 10) asks for no power-up to fetch"))
        << Joined(before);
    const Case cases[] = {
        { "no find", "res/xml/levels/level03.xml", R"(complete_tag="coin")", R"(complete_tag="resource_gold")",
          "res/xml/levels: episode 1 (levels 1 to 10) asks for no find" },
        { "no house to build up", "res/xml/levels/level03.xml", R"(complete_tag="township")",
          R"(complete_tag="resource_wood")", "res/xml/levels: episode 1 (levels 1 to 10) asks for no house to build up" },
        { "no break", "res/xml/broken.xml", R"(<b building_tag="farm")", R"(<c building_tag="farm")",
          "res/xml/levels: episode 1 (levels 1 to 10) asks for no building that breaks during the level" },
    };
    ExpectEachIsOneFaultNamingIt(cases);
}

// Files that cannot be read are faults with the reader's words, never a
// crash, in the text checks too.
TEST_F(ContentCheckTest, UnreadableFilesAreFaultsNotACrash)
{
    {
        Breakage breakage("res/xml/dialogs.xml", "</root>", "<root>");
        std::vector<std::string> faults = Check(nullptr, nullptr, ContentCheck::Texts::Checked);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const std::string& line) {
            return line.find("res/xml/dialogs.xml: ") == 0 && line.find(" at byte ") != std::string::npos;
        })) << Joined(faults);
    }
    {
        Breakage breakage("res/xml/languages.xml", nullptr, nullptr);
        bool clean = true;
        std::vector<std::string> faults = Check(&clean, nullptr, ContentCheck::Texts::Checked);
        EXPECT_FALSE(clean);
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front().rfind("res/xml/languages.xml: ", 0), 0u) << Joined(faults);
    }
}

} // namespace
