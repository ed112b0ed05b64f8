/*
 * Feeds a made-up header and source to CodeNameScan and checks which content names it reports, of
 * what kind and from which place. Scan passes both texts through one scanner and reduces its uses
 * to pairs of kind and name, which the tests compare with lists of wanted and unwanted names. The
 * remaining tests write the uses out and read them back, and load exclusion files, which has to
 * happen before the scan they apply to.
 */
#include "tests/support/TempDir.h"
#include "tools/contentcheck/scan/CodeNameScan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A class's header and source the way the game writes them.
const char* const kHeader = R"(#pragma once
#include "IMG_NOT_THIS.h"
// The dialog behind "IMG_IN_A_COMMENT".
class StampDlg {
public:
    static constexpr const char* kLayout = "StampMenu";
    static constexpr const char* kStampEffect = "stamp_effect";
    static constexpr const char* kBurst = "ExplosionStat";
    /* "SND_IN_A_BLOCK_COMMENT" */
};
)";

// Besides real names it holds things that could upset the tracking of strings: a raw string with
// its own delimiter, a quote character literal and a digit separator. Line numbers count from the
// include, so adding a line near the top moves the place expected for SND_STAMP.
const char* const kSource = R"(#include "game/StampDlg.h"
namespace {
const char* const kPictures[] = { "IMG_II_ONE", "IMAGE_II_TWO" };
const char* const kSign = "SignPicture";
}
void StampDlg::Open()
{
    stamp->Load(kStampEffect);
    burst->SetEffect(kBurst, 0, 0);
    gamesound::PlayByName("SND_STAMP");
    label->SetText(Vela::GetStringById("STATS_HEADER"));
    title->SetText(Vela::GetStringById("STATS_"));
    effect.Load("res_in");
    board->MakeParticle(big ? "FireBig" : "FireSmall", x, y);
    auto* font = Vela::GetFontById(L"FONT_MENU_TEXT");
    std::string raw = R"x(IMG_RAW_ONE)x";
    char quote = '"';
    int many = 1'000;
    if (tag == "BUILDER" || tag == "VIKING_UNIT")
        picture = GetImageById(std::string("IMG_PREFIX_") + name, true);
    const char* script = IsSubtype("crater") ? "crater_hide" : nullptr;
    Vela::LoadXmlFile(document, "res/xml/levels/map.xml");
    spray = "res/fx/" + name + ".spray";
    sign = GetImageById(kSign, false);
    logMessage("Loaded %s", "lava");
}
)";

using Found = std::vector<std::pair<std::string, std::string>>;

// The header comes first, as it declares constants such as kStampEffect that the source passes to
// its calls. The place of each use is dropped here.
Found Scan(CodeNameScan& scan)
{
    scan.ScanText("game/StampDlg.h", kHeader);
    scan.ScanText("game/StampDlg.cpp", kSource);
    Found found;
    for (const CodeNameScan::Use& use : scan.Uses())
        found.emplace_back(use.kind, use.name);
    return found;
}

bool Has(const Found& found, const std::string& kind, const std::string& name)
{
    return std::find(found.begin(), found.end(), std::make_pair(kind, name)) != found.end();
}

TEST(CodeNameScanTest, FindsNamesByShapeByCallAndThroughConstants)
{
    CodeNameScan scan;
    Found found = Scan(scan);
    const std::pair<const char*, const char*> expected[] = {
        { "layout", "StampMenu" },   { "script", "stamp_effect" }, { "particle", "ExplosionStat" },
        { "image", "IMG_II_ONE" },   { "image", "IMAGE_II_TWO" },  { "sound", "SND_STAMP" },
        { "text", "STATS_HEADER" },  { "script", "res_in" },       { "particle", "FireBig" },
        { "particle", "FireSmall" }, { "font", "FONT_MENU_TEXT" }, { "image", "IMG_RAW_ONE" },
        { "name", "VIKING_UNIT" },   { "script", "crater_hide" },  { "file", "res/xml/levels/map.xml" },
        { "image", "SignPicture" },
    };
    for (const auto& [kind, name] : expected)
        EXPECT_TRUE(Has(found, kind, name)) << kind << " " << name;
    // Equal sizes show that nothing beyond the list was found and that no name was reported twice.
    EXPECT_EQ(found.size(), std::size(expected));
}

TEST(CodeNameScanTest, LeavesOutCommentsIncludesPrefixesAndOtherWords)
{
    CodeNameScan scan;
    Found found = Scan(scan);
    // BUILDER and VIKING_UNIT are compared in the same condition of the source, yet only the
    // second counts as a name. Text ending in an underscore is only the start of a name, so it is
    // left out as well.
    for (const char* name : { "IMG_NOT_THIS.h", "IMG_NOT_THIS", "IMG_IN_A_COMMENT", "SND_IN_A_BLOCK_COMMENT",
                              "STATS_", "IMG_PREFIX_", "BUILDER", "lava", "Loaded %s", "crater", "res/fx/", ".spray" })
        for (const auto& [kind, seen] : found)
            EXPECT_NE(seen, name) << kind;
}

TEST(CodeNameScanTest, UsesNameTheirFirstPlaceAndSurviveTheListFile)
{
    CodeNameScan scan;
    Scan(scan);
    std::vector<CodeNameScan::Use> uses = scan.Uses();
    auto stamp = std::find_if(uses.begin(), uses.end(), [](const auto& use) { return use.name == "SND_STAMP"; });
    ASSERT_NE(stamp, uses.end());
    // The tenth line of the source text, counting the include as the first.
    EXPECT_EQ(stamp->where, "game/StampDlg.cpp:10");
    int malformed = -1;
    // The added line has a single word and cannot be a use. The count starts at -1, so a result of
    // 1 also shows that Parse set it.
    std::vector<CodeNameScan::Use> back = CodeNameScan::Parse(CodeNameScan::Format(uses) + "one-word\n", malformed);
    EXPECT_EQ(malformed, 1);
    // Fatal on a mismatch, because the next check reads index 3 of both lists.
    ASSERT_EQ(back.size(), uses.size());
    EXPECT_EQ(back[3].kind + back[3].name + back[3].where, uses[3].kind + uses[3].name + uses[3].where);
}

TEST(CodeNameScanTest, ExclusionsNeedAReasonAndTheUnusedOnesAreNamed)
{
    k3test::TempDir folder;
    // A line starting with # is a comment; any other holds a name and then the reason for leaving
    // it out.
    k3test::writeTextFile(folder.file("ignored.txt"), "# why each\nVIKING_UNIT a kind tag\nGONE_NAME stale\n");
    k3test::writeTextFile(folder.file("bare.txt"), "VIKING_UNIT\n");
    CodeNameScan scan;
    std::string problem;
    ASSERT_TRUE(scan.ReadExclusions(folder.file("ignored.txt"), problem)) << problem;
    Found found = Scan(scan);
    EXPECT_FALSE(Has(found, "name", "VIKING_UNIT"));
    // VIKING_UNIT was met in the source and so counts as used, while GONE_NAME appears nowhere and
    // is handed back as stale.
    EXPECT_EQ(scan.UnusedExclusions(), std::vector<std::string> { "GONE_NAME" });

    CodeNameScan bare;
    EXPECT_FALSE(bare.ReadExclusions(folder.file("bare.txt"), problem));
    EXPECT_EQ(problem, "line 1: 'VIKING_UNIT' gives no reason");
    // A file that is not there is refused too, not taken as an empty list.
    EXPECT_FALSE(bare.ReadExclusions(folder.file("missing.txt"), problem));
}

} // namespace
