// The options (boxes applied by OK only, sliders at once, the high-score
// and language buttons), the quit question, the pause menu with its
// questions, the message and the item card, through real input.

#include "framework/media/NPlayer.h"
#include "game/frontend/dialogs/ExitDlg.h"
#include "game/frontend/dialogs/GameMenuDlg.h"
#include "game/frontend/dialogs/ItemInfoDlg.h"
#include "game/frontend/dialogs/MsgDlg.h"
#include "game/frontend/dialogs/OptionsDlg.h"
#include "game/frontend/dialogs/YesNoDlg.h"
#include "tests/support/MenuRig.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/EventsManager.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NCheckbox.h"
#include "ui/dialogs/controls/NImage.h"
#include "ui/dialogs/controls/NSlider.h"
#include "ui/dialogs/controls/NText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tests open popups above the main menu, work them by control id and check the dialog on top
// together with the state outside it: the player's volumes and mute, the application's effects,
// cursor and shutdown flags, and the events sent on closing. SetUp puts the settings at known
// values first, because the player comes from a shared instance and not from the rig. A slider's
// effect can be read straight after the drag, a box's only once the options have been accepted.
class Popups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
        ASSERT_NE(rig.ShowMainMenu(), nullptr);
        // Half volume lets the tests tell a slider dragged to 0 from one that was never touched.
        player->SetSoundVolume(0.5f);
        player->SetMusicVolume(0.5f);
        player->SetMuted(false);
        rig.App()->SetEffects(true);
        rig.App()->SetCustomCursor(false);
    }
    // Runs after a failed test too, so a mute left by one test does not reach the next through the
    // shared player.
    void TearDown() override { player->SetMuted(false); }

    OptionsDlg* OpenOptions(bool fromGame)
    {
        rig.dialogs->OpenOptions(fromGame);
        rig.Tick();
        return dynamic_cast<OptionsDlg*>(rig.Top());
    }
    // Drags the slider's thumb to the bottom end of its track.
    void DragToBottom(const std::string& id)
    {
        auto* slider = rig.Find<Vela::NSlider>(id);
        // The thumb's position is relative to the slider, so the slider's own is added; 5 pixels
        // further in, the press lands on the thumb and not on its edge.
        const int x = slider->x + slider->ThumbX() + 5;
        const int y = slider->y + slider->ThumbY() + 5;
        rig.controls.input.Motion(x, y);
        rig.controls.input.Button(SDL_BUTTON_LEFT, true, x, y);
        // Goes 40 pixels past the lower edge, so the thumb is pushed against its end and the value
        // has to stop at the limit.
        rig.controls.input.Motion(x, slider->y + slider->height + 40);
        rig.controls.input.Button(SDL_BUTTON_LEFT, false, x, slider->y + slider->height + 40);
        rig.controls.input.Flush();
        rig.Tick();
    }
    // A missing, a hidden and a disabled button all count as not shown, so the tests do not depend
    // on which of these the dialog uses.
    bool Shown(const std::string& id)
    {
        auto* button = rig.Find<Vela::NButton>(id);
        return button && button->visible && !button->disabled;
    }

    k3test::MenuRig rig;
    Vela::NPlayer* player = Vela::NPlayer::Instance();
};

TEST_F(Popups, OptionsShowTheSettingsAndApplyTheBoxesOnOk)
{
    ASSERT_NE(OpenOptions(false), nullptr);
    EXPECT_FALSE(rig.Find<Vela::NCheckbox>("idMuteSoundBox")->checked);
    EXPECT_TRUE(rig.Find<Vela::NCheckbox>("idEffectsBox")->checked);
    EXPECT_FALSE(rig.Find<Vela::NCheckbox>("idCursorBox")->checked);
    // 0.5 is exact both as a float and as a double, so the volume survives the conversion
    // unchanged.
    EXPECT_DOUBLE_EQ(rig.Find<Vela::NSlider>("idSound")->value, 0.5);

    rig.Click("idMuteSoundBox");
    rig.Click("idEffectsBox");
    rig.Click("idCursorBox");
    EXPECT_FALSE(player->IsMuted()) << "boxes wait for OK";
    rig.Click("idOk");
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    EXPECT_TRUE(player->IsMuted());
    EXPECT_FALSE(rig.App()->IsEffectsOn());
    EXPECT_TRUE(rig.App()->IsCustomCursor());
    EXPECT_EQ(rig.links.cursorImagesApplied, 1) << "custom cursor pictures put on";
}

TEST_F(Popups, CancelKeepsTheSliderVolumesButNotTheBoxes)
{
    ASSERT_NE(OpenOptions(false), nullptr);
    rig.Click("idEffectsBox");
    DragToBottom("idSound");
    EXPECT_FLOAT_EQ(player->GetSoundVolume(), 0.0f) << "the bottom of the slider is silence, at once";
    rig.Click("idCancel");
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    EXPECT_TRUE(rig.App()->IsEffectsOn());
    EXPECT_FLOAT_EQ(player->GetSoundVolume(), 0.0f);
    // Dragging the sound slider must leave the music at the value SetUp gave it.
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.5f);
}

TEST_F(Popups, EscapeAndEnterApplyTheOptions)
{
    ASSERT_NE(OpenOptions(false), nullptr);
    rig.Click("idEffectsBox");
    // Escape counts as OK in this dialog and not as idCancel, which would leave the effects on.
    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    EXPECT_FALSE(rig.App()->IsEffectsOn());
}

TEST_F(Popups, TheHighScoreButtonWaitsForARelaxedScore)
{
    // A relaxed table without a score yet.
    rig.profiles->GetRecord().timed = false;
    // Entries are numbered through all groups, so a group starts at its number times kPerGroup:
    // with seven entries each, group 3 would be 21 to 27. The loop blanks the relaxed group alone.
    for (int i = 0; i < ScoreTable::kPerGroup; i++)
        rig.profiles->SetDefaultScore(ProfileRecord::kRelaxed * ScoreTable::kPerGroup + i, L"", 0, 0);
    ASSERT_NE(OpenOptions(false), nullptr);
    EXPECT_FALSE(Shown("idHighscores"));
    rig.Click("idCancel");

    // timed is still false, so the score goes into the relaxed group.
    rig.profiles->SubmitScore(L"ANNA", 500);
    ASSERT_NE(OpenOptions(false), nullptr);
    ASSERT_TRUE(Shown("idHighscores"));
    rig.Click("idHighscores");
    EXPECT_EQ(rig.dialogs->GetKindStack().size(), 3u) << "high scores over the options over the menu";
}

TEST_F(Popups, TheLanguageButtonShowsOnlyFromTheMainMenuWithSeveralLanguages)
{
    rig.App()->languageFiles = { L"string_eng.xml", L"string_rus.xml" };
    ASSERT_NE(OpenOptions(false), nullptr);
    EXPECT_TRUE(Shown("idLanguage"));
    rig.Click("idCancel");
    ASSERT_NE(OpenOptions(true), nullptr);
    EXPECT_FALSE(Shown("idLanguage")) << "opened from the pause menu";
    rig.Click("idCancel");

    // A single language leaves nothing to choose, so the button is gone even from the main menu.
    rig.App()->languageFiles = { L"string_eng.xml" };
    ASSERT_NE(OpenOptions(false), nullptr);
    EXPECT_FALSE(Shown("idLanguage"));
}

TEST_F(Popups, TheQuitQuestion)
{
    rig.dialogs->OpenExit();
    rig.Tick();
    ASSERT_NE(dynamic_cast<ExitDlg*>(rig.Top()), nullptr);
    rig.Click("idNoBtn");
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    EXPECT_FALSE(rig.App()->IsShutdown());

    rig.dialogs->OpenExit();
    rig.Tick();
    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.Top(), rig.mainMenu);

    rig.dialogs->OpenExit();
    rig.Tick();
    // The cast is to a reference, so services of another kind would throw here. The reference
    // follows the log as it grows during the click.
    const std::vector<uint32_t>& waits = dynamic_cast<k3test::MemoryClipboard&>(*rig.App()->services).waits;
    const size_t before = waits.size();
    rig.Click("idYesBtn");
    EXPECT_TRUE(rig.App()->IsShutdown());
    // The start is kept as an index, since the click may make the vector grow and so invalidate
    // iterators taken before it. Earlier waits are left out, and exactly one of 100 must follow.
    EXPECT_EQ(std::count(waits.begin() + static_cast<std::ptrdiff_t>(before), waits.end(), 100u), 1)
        << "the click sound's pause, taken through the application's services";
    rig.App()->shutdown = false;
}

TEST_F(Popups, ThePauseMenuAsksBeforeReplayingAndEscapeClosesIt)
{
    rig.dialogs->OpenGameMenu();
    rig.Tick();
    auto* menu = dynamic_cast<GameMenuDlg*>(rig.Top());
    ASSERT_NE(menu, nullptr);
    rig.Click("idReplayBtn");
    auto* question = dynamic_cast<YesNoDlg*>(rig.Top());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(rig.Find<Vela::NText>("idHeaderText")->text, Vela::GetStringById("SURE_TO_REPLAY"));
    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.Top(), question) << "a question needs an answer";
    rig.Click("idNoBtn");
    EXPECT_EQ(rig.Top(), menu) << "back to the pause menu, unchanged";
    // The refused replay must not have started a fade behind the menu.
    EXPECT_FALSE(rig.dialogs->IsFading());

    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.Top(), rig.mainMenu);
}

TEST_F(Popups, ThePauseMenuOpensTheOptionsFromTheGame)
{
    rig.dialogs->OpenGameMenu();
    rig.Tick();
    rig.Click("idSettingsBtn");
    auto* options = dynamic_cast<OptionsDlg*>(rig.Top());
    ASSERT_NE(options, nullptr);
    // The flag shows in the dialog: options opened from the game do not offer idLanguage.
    EXPECT_TRUE(options->IsOpenedFromGame());
}

// Records the ids of the events delivered.
class EventLog : public EventListener {
public:
    // The id is copied out, so the log holds no pointer to an event after the call.
    void OnEvent(Event* event) override { ids.push_back(event->GetId()); }
    std::vector<int> ids;
};

TEST_F(Popups, TheMessageAndTheItemCardClose)
{
    rig.dialogs->OpenMsg("ENTER_ANOTHER_NAME");
    rig.Tick();
    ASSERT_NE(dynamic_cast<MsgDlg*>(rig.Top()), nullptr);
    EXPECT_EQ(rig.Find<Vela::NText>("idHeaderText")->text, Vela::GetStringById("ENTER_ANOTHER_NAME"));
    rig.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rig.Top(), rig.mainMenu);

    auto* events = new EventsManager();
    EventLog log;
    events->AddListener(&log);
    // The card is given a bare pointer, so picture has to keep the image alive while the card is
    // open.
    auto picture = k3test::Sheet(64, 128, 2);
    // Cel 1 is asked for because a card that ignored the argument and stayed at 0 would then be
    // noticed.
    rig.dialogs->OpenItemInfo(picture.get(), 1, L"A new house");
    rig.Tick();
    ASSERT_NE(dynamic_cast<ItemInfoDlg*>(rig.Top()), nullptr);
    EXPECT_EQ(rig.Find<Vela::NText>("idTask")->text, L"A new house");
    EXPECT_EQ(rig.Find<Vela::NImage>("idImage")->image, picture.get());
    EXPECT_EQ(rig.Find<Vela::NImage>("idImage")->cel, 1);
    rig.Click("idContinueBtn");
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    // Delivers what the closing has posted; the log is read only after this. Comparing the whole
    // list also proves that the event came once.
    events->ProcessEvents();
    EXPECT_EQ(log.ids, std::vector<int> { ItemInfoDlg::kClosedEvent });
    // log is a local variable, so it has to be taken off the listeners before it goes out of
    // scope.
    events->RemoveListener(&log);
}

} // namespace
