#include "game/frontend/profiles/PlayerList.h"
#include "game/frontend/profiles/PlayerNames.h"
#include "platform/system/AtomicFile.h"
#include "tests/support/ProfileRig.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using k3test::dataPath;
using k3test::hexBytes;
using k3test::readBytes;
using k3test::writeBytes;

const std::wstring kZhenya = L"ЖЕНЯ";
const std::wstring kSmile = L"A\U0001F600";

std::vector<std::wstring> storedPlayers()
{
    std::vector<std::wstring> names;
    PlayerList::Read(ProfileManager::DataFilePath(ProfileManager::kUsersFile), names);
    return names;
}

bool hasProfileFile(const std::wstring& name)
{
    return fs::exists(Vela::ConvertToString(ProfileManager::ProfilePath(name)));
}

class Players : public k3test::ProfileFilesTest {};

TEST_F(Players, UsersFileGoldenBytes)
{
    const std::vector<uint8_t> golden = hexBytes("04 00 41 4E 4E 41"                // ANNA
                                                 "  04 00 D0 96 D0 95 D0 9D D0 AF"  // ЖЕНЯ
                                                 "  03 00 41 F0 9F 98 80");         // A + U+1F600: three units
    ProfileManager manager(host);
    for (const std::wstring& name : { std::wstring(L"ANNA"), kZhenya, kSmile })
        ASSERT_TRUE(manager.AddUser(name));
    EXPECT_EQ(readBytes(dataPath("users.dat")), golden);
    EXPECT_EQ(storedPlayers(), (std::vector<std::wstring>{ L"ANNA", kZhenya, kSmile }));

    // Older files hold a character above U+FFFF as two encoded surrogates.
    writeBytes(dataPath("users.dat"), hexBytes("03 00 41 ED A0 BD ED B8 80  01 00 42"));
    EXPECT_TRUE(manager.IsUserNameTaken(kSmile));
    EXPECT_TRUE(manager.IsUserNameTaken(L"B"));
    EXPECT_FALSE(manager.IsUserNameTaken(L"ANNA"));
}

// Reading stops at the first entry that is no name: cut off (a write cut
// short by an older game, a copy), garbled, or holding what no name may.
TEST_F(Players, ReadingStopsAtTheFirstEntryThatIsNoName)
{
    using Status = PlayerList::Status;
    const struct {
        const char* hex;
        Status status;
        std::vector<std::wstring> names;
    } cases[] = {
        { "04 00 41 4E 4E 41  04 00 42 4F", Status::kDamaged, { L"ANNA" } }, // "BOBO" cut after "BO"
        { "04 00 41 4E 4E 41  04", Status::kDamaged, { L"ANNA" } },          // cut inside the count
        { "04 00 41 4E 4E 41  02 00 41 D0", Status::kDamaged, { L"ANNA" } }, // cut inside "Ж"
        { "04 00 41 4E 4E 41  02 00 41 D0 96", Status::kRead, { L"ANNA", L"AЖ" } },
        { "04 00 41 4E 4E 41  00 00", Status::kDamaged, { L"ANNA" } },       // an empty name is nobody
        { "02 00 41 01", Status::kDamaged, {} },                             // a control code
        { "02 00 41 FF", Status::kDamaged, {} },                             // no UTF-8
        { "01 00 C1 81", Status::kDamaged, {} },                             // an overlong "A"
        { "01 00 ED A0 80", Status::kDamaged, {} },                          // a lone surrogate
        { "10 00 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41", Status::kDamaged, {} }, // 16 units
        { "", Status::kRead, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        writeBytes(dataPath("users.dat"), hexBytes(c.hex));
        std::vector<std::wstring> names;
        EXPECT_EQ(PlayerList::Read(ProfileManager::DataFilePath(ProfileManager::kUsersFile), names), c.status);
        EXPECT_EQ(names, c.names);
    }
}

// users.dat damaged (cut, a count's bit flipped, garbled, emptied, gone)
// while the players' profiles are beside it: the file is kept aside, the
// list made again from the profiles' file names and the player told once.
// Names read whole before the damage keep their places, with a profile or not.
TEST_F(Players, ADamagedListIsKeptAsideAndMadeAgainFromTheProfiles)
{
    const std::string list = "04 00 43 41 52 4C  04 00 41 4E 4E 41  03 00 42 4F 42"; // CARL, ANNA, BOB
    const std::vector<std::wstring> sorted = { L"ANNA", L"BOB", L"CARL" };
    const struct {
        const char* name;
        const char* hex; // null: no file
        std::vector<std::wstring> names;
    } cases[] = {
        { "cut to one byte", "04", sorted },
        { "cut inside the last name", "04 00 43 41 52 4C  04 00 41 4E 4E 41  03 00 42 4F", { L"CARL", L"ANNA", L"BOB" } },
        { "a count's bit flipped", "04 00 43 41 52 4C  00 00 41 4E 4E 41  03 00 42 4F 42", { L"CARL", L"ANNA", L"BOB" } },
        // "CA" reads whole: a player without a profile yet, for all the list can tell.
        { "a count made shorter", "02 00 43 41 52 4C  04 00 41 4E 4E 41  03 00 42 4F 42",
          { L"CA", L"ANNA", L"BOB", L"CARL" } },
        { "garbage", "9A 31 FF 00 EE 12 07", sorted },
        { "empty", "", sorted },
        { "cut between two names", "04 00 43 41 52 4C  04 00 41 4E 4E 41", { L"CARL", L"ANNA", L"BOB" } },
        { "missing", nullptr, sorted },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host = k3test::RecordingHost();
        for (const char* player : { "ANNA", "BOB", "CARL" })
            writeBytes(dataPath(std::string("profile_") + player + ".dat"), hexBytes("03"));
        if (c.hex)
            writeBytes(dataPath("users.dat"), hexBytes(c.hex));

        ProfileManager manager(host);
        EXPECT_EQ(storedPlayers(), c.names);
        manager.ArriveAtScreen();
        EXPECT_EQ(host.popups, std::vector<std::string>{ ProfileManager::kPlayersRebuiltText });
        if (c.hex)
            EXPECT_EQ(readBytes(dataPath("users.dat.damaged")), hexBytes(c.hex));
        else
            EXPECT_FALSE(fs::exists(dataPath("users.dat.damaged")));
        EXPECT_TRUE(manager.AddUser(L"DAVE"));
        EXPECT_EQ(storedPlayers().size(), c.names.size() + 1);

        // Told once: the next start finds a whole list.
        k3test::RecordingHost nextHost;
        ProfileManager next(nextHost);
        next.ArriveAtScreen();
        EXPECT_TRUE(nextHost.popups.empty());
        EXPECT_FALSE(fs::exists(dataPath("users.dat.damaged2")));
    }

    // A whole list keeps a player who has no profile yet, and is left alone.
    SetUp();
    host = k3test::RecordingHost();
    writeBytes(dataPath("profile_ANNA.dat"), hexBytes("03"));
    writeBytes(dataPath("users.dat"), hexBytes(list));
    ProfileManager manager(host);
    EXPECT_EQ(storedPlayers(), (std::vector<std::wstring>{ L"CARL", L"ANNA", L"BOB" }));
    manager.ArriveAtScreen();
    EXPECT_TRUE(host.popups.empty());
    EXPECT_FALSE(fs::exists(dataPath("users.dat.damaged")));
}

TEST_F(Players, AddingPlayers)
{
    ProfileManager manager(host);
    EXPECT_FALSE(manager.IsUserNameTaken(L"ANNA")); // no users.dat yet
    ASSERT_TRUE(manager.AddUser(L"ANNA"));
    EXPECT_EQ(manager.GetCurrentName(), L"ANNA");
    EXPECT_EQ(host.userNameSetting, L"ANNA");
    EXPECT_TRUE(manager.IsUserNameTaken(L"ANNA"));
    EXPECT_FALSE(manager.IsUserNameTaken(L"anna"));
    EXPECT_FALSE(manager.AddUser(L"ANNA"));
    EXPECT_TRUE(manager.AddUser(L"anna")); // case counts
    EXPECT_FALSE(manager.AddUser(L""));

    // Eight players at most.
    for (const wchar_t* name : { L"C", L"D", L"E", L"F", L"G", L"H" })
        ASSERT_TRUE(manager.AddUser(name));
    EXPECT_EQ(storedPlayers().size(), 8u);
    EXPECT_FALSE(manager.AddUser(L"I"));
    EXPECT_EQ(manager.GetCurrentName(), L"H");
    EXPECT_EQ(storedPlayers().size(), 8u);
}

TEST_F(Players, UnreadableListAddsAndFindsNobody)
{
    k3test::writeUnreadable(dataPath("users.dat"));
    ProfileManager manager(host);
    EXPECT_FALSE(manager.AddUser(L"ANNA"));
    EXPECT_FALSE(manager.IsUserNameTaken(L"ANNA"));
    EXPECT_EQ(host.fatalBoxes, std::vector<std::wstring>(2, L"Could not read contents of users.dat"));
    EXPECT_TRUE(host.popups.empty());
    EXPECT_EQ(manager.GetCurrentName(), L"");
    EXPECT_TRUE(k3test::isUntouchedUnreadable(dataPath("users.dat")));
}

// No player: the first-name dialog is asked for; its answer adds the player,
// makes it current, and the chosen mode is saved: all three files exist.
TEST_F(Players, FirstStartWritesAllThreeFiles)
{
    ProfileManager manager(host);
    manager.SetCurrentProfile(L""); // an empty "UserName" setting
    EXPECT_EQ(host.firstNameDialogs, 1);

    manager.OnDialogResult("first_profile", "cancel", L"ANNA");
    manager.OnDialogResult("new", "ok", L"ANNA");
    EXPECT_FALSE(fs::exists(dataPath("users.dat")));
    manager.OnDialogResult("first_profile", "ok", L"ANNA");
    EXPECT_EQ(manager.GetCurrentName(), L"ANNA");
    ASSERT_TRUE(manager.ApplyNewPlayerMode(L"ANNA", true, false, true)); // easy

    EXPECT_EQ(readBytes(dataPath("users.dat")), hexBytes("04 00 41 4E 4E 41"));
    const std::vector<uint8_t> profile = readBytes(dataPath("profile_ANNA.dat"));
    ASSERT_EQ(profile.size(), 9157u);
    EXPECT_EQ(std::vector<uint8_t>(profile.begin(), profile.begin() + 4), hexBytes("03 01 00 01"));
    const std::vector<uint8_t> scores = readBytes(dataPath("scores.dat"));
    ASSERT_EQ(scores.size(), 4817u);
    // The easy group's empty entry (27) now holds the new player.
    EXPECT_EQ(std::vector<uint8_t>(scores.begin() + 4645, scores.begin() + 4655),
              hexBytes("41 00 4E 00 4E 00 41 00 00 00"));
    EXPECT_EQ(host.userNameSetting, L"ANNA");
}

// The mode chosen with a new name must not land in the previous player's
// profile when the new one was not added.
TEST_F(Players, NewPlayerModeIsAppliedOnlyToThatPlayer)
{
    ProfileManager manager(host);
    ASSERT_TRUE(manager.AddUser(L"ANNA"));
    ASSERT_TRUE(manager.ApplyNewPlayerMode(L"ANNA", true, false, false));
    const std::vector<uint8_t> before = readBytes(dataPath("profile_ANNA.dat"));

    manager.OnDialogResult("first_profile", "ok", L"ANNA"); // taken: not added
    EXPECT_FALSE(manager.ApplyNewPlayerMode(L"ANNA2", false, false, false));
    EXPECT_TRUE(manager.GetRecord().timed);
    EXPECT_EQ(readBytes(dataPath("profile_ANNA.dat")), before);
}

// The settings' name is lost or stale (a damaged settings file, a run that
// ended before writing it): the game starts with a listed player, and asks
// from the list which one when there are several, never "Your name" while
// players exist.
TEST_F(Players, TheStartingPlayerIsAListedOne)
{
    const struct {
        std::vector<std::wstring> listed;
        const wchar_t* saved;
        const wchar_t* current;
        std::vector<std::string> opened; // at the first screen
    } cases[] = {
        { { L"ANNA", L"BOB" }, L"BOB", L"BOB", {} },
        { { L"ANNA", L"BOB" }, L"", L"ANNA", { "players dialog" } },
        { { L"ANNA", L"BOB" }, L"ZED", L"ANNA", { "players dialog" } },
        { { L"ANNA" }, L"", L"ANNA", {} },
        { {}, L"ZED", L"ZED", {} },
        { {}, L"", L"", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Vela::ConvertToString(c.saved));
        SetUp();
        ASSERT_TRUE(PlayerList::Write(ProfileManager::DataFilePath(ProfileManager::kUsersFile), c.listed));
        host = k3test::RecordingHost();
        host.hasDialogManager = false; // as at the game's set-up
        ProfileManager manager(host);
        manager.StartWithSavedPlayer(c.saved);
        EXPECT_EQ(manager.GetCurrentName(), c.current);
        const int firstNameDialogs = host.firstNameDialogs;
        host.hasDialogManager = true;
        manager.ArriveAtScreen(); // the first screen
        EXPECT_EQ(host.popups, c.opened);
        EXPECT_EQ(host.firstNameDialogs - firstNameDialogs, *c.current ? 0 : 1);
        manager.ArriveAtScreen(); // asked once
        EXPECT_EQ(host.popups, c.opened);
    }
}

// What the player is to be told waits for a screen, never opening in the
// middle of a dialog's answer, and one message a screen: a second message
// popup would replace the first on the screen while the dialog stack still
// held it.
TEST_F(Players, MessagesWaitForScreensOneAtATime)
{
    ProfileManager manager(host);
    for (const char* key : { "FIRST", "SECOND", "FIRST" })
        manager.TellPlayer(key);
    EXPECT_TRUE(host.popups.empty());
    const std::vector<std::string> shown[] = { { "FIRST" }, { "FIRST", "SECOND" }, { "FIRST", "SECOND" } };
    for (const std::vector<std::string>& popups : shown) {
        manager.ArriveAtScreen();
        EXPECT_EQ(host.popups, popups);
    }
}

TEST_F(Players, RenamingMovesFileListScoreAndSetting)
{
    ProfileManager manager(host);
    ASSERT_TRUE(manager.AddUser(L"BORIS"));
    ASSERT_TRUE(manager.AddUser(L"ANNA"));
    manager.CompleteNextLevel(); // saves ANNA's file and her score entry
    const std::vector<uint8_t> annaFile = readBytes(dataPath("profile_ANNA.dat"));

    ASSERT_TRUE(manager.RenameProfile(L"ANNA", kZhenya));
    EXPECT_FALSE(hasProfileFile(L"ANNA"));
    EXPECT_EQ(readBytes(dataPath("profile_ЖЕНЯ.dat")), annaFile);
    EXPECT_EQ(storedPlayers(), (std::vector<std::wstring>{ L"BORIS", kZhenya }));
    EXPECT_EQ(manager.GetCurrentName(), kZhenya);
    EXPECT_EQ(host.userNameSetting, kZhenya);
    EXPECT_EQ(manager.GetModeScores()[6].name, kZhenya); // her score entry

    // A player who never saved has no file: the list alone changes.
    ASSERT_TRUE(manager.RenameProfile(L"BORIS", kSmile));
    EXPECT_EQ(storedPlayers(), (std::vector<std::wstring>{ kSmile, kZhenya }));
    EXPECT_FALSE(hasProfileFile(kSmile));
    EXPECT_EQ(manager.GetCurrentName(), kZhenya);
    EXPECT_EQ(host.userNameSetting, kZhenya);
}

// A rename record the game never wrote (cut short, with bytes after it,
// naming two players or nobody) is kept aside and not carried out: no
// player is renamed, no score entry changes hands, the current player stays.
TEST_F(Players, ADamagedRenameRecordIsKeptAsideAndNotCarriedOut)
{
    const auto record = [](const std::wstring& from, const std::wstring& to, size_t cut, const char* tail) {
        Vela::Buffer buffer;
        buffer.WriteString(from);
        buffer.WriteString(to);
        std::vector<uint8_t> bytes(buffer.GetData(), buffer.GetData() + buffer.GetDataSize() - cut);
        for (uint8_t byte : hexBytes(tail))
            bytes.push_back(byte);
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "names two players", record(L"ALICE", L"BOB", 0, "") },
        { "cut two bytes short", record(L"ALICE", L"ALICIA", 2, "") }, // would rename her "ALIC"
        { "a byte after it", record(L"ALICE", L"ALICIA", 0, "00") },
        { "names nobody", record(L"NOBODY", L"ALICIA", 0, "") },
        { "a control code", record(L"ALICE", L"ALI\x01", 0, "") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        {
            k3test::RecordingHost setup;
            ProfileManager manager(setup);
            ASSERT_TRUE(manager.AddUser(L"ALICE"));
            manager.GetRecord().modes[0].levels[1] = LevelProgress{ LevelProgress::kWon, 5555, 0, 0, 0, 0, 0 };
            ASSERT_TRUE(manager.SaveProfile());
            ASSERT_TRUE(manager.AddUser(L"BOB"));
            ASSERT_TRUE(manager.SaveProfile());
        }
        const std::vector<uint8_t> scores = readBytes(dataPath("scores.dat"));
        writeBytes(dataPath("rename.dat"), c.bytes);
        host = k3test::RecordingHost();
        host.savedUserName = L"ALICE";

        ProfileManager manager(host);
        manager.StartWithSavedPlayer(host.ReadUserNameSetting());
        manager.ArriveAtScreen();
        EXPECT_EQ(readBytes(dataPath("rename.dat.damaged")), c.bytes);
        EXPECT_FALSE(fs::exists(dataPath("rename.dat")));
        EXPECT_EQ(storedPlayers(), (std::vector<std::wstring>{ L"ALICE", L"BOB" }));
        EXPECT_TRUE(hasProfileFile(L"ALICE") && hasProfileFile(L"BOB"));
        EXPECT_EQ(readBytes(dataPath("scores.dat")), scores);
        EXPECT_EQ(manager.GetModeScores()[6].name, L"ALICE"); // below the six built-in entries
        EXPECT_EQ(manager.GetModeScores()[6].score, 5555);
        EXPECT_EQ(manager.GetCurrentName(), L"ALICE");
        EXPECT_EQ(host.savedUserName, L"ALICE");
        EXPECT_EQ(host.popups, std::vector<std::string>{ ProfileManager::kRenameKeptAsideText });
    }
}

TEST_F(Players, RefusedRenamesChangeNothing)
{
    ProfileManager manager(host);
    ASSERT_TRUE(manager.AddUser(L"BORIS"));
    ASSERT_TRUE(manager.AddUser(L"ANNA"));
    manager.SaveProfile();
    writeBytes(dataPath("profile_OLGA.dat"), hexBytes("03")); // a file that is nobody's in the list

    struct Case {
        const wchar_t* from;
        const wchar_t* to;
    };
    const Case cases[] = {
        { L"ANNA", L"OLGA" },   // the target file exists
        { L"ANNA", L"BORIS" },  // the target is listed
        { L"ANNA", L"ANNA" },
        { L"NOBODY", L"NEW" },  // neither file nor list entry
        { L"", L"NEW" },
        { L"ANNA", L"" },
        { L"ANNA", L"A\x01" },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(manager.RenameProfile(c.from, c.to)) << Vela::ConvertToString(c.to);
        EXPECT_EQ(storedPlayers(), (std::vector<std::wstring>{ L"BORIS", L"ANNA" }));
        EXPECT_TRUE(hasProfileFile(L"ANNA"));
        EXPECT_EQ(readBytes(dataPath("profile_OLGA.dat")), hexBytes("03"));
        EXPECT_EQ(manager.GetCurrentName(), L"ANNA");
        EXPECT_EQ(host.userNameSetting, L"ANNA");
    }
}

TEST_F(Players, DeletingTheCurrentPlayerAsksForANewOne)
{
    ProfileManager manager(host);
    ASSERT_TRUE(manager.AddUser(L"ANNA"));
    manager.SaveProfile();
    ASSERT_TRUE(hasProfileFile(L"ANNA"));
    const int dialogs = host.firstNameDialogs;

    EXPECT_TRUE(manager.DeleteProfile(L"BORIS")); // nothing to delete
    EXPECT_EQ(manager.GetCurrentName(), L"ANNA");
    EXPECT_TRUE(manager.DeleteProfile(L"ANNA"));
    EXPECT_FALSE(hasProfileFile(L"ANNA"));
    EXPECT_EQ(manager.GetCurrentName(), L"");
    EXPECT_FALSE(manager.SaveProfile());
    manager.LoadProfile();
    EXPECT_EQ(host.firstNameDialogs, dialogs + 1);
}

TEST_F(Players, CyrillicAndNonBmpNamesKeepTheirLettersInFileNames)
{
    ProfileManager manager(host);
    for (const std::wstring& name : { kZhenya, kSmile }) {
        ASSERT_TRUE(manager.AddUser(name));
        manager.GetRecord().modes[0].levels[1].score = 77;
        manager.GetRecord().modes[0].levels[1].state = 1;
        ASSERT_TRUE(manager.SaveProfile());
    }
    EXPECT_TRUE(fs::exists(dataPath("profile_\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF.dat")));
    EXPECT_TRUE(fs::exists(dataPath("profile_A\xF0\x9F\x98\x80.dat")));
    ASSERT_TRUE(manager.SetCurrentProfile(kZhenya));
    EXPECT_EQ(manager.GetRecord().modes[0].levels[1].score, 77);
    EXPECT_EQ(manager.GetModeScores()[6].name, kSmile); // the last save took the last entry
}

// Names from a hand-edited settings file or player list, or any other way in:
// nothing is ever written, renamed or removed outside the data folder, and
// no folder appears in it.
TEST_F(Players, HostileNamesNeverReachOutsideTheDataFolder)
{
    const fs::path data = fs::path(folder).parent_path(); // without the closing '/'
    const fs::path home = data.parent_path();
    // Folders a plain "profile_" + name path would walk through, and files it would hit.
    fs::create_directories(data / "profile_");
    fs::create_directories(data / "profile_..");
    k3test::writeTextFile((home / "x.dat").string(), "keep");

    const std::wstring hostile[] = {
        L"../x", L"/../../x", L"/../../../x", L"../../x", L"/etc/passwd", L"a/b", L"..\\..\\x", L"..", L".",
        std::wstring(L"a\0b", 3), L"\x01\x1B[31m", L"A\nB", std::wstring(300, L'W'), L"%2F..%2Fx",
    };
    ProfileManager manager(host);
    ASSERT_TRUE(manager.AddUser(L"ANNA"));
    manager.SaveProfile();
    for (const std::wstring& name : hostile) {
        manager.AddUser(name);
        manager.SetCurrentProfile(name);
        manager.SaveProfile();
        manager.CompleteNextLevel();
        manager.RenameProfile(manager.GetCurrentName(), name);
        manager.RenameProfile(name, L"ANNA");
        manager.DeleteProfile(name);
        manager.SetCurrentProfile(L"ANNA");
        manager.RenameProfile(L"ANNA", name);
        manager.RenameProfile(name, L"ANNA");
    }

    EXPECT_EQ(k3test::readTextFile((home / "x.dat").string()), "keep");
    EXPECT_TRUE(fs::is_empty(data / "profile_"));
    EXPECT_TRUE(fs::is_empty(data / "profile_.."));
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path file = entry.path().lexically_normal();
        if (file == home / "x.dat")
            continue;
        EXPECT_EQ(file.parent_path(), data) << file;
        const std::string name = file.filename().string();
        EXPECT_TRUE(name == "users.dat" || name == "scores.dat" || name.rfind("profile_", 0) == 0) << name;
        EXPECT_EQ(name.find('\x01'), std::string::npos) << name;
    }
    // Names that may be stored kept their letters; the rest never got in.
    std::vector<std::wstring> players = storedPlayers();
    EXPECT_TRUE(PlayerList::Contains(players, L"../x"));
    EXPECT_FALSE(PlayerList::Contains(players, std::wstring(300, L'W')));
    for (const std::wstring& name : players)
        EXPECT_TRUE(PlayerNames::IsAcceptableName(name));
}

// A full disk: every save says it failed, and what was on the disk stays.
TEST_F(Players, FailedWritesAreReportedAndKeepTheOldFiles)
{
    ProfileManager manager(host);
    ASSERT_TRUE(manager.AddUser(L"ANNA"));
    ASSERT_TRUE(manager.SaveProfile());
    const std::vector<uint8_t> profile = readBytes(dataPath("profile_ANNA.dat"));
    const std::vector<uint8_t> scores = readBytes(dataPath("scores.dat"));

    platform::testing::failAtomicWritesAfter(0);
    manager.GetRecord().timed = false;
    EXPECT_FALSE(manager.SaveProfile());
    EXPECT_FALSE(manager.SaveScores());
    EXPECT_FALSE(manager.AddUser(L"BORIS"));
    EXPECT_FALSE(manager.RenameProfile(L"ANNA", L"OLGA")); // not even written down: nothing moves
    platform::testing::failAtomicWritesAfter(-1);

    EXPECT_EQ(readBytes(dataPath("profile_ANNA.dat")), profile);
    EXPECT_EQ(readBytes(dataPath("scores.dat")), scores);
    EXPECT_EQ(storedPlayers(), std::vector<std::wstring>{ L"ANNA" });
    EXPECT_FALSE(hasProfileFile(L"OLGA"));
    EXPECT_EQ(manager.GetCurrentName(), L"ANNA");
}

} // namespace
