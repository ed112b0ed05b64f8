// The level loading screen: the level and its groups read while it is
// built, its title, introduction and tasks, the 3.5 s bar, and the click,
// Enter or Escape that starts the level once the bar is full, once.

#include "framework/properties/VelaPropertiesParser.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/StringUtils.h"
#include "game/frontend/flow/LoadLevelDlg.h"
#include "game/frontend/flow/MapDlg.h"
#include "tests/game/frontend/flow/FlowRig.h"
#include "ui/dialogs/controls/NProgressBar.h"
#include "ui/dialogs/controls/NText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using k3test::FlowRig;

class LoadLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        rig.AddPlayer();
    }
    LoadLevelDlg* Open(int level)
    {
        rig.dialogs->OpenLoadLevel(level);
        // The screen shows once the screen is black; its clock starts there.
        for (int i = 0; i < 40 && !rig.Current<LoadLevelDlg>(); i++)
            rig.Tick();
        return rig.Current<LoadLevelDlg>();
    }
    std::wstring Text(LoadLevelDlg& dialog, const char* id)
    {
        auto* text = FlowRig::FindIn<Vela::NText>(dialog, id);
        return text ? text->text : L"(none)";
    }

    FlowRig rig;
};

TEST_F(LoadLevel, ReadsTheLevelAndItsGroupsAndShowsItsTasks)
{
    EXPECT_EQ(Vela::GetImageById("IMG_BG_LEVEL01", false), nullptr) << "the level's backdrop group is not loaded yet";
    LoadLevelDlg* dialog = Open(1);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsLevelLoaded());
    EXPECT_EQ(rig.links.level->levelIndex, 1);
    EXPECT_EQ(rig.links.level->FileName(), "level01.xml");
    EXPECT_NE(Vela::GetImageById("IMG_BG_LEVEL01", false), nullptr) << "its res_section was loaded";
    EXPECT_NE(Vela::GetImageById("IMAGE_LOADLEVEL_BG", false), nullptr);
    EXPECT_EQ(Text(*dialog, "idLevel"), L"Episode 1, level 1");
    EXPECT_EQ(Text(*dialog, "idPretext"), Vela::GetStringById("LEVEL1_PRETEXT")) << "the level's own pretext";
    EXPECT_EQ(Text(*dialog, "idTasks"), rig.links.level->FormatTasksText());
    EXPECT_FALSE(Text(*dialog, "idTasks").empty());

    // Its pictures go with it; the level's stay for the level.
    rig.dialogs->OpenMap(false);
    rig.Fade();
    EXPECT_EQ(Vela::GetImageById("IMAGE_LOADLEVEL_BG", false), nullptr);
    EXPECT_NE(Vela::GetImageById("IMG_BG_LEVEL01", false), nullptr);
}

// The introductions carry their own line breaks; a broken line wider than
// the box wraps again and leaves a stray short line behind it. Measured in
// the real face, so the rig draws through the software device.
TEST(LoadLevelText, EveryBrokenIntroductionLineFitsItsBoxInBothLanguages)
{
    FlowRig rig;
    ASSERT_TRUE(rig.Start({}, k3test::kRendererDirect3D9));
    rig.AddPlayer();
    rig.dialogs->OpenLoadLevel(1);
    for (int i = 0; i < 40 && !rig.Current<LoadLevelDlg>(); i++)
        rig.Tick();
    ASSERT_NE(rig.Current<LoadLevelDlg>(), nullptr);
    auto* pretext = FlowRig::FindIn<Vela::NText>(*rig.Current<LoadLevelDlg>(), "idPretext");
    ASSERT_TRUE(pretext && pretext->font);
    for (const char* table : { "string_eng.xml", "string_rus.xml" }) {
        Vela::VelaProperties strings;
        Vela::VelaPropertiesParser parser(&strings);
        ASSERT_TRUE(parser.ParsePropertiesFile(Vela::ConvertToWString(std::string(K3_SOURCE_DIR "/res/xml/") + table)));
        int broken = 0;
        for (int level = 1; level <= 43; level++) {
            const std::wstring text = strings.GetString(L"LEVEL" + std::to_wstring(level) + L"_PRETEXT", L"");
            if (text.find(L"\\n") == std::wstring::npos)
                continue; // one paragraph: the box wraps it evenly
            broken++;
            for (size_t start = 0, end = 0; start <= text.size(); start = end + 2) {
                end = std::min(text.find(L"\\n", start), text.size());
                const std::wstring line = text.substr(start, end - start);
                EXPECT_LE(pretext->font->StringWidth(line), pretext->width)
                    << table << ", level " << level << ": " << Vela::ConvertToString(line);
            }
        }
        EXPECT_GT(broken, 0) << table;
    }
}

TEST_F(LoadLevel, TitlesNameTheEpisodeAndThePlaceOrTheBonusLevel)
{
    const std::pair<int, const wchar_t*> cases[] = {
        { 1, L"Episode 1, level 1" },  { 10, L"Episode 1, level 10" }, { 11, L"Episode 2, level 1" },
        { 40, L"Episode 4, level 10" }, { 41, L"Bonus level 1" },       { 43, L"Bonus level 3" },
    };
    for (const auto& [level, title] : cases)
        EXPECT_EQ(LoadLevelDlg::TitleText(level), title) << level;

    // A string table's format never reaches a printf-style formatter: only
    // two numbers are put in, anything else stays as written.
    rig.media->strings.SetString(L"LOADING_LEVEL_NUMBER", L"%s%n %d-%i-%d %x 100%%");
    EXPECT_EQ(LoadLevelDlg::TitleText(12), L"%s%n 2-2-%d %x 100%");
}

TEST_F(LoadLevel, TheBarFillsInThreeAndAHalfSecondsThenAClickStartsTheLevelOnce)
{
    LoadLevelDlg* dialog = Open(2);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(*dialog, "idPretext"), Vela::GetStringById("LOADING_PRETEXT")) << "no pretext: the layout's text";
    auto* bar = FlowRig::FindIn<Vela::NProgressBar>(*dialog, "idProgressBar");
    ASSERT_NE(bar, nullptr);
    rig.Tick(300);
    EXPECT_NEAR(bar->progress, 3000.0f / 3500.0f, 0.02f);
    rig.ClickAt(512, 300);
    rig.Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(dialog->IsReady());
    EXPECT_FALSE(rig.dialogs->IsFading()) << "input before the bar is full is ignored";

    rig.Tick(50);
    ASSERT_TRUE(dialog->IsReady());
    EXPECT_FLOAT_EQ(bar->progress, 1.0f);
    EXPECT_EQ(bar->caption->text, L"Click to continue");
    rig.ClickAt(512, 300);
    rig.ClickAt(512, 300);
    rig.Fade();
    EXPECT_EQ(rig.host->startedLevels, std::vector<int> { 2 });
    EXPECT_EQ(rig.Shown(), ScreenKind::GameScreen);
}

TEST_F(LoadLevel, EnterOrEscapeStartsTheLevelOnceTheBarIsFull)
{
    for (SDL_Scancode key : { SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE }) {
        rig.host->startedLevels.clear();
        LoadLevelDlg* dialog = Open(3);
        ASSERT_NE(dialog, nullptr);
        rig.Tick(352);
        ASSERT_TRUE(dialog->IsReady());
        rig.Press(key);
        rig.Press(key);
        rig.Fade();
        EXPECT_EQ(rig.host->startedLevels, std::vector<int> { 3 }) << key;
    }
}

// The map has a point for every level of the campaign; one whose file is
// not there (yet) leads back to the map instead of into a level.
class LoadMissingLevel : public LoadLevel {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start([](const std::filesystem::path& res) {
            std::filesystem::remove(res / "xml/levels/level07.xml");
        }));
        rig.AddPlayer();
    }
};

TEST_F(LoadMissingLevel, ALevelThatCannotBeReadLeadsBackToTheMap)
{
    LoadLevelDlg* dialog = Open(7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsLevelLoaded());
    EXPECT_EQ(FlowRig::FindIn<Vela::NText>(*dialog, "idLevel")->text, L"Episode 1, level 7");
    rig.Tick(352);
    rig.ClickAt(512, 300);
    rig.Fade();
    EXPECT_TRUE(rig.host->startedLevels.empty());
    EXPECT_NE(rig.Current<MapDlg>(), nullptr);
}

} // namespace
