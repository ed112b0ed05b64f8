// The player-name rules as the player types them, the first-name and
// rename dialogs, and the players list: new, rename, remove, the eight-player
// limit, through real keys and clicks on the game's layouts.

#include "game/frontend/dialogs/EnterFirstNameDlg.h"
#include "game/frontend/dialogs/EnterNameDlg.h"
#include "game/frontend/dialogs/FirstProfileAnswer.h"
#include "game/frontend/dialogs/MainMenuDlg.h"
#include "game/frontend/dialogs/NMainField.h"
#include "game/frontend/dialogs/MsgDlg.h"
#include "game/frontend/dialogs/ProfilesDlg.h"
#include "game/frontend/dialogs/YesNoDlg.h"
#include "game/frontend/profiles/PlayerList.h"
#include "tests/support/MenuRig.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NEdit.h"
#include "ui/dialogs/controls/NList.h"
#include "ui/dialogs/controls/NText.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The tests type and click in the name dialogs and the players list, then compare the controls
// with two other views of the same players: the current profile in rig.profiles and the files on
// disk. NameDialogs starts at the main menu and adds no player; Players builds on it and opens the
// list, whose buttons open name dialogs and questions above it. Control therefore runs from the
// list to a dialog, back to the list and, on OK, to the main menu. Dialogs opened through
// rig.dialogs get one tick before use.
std::vector<std::wstring> StoredPlayers()
{
    std::vector<std::wstring> names;
    PlayerList::Read(ProfileManager::DataFilePath(ProfileManager::kUsersFile), names);
    return names;
}

// Looks at the disk alone, whatever the manager or the list says, so a removal or rename that left
// the old file behind would show.
bool HasProfileFile(const std::wstring& name)
{
    return std::filesystem::exists(Vela::ConvertToString(ProfileManager::ProfilePath(name)));
}

// SetUp adds no player, so the first-player question can be tested from an empty list; tests that
// need players add their own.
class NameDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        ASSERT_NE(rig.ShowMainMenu(), nullptr);
    }
    // No receiver is passed, so an answer goes to nobody and the field can be tested alone. The
    // result is null if something other than a name dialog is on top.
    NameDlg* OpenNew()
    {
        rig.dialogs->OpenEnterFirstName("new", nullptr);
        rig.Tick();
        return dynamic_cast<NameDlg*>(rig.Top());
    }
    std::wstring Field() { return rig.Find<Vela::NEdit>("idEdit")->text; }
    // A count above the text's length does no harm: the default name is cleared with 10 presses,
    // one more than the field can hold.
    void Backspaces(int count)
    {
        for (int i = 0; i < count; i++)
            rig.Press(SDL_SCANCODE_BACKSPACE);
    }

    k3test::MenuRig rig;
};

TEST_F(NameDialogs, TypedNamesKeepToTheRules)
{
    struct Case {
        const char* typed;
        std::wstring field;
        const char* why;
    };
    // Together the cases fix three limits: nine characters, six wide letters, and seven characters
    // once five are wide. "WWWWWabc" has its five wide letters, takes A and B to reach seven and
    // refuses c, while "WWWWWa" ends at six with one place left.
    const Case cases[] = {
        { "anna", L"ANNA", "capitals as they are typed" },
        { "an na-b!", L"ANNAB!", "space and hyphen refused, '!' taken" },
        { "abcdefghijk", L"ABCDEFGHI", "nine characters fill the field" },
        { "WWWWWWW", L"WWWWWW", "six wide letters take no more" },
        { "WWWWWabc", L"WWWWWAB", "five wide letters and seven characters take no more" },
        { "WWWWWa", L"WWWWWA", "five wide letters and one more still take one" },
        { "жёлудь", L"ЖЁЛУДЬ", "Cyrillic in capitals" },
        { "ЖЖЖЖЖЖф", L"ЖЖЖЖЖЖ", "Cyrillic wide letters count" },
    };
    ASSERT_NE(OpenNew(), nullptr);
    EXPECT_EQ(Field(), L"") << "a new player starts blank";
    for (const Case& test : cases) {
        rig.Type(test.typed);
        EXPECT_EQ(Field(), test.field) << test.why;
        // The field's length is used, not the typed text's, because refused characters never got
        // in: "an na-b!" is eight key strokes but leaves six characters.
        Backspaces(static_cast<int>(Field().size()));
        // Fatal, because letters left over would use up the limits of the next case.
        ASSERT_EQ(Field(), L"");
    }
}

TEST_F(NameDialogs, TheFirstPlayerIsAskedWithADefaultNameAndCannotCancel)
{
    // OpenFor gets the profiles and no receiver, so adding IVAN after Enter is the work of what it
    // sets up itself.
    ASSERT_TRUE(FirstProfileAnswer::OpenFor(*rig.profiles));
    rig.Tick();
    auto* dialog = dynamic_cast<EnterFirstNameDlg*>(rig.Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Field(), Vela::GetStringById("DEFAULT_USER_NAME"));
    EXPECT_FALSE(rig.Find<Vela::NButton>("idCancelBtn")->visible);
    const Vela::NButton& ok = *rig.Find<Vela::NButton>("idOkBtn");
    // The button is centred when twice its left offset plus its width equals the dialog's width;
    // doubling avoids a division. A button at 150, 100 wide, in a dialog 401 wide gives 300 + 100
    // - 401 = -1, the odd pixel that the limit of 1 allows.
    EXPECT_LE(std::abs(2 * (ok.x - dialog->x) + ok.width - dialog->width), 1) << "OK alone stands in the middle";
    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.Top(), dialog) << "Escape does nothing";

    Backspaces(10);
    rig.Type("ivan");
    rig.Click("idEasyBox");
    rig.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    EXPECT_EQ(rig.profiles->GetCurrentName(), L"IVAN");
    EXPECT_EQ(StoredPlayers(), std::vector<std::wstring> { L"IVAN" });
    EXPECT_TRUE(rig.profiles->GetRecord().easy);
    EXPECT_TRUE(HasProfileFile(L"IVAN")) << "the mode is saved with the new player";
}

// Each name dialog, OK with the name left as it is: a message says why
// on top, and closing it finds the dialog with the name still there.
TEST_F(NameDialogs, ARefusedNameSaysWhyAndStaysInTheField)
{
    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    ASSERT_TRUE(rig.profiles->AddUser(L"BOB"));
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* typed;
        const char* messageKey;
    };
    const Case cases[] = {
        { "a new player, empty", [&] { rig.dialogs->OpenEnterFirstName("new", nullptr); }, "", "ENTER_SOME_NAME" },
        { "a new player, taken", [&] { rig.dialogs->OpenEnterFirstName("new", nullptr); }, "anna", "ENTER_ANOTHER_NAME" },
        { "a rename, taken", [&] { rig.dialogs->OpenEnterName("edit", L"", nullptr); }, "bob", "ENTER_ANOTHER_NAME" },
        { "a rename, empty", [&] { rig.dialogs->OpenEnterName("edit", L"", nullptr); }, "", "ENTER_SOME_NAME" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        rig.Tick();
        Vela::NDialog* dialog = rig.Top();
        ASSERT_NE(dynamic_cast<NameDlg*>(dialog), nullptr);
        if (*c.typed)
            rig.Type(c.typed);
        // Taken from the field and not from c.typed, since "anna" stands there as "ANNA".
        const std::wstring typed = Field();
        rig.Click("idOkBtn");
        ASSERT_NE(dynamic_cast<MsgDlg*>(rig.Top()), nullptr) << "no word on the refused name";
        EXPECT_EQ(rig.Find<Vela::NText>("idHeaderText")->text, Vela::GetStringById(c.messageKey));
        // The message and the name dialog both have an idOkBtn; this click goes to the message,
        // which is on top, and not to the dialog below.
        rig.Click("idOkBtn");
        ASSERT_EQ(rig.Top(), dialog);
        EXPECT_EQ(Field(), typed);
        // The case ends by cancelling, so the refused name must not reach the stored list, which
        // is compared after the loop.
        rig.Press(SDL_SCANCODE_ESCAPE);
    }
    EXPECT_EQ(StoredPlayers(), (std::vector<std::wstring> { L"ANNA", L"BOB" }));
}

// Adds the entered name as a player, as the players list does.
class AddingReceiver : public Vela::IDialogResult {
public:
    // In the initializer the outer name is the member and the inner one the parameter. The manager
    // is only referred to, so it has to outlive the receiver.
    explicit AddingReceiver(ProfileManager& profiles) : profiles(profiles) {}
    // The cast is to a reference, so an "ok" from a dialog that is not a NameDlg throws
    // std::bad_cast instead of passing unnoticed. Other answers leave added as it was.
    void OnDialogResult(Vela::NDialog* dialog, std::string, std::string answer) override
    {
        if (answer == "ok")
            added = profiles.AddUser(dynamic_cast<NameDlg&>(*dialog).GetName());
    }
    ProfileManager& profiles;
    // Holds AddUser's result; false can mean that no "ok" came or that the player could not be
    // added.
    bool added = false;
};

TEST_F(NameDialogs, AModeIsKeptForThePlayerThatWasMadeOnly)
{
    // ANNA has to be added before the list file is spoilt, as adding a player fails after that.
    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    // users.dat cannot be read: the new player cannot be added.
    k3test::writeUnreadable(k3test::dataPath("users.dat"));
    // Handed over as a bare pointer, so it must live until the dialog has given its answer.
    AddingReceiver receiver(*rig.profiles);
    rig.dialogs->OpenEnterFirstName("new", &receiver);
    rig.Tick();
    rig.Type("bob");
    rig.Click("idHardBox");
    rig.Click("idOkBtn");
    EXPECT_FALSE(receiver.added);
    EXPECT_EQ(rig.profiles->GetCurrentName(), L"ANNA");
    EXPECT_FALSE(rig.profiles->GetRecord().hard) << "ANNA's mode is not changed";
    // The file is still as writeUnreadable left it: the failed add has not put a new list in its
    // place.
    EXPECT_TRUE(k3test::isUntouchedUnreadable(k3test::dataPath("users.dat")));
}

// Field and Backspaces from NameDialogs serve the dialogs opened from the list as well.
class Players : public NameDialogs {
protected:
    ProfilesDlg* OpenPlayers()
    {
        rig.dialogs->OpenProfiles();
        rig.Tick();
        return dynamic_cast<ProfilesDlg*>(rig.Top());
    }
    Vela::NList& List() { return *rig.Find<Vela::NList>("idList"); }
    // A click on the line of the list.
    void ClickLine(int line)
    {
        Vela::NList& list = List();
        const int lineHeight = list.itemHeight > 0 ? list.itemHeight : 20;
        rig.ClickAt(list.x + list.width / 2, list.y + list.verticalMargin + line * lineHeight + lineHeight / 2);
    }
};

// Every character has a glyph of its own in the font that writes it: none
// is drawn as the replacement box.
::testing::AssertionResult WrittenWhole(Vela::VelaFont* font, const std::wstring& text)
{
    // A missing font is a failed check and not a crash, and the test goes on to the next place
    // where the name is written. An empty text passes.
    if (!font)
        return ::testing::AssertionFailure() << "no font";
    for (wchar_t c : text)
        if (!font->HasCharacter(c)) {
            char code[16];
            // A letter the font lacks may not be readable in the test's output either, so its code
            // is given, padded to four digits as in U+00B5. The buffer has room for eight digits.
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            return ::testing::AssertionFailure() << code << " shows as a box";
        }
    return ::testing::AssertionSuccess();
}

// Names in Latin-1 and Cyrillic letters, typed as new players, show as
// themselves in the name field, in the players list and on the main menu's
// greeting; a letter the game has no glyph for is refused as it is typed
// (a Greek letter, and the micro sign, whose capital is Greek).
TEST_F(Players, NamesInLatinAndCyrillicLettersShowWholeWhereverTheyAreWritten)
{
    struct Case {
        const char* typed;
        std::wstring name;
    };
    // In the last case ÿ becomes U+0178, a capital outside Latin-1, and ß stays as it is. The
    // escaped bytes add the two letters that are refused, so four of the six typed letters remain.
    const Case cases[] = {
        { "АННА", L"АННА" },
        { "Jürgen", L"JÜRGEN" },
        { "Ёжик", L"ЁЖИК" },
        { "söÿß\xCE\xA9\xC2\xB5", L"SÖ\u0178ß" },
    };
    auto* menu = dynamic_cast<MainMenuDlg*>(rig.mainMenu);
    ASSERT_NE(menu, nullptr);
    for (const Case& test : cases) {
        // The players pile up over the rounds; four cases keep the list below eight, so idNewBtn
        // stays in reach.
        ASSERT_NE(OpenPlayers(), nullptr);
        rig.Click("idNewBtn");
        ASSERT_NE(dynamic_cast<EnterFirstNameDlg*>(rig.Top()), nullptr);
        rig.Type(test.typed);
        auto* field = rig.Find<Vela::NEdit>("idEdit");
        EXPECT_EQ(field->DisplayText(), test.name);
        EXPECT_TRUE(WrittenWhole(field->font, field->DisplayText())) << test.typed << " in the field";
        rig.Press(SDL_SCANCODE_RETURN);

        ASSERT_NE(dynamic_cast<ProfilesDlg*>(rig.Top()), nullptr);
        // Nobody clicked the line: the list has to select the new player by itself.
        EXPECT_EQ(List().GetSelectedLine(), test.name);
        EXPECT_TRUE(WrittenWhole(List().font, List().GetSelectedLine())) << test.typed << " in the list";
        rig.Click("idOkBtn");

        ASSERT_EQ(rig.Top(), rig.mainMenu);
        const Vela::RibbonTip& greeting = menu->GetField()->GetGreetingRibbon();
        // The name is searched for, since the greeting has other words around it, as in "Welcome,
        // BOB!".
        EXPECT_NE(greeting.GetText().find(test.name), std::wstring::npos);
        EXPECT_TRUE(WrittenWhole(greeting.font, greeting.GetText())) << test.typed << " on the greeting";
    }
}

TEST_F(Players, TheListShowsThePlayersWithTheCurrentOneSelected)
{
    for (const wchar_t* name : { L"ANNA", L"BOB", L"ЖЕНЯ" })
        ASSERT_TRUE(rig.profiles->AddUser(name));
    // BOB is the middle line, so a list that just selected its first or last line would fail here.
    rig.profiles->SetCurrentProfile(L"BOB");
    ASSERT_NE(OpenPlayers(), nullptr);
    EXPECT_EQ(List().lines, (std::vector<std::wstring> { L"ANNA", L"BOB", L"ЖЕНЯ" }));
    EXPECT_EQ(List().GetSelectedLine(), L"BOB");

    ClickLine(2);
    EXPECT_EQ(List().GetSelectedLine(), L"ЖЕНЯ");
    rig.Click("idOkBtn");
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    EXPECT_EQ(rig.profiles->GetCurrentName(), L"ЖЕНЯ");
    EXPECT_EQ(rig.profileHost.userNameSetting, L"ЖЕНЯ");
}

TEST_F(Players, ANewPlayerJoinsTheListUntilEight)
{
    // P0 to P5 leave room for just two more, so the loop also proves that the button is still
    // there for the eighth player.
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(rig.profiles->AddUser(L"P" + std::to_wstring(i)));
    ProfilesDlg* players = OpenPlayers();
    ASSERT_NE(players, nullptr);
    for (const char* typed : { "seven", "eight" }) {
        rig.Click("idNewBtn");
        ASSERT_NE(dynamic_cast<EnterFirstNameDlg*>(rig.Top()), nullptr);
        rig.Type(typed);
        rig.Click("idOkBtn");
        ASSERT_EQ(rig.Top(), players);
    }
    EXPECT_EQ(List().GetLineCount(), 8);
    EXPECT_EQ(List().GetSelectedLine(), L"EIGHT");
    EXPECT_EQ(rig.profiles->GetCurrentName(), L"EIGHT");
    EXPECT_FALSE(rig.Find<Vela::NButton>("idNewBtn")->visible) << "eight players: no new one";

    // Removes the selected line, which is EIGHT, the player added last.
    rig.Click("idRemoveBtn");
    ASSERT_NE(dynamic_cast<YesNoDlg*>(rig.Top()), nullptr);
    rig.Click("idYesBtn");
    ASSERT_EQ(rig.Top(), players);
    EXPECT_EQ(List().GetLineCount(), 7);
    EXPECT_TRUE(rig.Find<Vela::NButton>("idNewBtn")->visible);
    EXPECT_EQ(StoredPlayers().size(), 7u);
    EXPECT_FALSE(HasProfileFile(L"EIGHT"));
    // Starts with a marker text, so a read that wrote nothing cannot pass for the empty setting
    // expected below.
    std::wstring userName = L"(unset)";
    EXPECT_TRUE(rig.App()->GetSettingString(L"UserName", userName));
    EXPECT_EQ(userName, L"");
}

TEST_F(Players, RenamingMovesTheProfileAndTheSameNameChangesNothing)
{
    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    // Makes sure ANNA has a file before the rename; without one, its absence afterwards would
    // prove nothing.
    ASSERT_TRUE(rig.profiles->SaveProfile());
    ProfilesDlg* players = OpenPlayers();
    ASSERT_NE(players, nullptr);

    rig.Click("idEditBtn");
    ASSERT_NE(dynamic_cast<EnterNameDlg*>(rig.Top()), nullptr);
    EXPECT_EQ(Field(), L"ANNA");
    // ANNA is in the list already, yet the player's own name must not be refused as taken.
    rig.Click("idOkBtn");
    EXPECT_EQ(rig.Top(), players) << "the same name closes the dialog";
    EXPECT_EQ(StoredPlayers(), std::vector<std::wstring> { L"ANNA" });

    rig.Click("idEditBtn");
    // The field opens with ANNA, so four presses empty it.
    Backspaces(4);
    rig.Type("hanna");
    rig.Press(SDL_SCANCODE_RETURN);
    ASSERT_EQ(rig.Top(), players);
    EXPECT_EQ(List().lines, std::vector<std::wstring> { L"HANNA" });
    EXPECT_EQ(StoredPlayers(), std::vector<std::wstring> { L"HANNA" });
    EXPECT_TRUE(HasProfileFile(L"HANNA"));
    EXPECT_FALSE(HasProfileFile(L"ANNA"));
    EXPECT_EQ(rig.profiles->GetCurrentName(), L"HANNA");
    EXPECT_EQ(rig.dialogs->GetEditedName(), L"HANNA");
}

TEST_F(Players, RemovingTheLastPlayerAsksForANewOne)
{
    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    ProfilesDlg* players = OpenPlayers();
    ASSERT_NE(players, nullptr);
    rig.Click("idRemoveBtn");
    // Yes leads straight from the question to the name dialog, with the list waiting below for its
    // answer.
    rig.Click("idYesBtn");
    auto* first = dynamic_cast<EnterFirstNameDlg*>(rig.Top());
    ASSERT_NE(first, nullptr);
    // The request tells this dialog from the one behind idNewBtn, which is of the same class but
    // can be cancelled.
    EXPECT_EQ(first->GetRequest(), "need_one_profile");
    EXPECT_FALSE(rig.Find<Vela::NButton>("idCancelBtn")->visible);
    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.Top(), first) << "no cancel: the game needs a player";

    rig.Click("idOkBtn"); // the default name
    ASSERT_EQ(rig.Top(), players);
    const std::wstring fallback = Vela::GetStringById("DEFAULT_USER_NAME");
    EXPECT_EQ(List().lines, std::vector<std::wstring> { fallback });
    EXPECT_EQ(rig.profiles->GetCurrentName(), fallback);
}

// The main menu shows behind the list: its ribbons name the current player
// and that player's mode after every change the list makes.
TEST_F(Players, TheMenuBehindFollowsThePlayerTheListMakesCurrent)
{
    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    auto* menu = dynamic_cast<MainMenuDlg*>(rig.mainMenu);
    // The && stops at a null menu before GetField is called on it.
    ASSERT_TRUE(menu && menu->GetField());
    // Held through all steps, so the menu has to keep the same field object while the dialogs
    // above it come and go.
    const NMainField& field = *menu->GetField();
    ProfilesDlg* players = OpenPlayers();
    ASSERT_NE(players, nullptr);
    struct Step {
        const char* what;
        std::function<void()> act;
        const wchar_t* greeting;
        const wchar_t* mode;
    };
    // The steps build on each other and keep their order: CARL is the player made as BOB, so three
    // backspaces clear the name and the mode stays Hard after the rename.
    const Step steps[] = {
        { "a new player in the hard mode",
          [&] {
              rig.Click("idNewBtn");
              rig.Type("bob");
              rig.Click("idHardBox");
              rig.Click("idOkBtn");
          },
          L"Welcome, BOB!", L"Hard" },
        { "renamed",
          [&] {
              rig.Click("idEditBtn");
              Backspaces(3);
              rig.Type("carl");
              rig.Click("idOkBtn");
          },
          L"Welcome, CARL!", L"Hard" },
        { "removed",
          [&] {
              // ANNA is still in the list, so no new player is asked for and the list is on top
              // again.
              rig.Click("idRemoveBtn");
              rig.Click("idYesBtn");
          },
          L"Welcome!", L"" }, // nobody is current until one is chosen
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_EQ(rig.Top(), players);
        // The ribbons get one tick after the click before they are read.
        rig.Tick();
        EXPECT_EQ(field.GetGreetingRibbon().GetText(), step.greeting);
        EXPECT_EQ(field.GetModeRibbon().GetText(), step.mode);
    }
}

TEST_F(Players, AnUnreadablePlayerListIsReportedAndKept)
{
    k3test::writeUnreadable(k3test::dataPath("users.dat"));
    ASSERT_NE(OpenPlayers(), nullptr);
    EXPECT_EQ(List().GetLineCount(), 0);
    // The whole list of boxes is compared, so a second report of the same failure would also be
    // caught.
    EXPECT_EQ(*rig.boxes, std::vector<std::string> { "Message: Could not read contents of users.dat" });
    // OK with no line to choose has to close the list without writing an empty one over the file.
    rig.Click("idOkBtn");
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    EXPECT_TRUE(k3test::isUntouchedUnreadable(k3test::dataPath("users.dat")));
}

} // namespace
