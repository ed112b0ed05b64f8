// Each player file damaged before the game starts, through the game's own
// application, dialog manager and content: the file is kept aside, the
// player is told once, and every player, score and name is still there.

#include "framework/resources/ResourceAccess.h"
#include "game/frontend/dialogs/MsgDlg.h"
#include "game/frontend/dialogs/ProfilesDlg.h"
#include "game/frontend/profiles/PlayerList.h"
#include "tests/support/RunningGame.h"
#include "tests/support/ProfileRig.h"
#include "ui/dialogs/controls/NText.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using k3test::dataPath;
using k3test::hexBytes;
using k3test::readBytes;
using k3test::RunningGame;
using k3test::writeBytes;

// Three players with progress, ANNA current (the rig's settings name her);
// all three are above the built-in high scores.
struct Player {
    const wchar_t* name;
    int32_t score;
};
constexpr Player kPlayers[] = { { L"ANNA", 255555 }, { L"BOB", 222000 }, { L"CARL", 200300 } };

// The files come from the game's own saving code, so the damage is done to what a real run would
// leave. A failed ASSERT here leaves only this helper, and the calling test goes on.
void writePlayers()
{
    k3test::RecordingHost host;
    ProfileManager manager(host);
    for (const Player& player : kPlayers) {
        ASSERT_TRUE(manager.AddUser(player.name));
        // AddUser has just made this player the current one, so the level result goes to that
        // player and not to the one before.
        manager.BeginLevelResult(1) = LevelProgress{ LevelProgress::kWon, player.score, 0, 0, 0, 0, 0 };
        ASSERT_TRUE(manager.CommitLevelResult());
    }
}

// Both names as WriteString stores them, less the last cut bytes. ANNA to ANNABEL takes 6 + 9 = 15
// bytes; with a cut of 2, 13 remain: the second count still says 7, but only "ANNAB" follows. The
// cut must not exceed the record's size, or the end would lie before the start.
std::vector<uint8_t> renameRecord(const std::wstring& from, const std::wstring& to, size_t cut)
{
    Vela::Buffer buffer;
    buffer.WriteString(from);
    buffer.WriteString(to);
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetDataSize() - cut);
}

std::vector<uint8_t> textBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Every tag is closed, so depth is tested and not broken syntax: a depth of 2 gives
// "<a><a></a></a>". Each level takes seven bytes, so 100,000 levels make a file of 700,000 bytes.
std::vector<uint8_t> nestedXml(int depth)
{
    std::string text;
    for (int i = 0; i < depth; i++)
        text += "<a>";
    for (int i = 0; i < depth; i++)
        text += "</a>";
    return textBytes(text);
}

// The texts are held as bare pointers, so they must be literals or constants that outlive the test
// run.
struct Case {
    const char* id;             // the case's name in the test list
    const char* name;
    const char* file;           // in the data folder
    std::vector<uint8_t> bytes; // written over it before the start ("a folder": made a folder)
    const char* told;           // the message popup's text key; null: the "Message" box
    bool askedFromTheList;      // the settings lost the current player
};

// GoogleTest finds this by its name and namespace and uses it to print the parameter; without it a
// failure would show the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.file << ", " << c.name;
}

// Picks the message boxes out of the recorded service calls. Searching backwards from position 0
// matches "box " at the start of a call only. The cast is to a reference, so services of another
// type throw instead of giving an empty list.
std::vector<std::string> messageBoxes(RunningGame& game)
{
    std::vector<std::string> boxes;
    for (const std::string& call : dynamic_cast<k3test::RecordingServices&>(*game.app->services).calls)
        if (call.rfind("box ", 0) == 0)
            boxes.push_back(call);
    return boxes;
}

// A case is told either by the "Message" box or by a popup. Each branch also checks that the other
// way stayed silent, so being told twice by different means fails too.
void checkTold(RunningGame& game, const Case& c)
{
    const std::vector<ScreenKind>& kinds = game.Dialogs().GetKindStack();
    const auto popups = std::count(kinds.begin(), kinds.end(), ScreenKind::ModalPopup);
    if (!c.told) {
        EXPECT_EQ(popups, 0);
        const std::vector<std::string> boxes = messageBoxes(game);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(std::string(c.file) + ".damaged"), std::string::npos) << boxes[0];
        return;
    }
    EXPECT_TRUE(messageBoxes(game).empty());
    EXPECT_EQ(popups, 1);
    Vela::NDialog* message = game.Dialog(MsgDlg::kLayout);
    ASSERT_NE(message, nullptr);
    auto* text = counted::PtrDynamicCast<Vela::NText>(message->FindControl("idHeaderText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, Vela::GetStringById(c.told));
    // If the lookup gave an empty text, the comparison above could hold between two empty strings,
    // and the player would have been told nothing.
    EXPECT_FALSE(Vela::GetStringById(c.told).empty());
}

void checkNothingLost(RunningGame& game, const Case& c)
{
    ProfileManager& profiles = *game.app->GetProfileManager();
    std::vector<std::wstring> listed;
    PlayerList::Read(ProfileManager::DataFilePath(ProfileManager::kUsersFile), listed);
    EXPECT_EQ(listed, (std::vector<std::wstring>{ L"ANNA", L"BOB", L"CARL" }));
    // This holds even when the settings are lost: with no saved name the game starts with the
    // first listed player, which is ANNA here. The players dialog then asks whether that is right.
    EXPECT_EQ(profiles.GetCurrentName(), L"ANNA");
    EXPECT_EQ(game.Dialog(ProfilesDlg::kLayout) != nullptr, c.askedFromTheList);
    // A save point: the fresh record of a kept-aside profile must not cost
    // its player the high score.
    profiles.SaveProfile();
    // Only one file is damaged in each case, so the other one has to supply the score: without
    // profile_ANNA.dat her 255555 is left in scores.dat, and without scores.dat it can come only
    // from the profiles.
    for (const Player& player : kPlayers) {
        const ScoreEntry* entry = profiles.GetScoreTable().PlayerEntry(ProfileRecord::kNormal, player.name);
        ASSERT_NE(entry, nullptr) << Vela::ConvertToString(player.name);
        EXPECT_EQ(entry->score, player.score) << Vela::ConvertToString(player.name);
    }
}

// Each case starts the whole game, the slowest thing a test here does:
// one process each, side by side.
class DamagedPlayerFile : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedPlayerFile, IsKeptAsideAndToldOnceAndNothingIsLost)
{
    const Case& c = GetParam();
    RunningGame game;
    writePlayers();
    const std::string path = dataPath(c.file);
    // Empty bytes alone would also match the "empty" cases, so the name decides. It is made a
    // std::string because comparing two char pointers would compare addresses.
    if (c.bytes.empty() && std::string(c.name) == "a folder") {
        // The file has to go first, since no folder can be made where a file of that name stands.
        // The inner folder shows later that the whole folder was moved, not replaced by a new one.
        fs::remove(path);
        fs::create_directories(path + "/inside");
    } else {
        writeBytes(path, c.bytes);
    }
    ASSERT_TRUE(game.Start());

    if (fs::is_directory(path + ".damaged"))
        EXPECT_TRUE(fs::exists(path + ".damaged/inside"));
    else
        EXPECT_EQ(readBytes(path + ".damaged"), c.bytes);
    // A second kept-aside copy would mean that the start took the damage, or its own repaired
    // file, for damaged once more.
    EXPECT_FALSE(fs::exists(path + ".damaged2"));
    checkTold(game, c);
    checkNothingLost(game, c);
}

// GoogleTest takes only letters, digits and underscores in a test's name, so a name such as
// "100,000 deep" needs a separate id.
std::string caseId(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.id;
}

// "users.dat" held ANNA, BOB and CARL, in that order.
std::vector<Case> playerListCases()
{
    const char* rebuilt = ProfileManager::kPlayersRebuiltText;
    return {
        { "CutToOneByte", "cut to one byte", "users.dat", hexBytes("04"), rebuilt, false },
        { "CutInsideTheLastName", "cut inside the last name", "users.dat",
          hexBytes("04 00 41 4E 4E 41  03 00 42 4F 42  04 00 43 41"), rebuilt, false },
        { "ACountsBitFlipped", "a count's bit flipped", "users.dat",
          hexBytes("04 00 41 4E 4E 41  07 00 42 4F 42  04 00 43 41 52 4C"), rebuilt, false },
        { "Garbage", "garbage", "users.dat", hexBytes("9A 31 FF 00 EE 12 07 80"), rebuilt, false },
        { "Empty", "empty", "users.dat", {}, rebuilt, false },
        { "AFolder", "a folder", "users.dat", {}, rebuilt, false },
    };
}
// Ids need to differ only within one suite: "Garbage" and "Empty" are used again under Settings,
// where the prefix tells them apart.
INSTANTIATE_TEST_SUITE_P(PlayerList, DamagedPlayerFile, ::testing::ValuesIn(playerListCases()), caseId);

// The second record is whole and reads without error; it is refused for what it says, because ANNA
// and BOB are both listed players.
std::vector<Case> renameRecordCases()
{
    const char* keptAside = ProfileManager::kRenameKeptAsideText;
    return {
        { "CutTwoBytesShort", "cut two bytes short", "rename.dat", renameRecord(L"ANNA", L"ANNABEL", 2), keptAside,
          false },
        { "NamingTwoPlayers", "naming two players", "rename.dat", renameRecord(L"ANNA", L"BOB", 0), keptAside, false },
    };
}
INSTANTIATE_TEST_SUITE_P(RenameRecord, DamagedPlayerFile, ::testing::ValuesIn(renameRecordCases()), caseId);

// In braces, { 3 } is one byte of value 3, not three bytes. The null text sends both cases to the
// "Message" box branch of checkTold.
std::vector<Case> profileAndScoresCases()
{
    return {
        { "ProfileCutToItsVersionByte", "cut to its version byte", "profile_ANNA.dat", { 3 }, nullptr, false },
        { "ScoresCutToOneByte", "cut to one byte", "scores.dat", { 3 }, nullptr, false },
    };
}
INSTANTIATE_TEST_SUITE_P(ProfileAndScores, DamagedPlayerFile, ::testing::ValuesIn(profileAndScoresCases()), caseId);

// All of these lose the saved player name while three players stay listed, so each expects the
// players dialog as well as the message.
std::vector<Case> settingsCases()
{
    const char* reset = GameApp::kSettingsResetText;
    return {
        { "Truncated", "truncated", "settings.xml", textBytes("<Properties>\n\t<Boolean id=\"IsWindowed\">true</Boo"),
          reset, true },
        { "Garbage", "garbage", "settings.xml", textBytes("Kx9 <<< ]]> && \x01"), reset, true },
        { "Empty", "empty", "settings.xml", {}, reset, true },
        { "AByteOrderMarkOnly", "a byte-order mark only", "settings.xml", hexBytes("EF BB BF"), reset, true },
        { "Binary", "binary", "settings.xml", hexBytes("00 01 FF FE 73 6B 62 70 00 00"), reset, true },
        { "NestedDeep", "100,000 deep", "settings.xml", nestedXml(100000), reset, true },
        { "AFolder", "a folder", "settings.xml", {}, reset, true },
    };
}
INSTANTIATE_TEST_SUITE_P(Settings, DamagedPlayerFile, ::testing::ValuesIn(settingsCases()), caseId);

// A player added but not yet saved has no profile: a list damaged after that
// player's whole entry still holds the player.
TEST(DamagedPlayerFiles, AListedPlayerWithoutAProfileStaysWhenTheListIsDamagedAfterIt)
{
    RunningGame game;
    writePlayers();
    Vela::Buffer list;
    for (const wchar_t* name : { L"ANNA", L"BOB", L"CARL", L"DAVE" })
        list.WriteString(name);
    std::vector<uint8_t> bytes(list.GetData(), list.GetData() + list.GetDataSize());
    for (uint8_t byte : hexBytes("05 00 45 56"))
        bytes.push_back(byte); // "EVELYN" cut short
    writeBytes(dataPath("users.dat"), bytes);
    // With a profile on the disk, DAVE could come back from its file name, and the test would pass
    // without the names read before the damage being kept.
    ASSERT_FALSE(fs::exists(dataPath("profile_DAVE.dat")));
    ASSERT_TRUE(game.Start());

    EXPECT_EQ(readBytes(dataPath("users.dat.damaged")), bytes);
    std::vector<std::wstring> listed;
    PlayerList::Read(ProfileManager::DataFilePath(ProfileManager::kUsersFile), listed);
    EXPECT_EQ(listed, (std::vector<std::wstring> { L"ANNA", L"BOB", L"CARL", L"DAVE" }));
    EXPECT_TRUE(game.app->GetProfileManager()->IsUserNameTaken(L"DAVE"));
}

// Two damaged files: one message at a time, the next at the next screen,
// each closed by its OK button.
TEST(DamagedPlayerFiles, TwoMessagesShowOnScreenAfterScreen)
{
    RunningGame game;
    writePlayers();
    writeBytes(dataPath("users.dat"), hexBytes("04"));
    writeBytes(dataPath("settings.xml"), hexBytes("EF BB BF"));
    ASSERT_TRUE(game.Start());
    // The messages are expected in this order. The closing empty text is a third screen, at which
    // no popup may be left or shown again.
    for (const char* told : { ProfileManager::kPlayersRebuiltText, GameApp::kSettingsResetText, "" }) {
        SCOPED_TRACE(told);
        const std::vector<ScreenKind>& kinds = game.Dialogs().GetKindStack();
        Vela::NDialog* message = game.Dialog(MsgDlg::kLayout);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ScreenKind::ModalPopup), *told ? 1 : 0);
        if (*told) {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(counted::PtrDynamicCast<Vela::NText>(message->FindControl("idHeaderText"))->text,
                      Vela::GetStringById(told));
            ASSERT_TRUE(game.Click(MsgDlg::kLayout, "idOkBtn"));
            // The click alone does not prove the popup closed; the game is stepped until it is
            // gone, so that the next pass cannot find the old one.
            ASSERT_TRUE(game.StepUntil([&] { return !game.Dialog(MsgDlg::kLayout); }));
        }
        // Opening the menu again is the next screen, which lets the waiting message out.
        game.Dialogs().OpenMainMenu(false);
        ASSERT_TRUE(game.StepUntil([&] { return game.MainMenuShown(); }));
    }
}

} // namespace
