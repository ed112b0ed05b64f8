// The valleys screen on the game's own layouts and valley, driven by real
// input: which button shows, where Next and Back lead (comics after an
// episode's last level, else the map), a click that ends the reveal, and
// the valley tutorial popup with the flag that holds the valley.

#include "game/board/valley/NValleyField.h"
#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/MsgDlg.h"
#include "game/frontend/flow/NRibbonsField.h"
#include "game/frontend/flow/ValleyDialogMakers.h"
#include "game/frontend/flow/ValleyTutorialDlg.h"
#include "game/frontend/flow/ValleysDlg.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "toolkit/events/EventsManager.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "tests/support/MenuRig.h"
#include "ui/dialogs/controls/NButton.h"

#include <gtest/gtest.h>

namespace {

// The screens the valleys lead to are other parts of the game: stand-ins
// that remember how they were asked for.
struct Destinations {
    std::vector<std::string> opened;
};

class ValleysScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        new EventsManager();
        new Resources();
        SetItemWorld(&world);
        ASSERT_TRUE(rig.Start());
        RegisterValleyDialogMakers();
        RegisterItemMakers();
        ManagerMakerTable::Clear();
        DialogMakerTable::Register(DialogId::Map, [this](const DialogArgs& a) {
            destinations.opened.push_back("map");
            return new MsgDlg(MenuApplication(a.application), "OK");
        });
        DialogMakerTable::Register(DialogId::Comics, [this](const DialogArgs& a) {
            destinations.opened.push_back("comics " + a.name);
            return new MsgDlg(MenuApplication(a.application), "OK");
        });
        AddValleyContent();
        ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
        rig.profiles->LoadAchievements();
    }

    void TearDown() override
    {
        // The screens and their valley go before the world they live in.
        rig.Manager().RemoveAllWidgets();
        rig.App()->ProcessDeleteQueue();
        SetItemWorld(nullptr);
        Resources::ReleaseInstance();
        testing::DropEventsManager();
    }

    // The pictures the valley's layouts and scene cannot do without, sized
    // and without pixels, and the fonts of its tips and ribbons.
    void AddValleyContent()
    {
        const std::pair<const wchar_t*, std::pair<int, int>> sized[] = {
            {L"IMAGE_VALLEY_UNDER_TOP", {1024, 54}}, {L"IMAGE_VALLEY_UNDER_BOTTOM", {1024, 60}},
            {L"IMG_BG_VALLEY", {1024, 768}},         {L"IMG_SH_FOG", {64, 64}},
            {L"IMG_SH_ACID_ZONE", {64, 64}},         {L"IMG_SH_RAINDROP", {8, 8}},
            {L"IMG_SH_SNOWFLAKE", {8, 8}},           {L"IMG_SH_SAND", {8, 8}},
            {L"IMG_SH_CLOUD", {64, 64}},             {L"IMG_SH_VOLCANO", {64, 64}},
        };
        for (const auto& [id, size] : sized) {
            images.push_back(k3test::Sheet(size.first, size.second, 1));
            rig.content->resources.AddImage(id, images.back().get());
        }
        rig.content->resources.AddFont(L"FONT_INGAME_TASK_10", rig.controls.font.Get());
    }

    // Levels 1 to won won as experts; the map last saw `seen` of them.
    void SetProgress(int won, int seen, bool tutorialShown = true)
    {
        ModeProgress& mode = rig.profiles->GetRecord().CurrentMode();
        for (int level = 1; level <= won; level++)
            mode.levels[level].state = 2;
        mode.openedAtLastVisit = seen;
        mode.expertAtLastVisit = {std::min(seen, 10), std::clamp(seen - 10, 0, 10), 0, 0};
        mode.valleyTutorialShown = tutorialShown;
    }

    ValleysDlg* OpenValleys(bool expert, int value)
    {
        rig.dialogs->OpenValleys(expert, value);
        rig.Tick(2 * DialogManager::kFadeMs / 10 + 2);
        return dynamic_cast<ValleysDlg*>(rig.dialogs->GetCurrentScreen());
    }
    void Leave() { rig.Tick(2 * DialogManager::kFadeMs / 10 + 2); }
    bool Shown(const std::string& id)
    {
        auto* button = k3test::MenuRig::FindIn<Vela::NButton>(*rig.dialogs->GetCurrentScreen(), id);
        return button && button->visible;
    }

    LevelBoardWorld world;
    k3test::MenuRig rig;
    Destinations destinations;
    std::vector<std::unique_ptr<Vela::VelaImage>> images;
};

TEST_F(ValleysScreen, FromTheMapOnlyBackShowsAndEnterGoesBack)
{
    SetProgress(3, 3);
    ValleysDlg* valleys = OpenValleys(false, 0);
    ASSERT_NE(valleys, nullptr);
    ASSERT_NE(valleys->GetValleyField(), nullptr);
    EXPECT_FALSE(valleys->GetValleyField()->IsInteractive());
    EXPECT_TRUE(Shown("idBack"));
    EXPECT_FALSE(Shown("idNext"));

    rig.Press(SDL_SCANCODE_RETURN);
    Leave();
    EXPECT_EQ(destinations.opened, std::vector<std::string>{"map"});
}

TEST_F(ValleysScreen, BackButtonLeadsToTheMap)
{
    SetProgress(3, 3);
    ASSERT_NE(OpenValleys(false, 0), nullptr);
    rig.Click("idBack");
    Leave();
    EXPECT_EQ(destinations.opened, std::vector<std::string>{"map"});
}

// After a level result: Next goes to the episode's closing comics when the
// episode's last level was just completed for the first time, else to the map.
TEST_F(ValleysScreen, NextAfterALevelLeadsToComicsOrTheMap)
{
    struct Case {
        int level;
        int won;
        int seen;
        std::string destination;
        bool comicsRecorded;
    };
    const Case cases[] = {
        {20, 20, 19, "comics after_episode_comics_2", true},
        {20, 20, 20, "map", false}, // replayed: no new level opened
        {15, 15, 14, "map", false},
    };
    for (const Case& c : cases) {
        destinations.opened.clear();
        rig.profiles->GetRecord().CurrentMode().episodeComicsShown = {};
        SetProgress(c.won, c.seen);
        rig.profiles->BeginLevelResult(c.level);
        ValleysDlg* valleys = OpenValleys(true, 1);
        ASSERT_NE(valleys, nullptr) << c.level;
        EXPECT_FALSE(Shown("idBack"));
        // The reveal hides Next; a click on the valley ends it and shows it.
        rig.Tick(5);
        EXPECT_FALSE(Shown("idNext")) << c.level;
        rig.ClickAt(500, 400);
        ASSERT_TRUE(Shown("idNext")) << c.level;

        rig.Click("idNext");
        Leave();
        EXPECT_EQ(destinations.opened, std::vector<std::string>{c.destination}) << c.level;
        EXPECT_EQ(rig.profiles->IsEpisodeComicsShown(2), c.comicsRecorded) << c.level;
    }
}

TEST_F(ValleysScreen, TheValleyTutorialHoldsTheValleyUntilClosed)
{
    for (const char* way : {"button", "escape", "enter"}) {
        SetProgress(3, 3, false);
        ValleysDlg* valleys = OpenValleys(false, 0);
        ASSERT_NE(valleys, nullptr);
        rig.Tick(5);
        ASSERT_NE(dynamic_cast<ValleyTutorialDlg*>(rig.Top()), nullptr) << way;
        EXPECT_TRUE(rig.dialogs->IsValleyTutorialShown());
        EXPECT_TRUE(rig.profiles->IsValleyTutorialShown()) << "recorded once opened";
        // The valley waits: no worker is sent while the popup is open.
        const auto tasks = valleys->GetValleyField()->GetWorkerTasks().size();
        rig.Tick(150);
        EXPECT_EQ(valleys->GetValleyField()->GetWorkerTasks().size(), tasks) << way;

        if (std::string(way) == "button")
            rig.Click("idContinueBtn");
        else
            rig.Press(std::string(way) == "escape" ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_RETURN);
        EXPECT_FALSE(rig.dialogs->IsValleyTutorialShown()) << way;
        EXPECT_EQ(rig.Top(), valleys) << way;
        rig.Tick(150);
        EXPECT_LT(valleys->GetValleyField()->GetWorkerTasks().size(), tasks) << "the workers go on: " << way;

        rig.Click("idBack");
        Leave();
    }
}

} // namespace
