#include "framework/util/StringUtils.h"
#include "platform/system/AtomicFile.h"
#include "tests/support/ProfileRig.h"

#include <filesystem>

namespace {

using k3test::dataPath;
using k3test::HexPatch;
using k3test::readBytes;
using k3test::writeBytes;

constexpr size_t kProfileBytes = 9157;

// A hand-made profile: easy mode (timed 1, hard 0, easy 1); level 1 of the
// normal block won as expert (file offset 9 + 28); level 43 of the easy block
// won with a negative score (9 + 1264 * 3 + 28 * 43); the easy block's
// last-visit counters and flags (5033..5058); marks in the reserved area.
std::vector<uint8_t> goldenProfile()
{
    return k3test::patchedImage(kProfileBytes, {
        HexPatch{ 0, "03 01 00 01" },
        HexPatch{ 37, "02 00 00 00  39 30 00 00  64 00 00 00  03 00 00 00  01 00 00 00  C0 D4 01 00  07" },
        HexPatch{ 5005, "01 00 00 00  FB FF FF FF" },
        HexPatch{ 5033, "05 00 00 00  01 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00  01 00  00 01 00 00" },
        HexPatch{ 5061, "DE AD BE EF" },
        HexPatch{ 9156, "7F" },
    });
}

// The same content built through the record.
void fillLikeGolden(ProfileRecord& record)
{
    record.Reset();
    record.easy = true;
    LevelProgress& first = record.modes[ProfileRecord::kNormal].levels[1];
    first = LevelProgress{ LevelProgress::kExpert, 12345, 100, 3, 1, 120000, 7 };
    ModeProgress& easy = record.modes[ProfileRecord::kEasy];
    easy.levels[43].state = LevelProgress::kWon;
    easy.levels[43].score = -5;
    easy.openedAtLastVisit = 5;
    easy.expertAtLastVisit = { 1, 2, 0, 0 };
    easy.introComicsShown = true;
    easy.episodeComicsShown[1] = true;
    record.reserved[0] = 0xDE;
    record.reserved[1] = 0xAD;
    record.reserved[2] = 0xBE;
    record.reserved[3] = 0xEF;
    record.reserved[4095] = 0x7F;
}

class ProfileFile : public k3test::ProfileFilesTest {};

TEST_F(ProfileFile, GoldenBytesReadWriteAndRoundTrip)
{
    const std::string path = dataPath("profile_ANNA.dat");
    writeBytes(path, goldenProfile());
    ProfileManager manager(host);
    ASSERT_TRUE(manager.SetCurrentProfile(L"ANNA"));

    ProfileRecord expected;
    fillLikeGolden(expected);
    EXPECT_TRUE(manager.GetRecord() == expected);
    EXPECT_EQ(manager.GetRecord().GetModeBlock(), ProfileRecord::kEasy);
    std::vector<int> seen;
    manager.GetSeenCompletedPerEpisode(seen);
    EXPECT_EQ(seen, (std::vector<int>{ 1, 2, 0, 0 }));
    EXPECT_TRUE(manager.IsEpisodeComicsShown(2));
    EXPECT_FALSE(manager.IsEpisodeComicsShown(1));
    EXPECT_TRUE(host.messages.empty() && host.fatalBoxes.empty());

    // Round trip: what was read is written back byte for byte.
    std::filesystem::remove(path);
    ASSERT_TRUE(manager.SaveProfile());
    EXPECT_EQ(readBytes(path), goldenProfile());

    // Written from a record built in memory.
    std::filesystem::remove(path);
    fillLikeGolden(manager.GetRecord());
    ASSERT_TRUE(manager.SaveProfile());
    EXPECT_EQ(readBytes(path), goldenProfile());
}

TEST_F(ProfileFile, MissingFileGivesAFreshRecordWrittenAtTheNextSave)
{
    ProfileManager manager(host);
    ASSERT_TRUE(manager.SetCurrentProfile(L"ANNA"));
    EXPECT_TRUE(manager.GetRecord() == ProfileRecord());
    EXPECT_EQ(manager.GetRecord().GetModeBlock(), ProfileRecord::kNormal);
    EXPECT_TRUE(host.messages.empty() && host.fatalBoxes.empty());
    EXPECT_FALSE(std::filesystem::exists(dataPath("profile_ANNA.dat")));

    manager.SetIntroComicsShown();
    const std::vector<uint8_t> bytes = readBytes(dataPath("profile_ANNA.dat"));
    ASSERT_EQ(bytes.size(), kProfileBytes);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 1); // timed: the normal mode
    EXPECT_EQ(bytes[5 + 1256], 1);
}

// A profile the game cannot use is kept aside under a new name, never
// deleted nor written over; the player is told once, with both places, and
// goes on with a fresh record that is saved again.
TEST_F(ProfileFile, DamagedFilesAreKeptAsideAndPlayIsSavedAgain)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes; // empty: a file that cannot be read
        const wchar_t* reason;
    };
    std::vector<uint8_t> newer = goldenProfile();
    newer[0] = 4;
    std::vector<uint8_t> cut = goldenProfile();
    cut.resize(45); // ends after the score of normal level 1: the rest would read as nothing won
    const std::wstring otherVersion = L"Save file version is not equal to current one";
    const std::vector<Case> cases = {
        { "newer version", newer, otherVersion.c_str() },
        { "empty", std::vector<uint8_t>{}, otherVersion.c_str() },
        { "cut short", cut, L"Save file is cut short" },
        { "only its version", { 3 }, L"Save file is cut short" },
        { "unreadable", {}, L"Could not read contents of user profile" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host = k3test::RecordingHost();
        const std::string path = dataPath("profile_ANNA.dat");
        const bool unreadable = std::string(c.name) == "unreadable";
        if (unreadable)
            k3test::writeUnreadable(path);
        else
            writeBytes(path, c.bytes);
        // An earlier damaged file keeps its name.
        writeBytes(path + ".damaged", { 0x55 });

        ProfileManager manager(host);
        manager.SetCurrentProfile(L"ANNA");
        EXPECT_TRUE(manager.GetRecord() == ProfileRecord());
        const std::string aside = path + ".damaged2";
        ASSERT_EQ(host.messages.size(), 1u);
        const std::wstring& told = host.messages[0];
        EXPECT_EQ(told.find(std::wstring(L"Message/") + c.reason), 0u) << told;
        EXPECT_NE(told.find(Vela::ConvertToWString(path)), std::wstring::npos) << told;
        EXPECT_NE(told.find(Vela::ConvertToWString(aside)), std::wstring::npos) << told;
        EXPECT_TRUE(host.fatalBoxes.empty());
        if (unreadable) {
            EXPECT_TRUE(k3test::isUntouchedUnreadable(aside));
        } else {
            EXPECT_EQ(readBytes(aside), c.bytes);
        }
        EXPECT_EQ(readBytes(path + ".damaged"), std::vector<uint8_t>{ 0x55 });

        manager.BeginLevelResult(3).state = LevelProgress::kWon;
        EXPECT_TRUE(manager.CommitLevelResult());
        ASSERT_EQ(readBytes(path).size(), kProfileBytes);
        EXPECT_EQ(readBytes(path)[9 + 28 * 3], LevelProgress::kWon);

        // Told once: the next start finds the fresh file.
        k3test::RecordingHost nextHost;
        ProfileManager next(nextHost);
        next.SetCurrentProfile(L"ANNA");
        EXPECT_TRUE(nextHost.messages.empty());
        EXPECT_EQ(next.GetRecord().CurrentMode().levels[3].state, LevelProgress::kWon);
    }
}

// The profile kept aside holds the progress that earned the player's high
// score: the fresh record, which starts from nothing, may raise the entry
// but never lower it, in this run or the next.
TEST_F(ProfileFile, AKeptAsideProfileNeverLowersItsPlayersHighScore)
{
    const auto entryOf = [](const ProfileManager& manager) {
        const ScoreEntry* entry = manager.GetScoreTable().PlayerEntry(ProfileRecord::kNormal, L"ANNA");
        return entry ? entry->score : -1;
    };
    {
        ProfileManager manager(host);
        manager.SetCurrentProfile(L"ANNA");
        manager.BeginLevelResult(1) = LevelProgress{ LevelProgress::kWon, 5555, 0, 0, 0, 0, 0 };
        ASSERT_TRUE(manager.CommitLevelResult());
        ASSERT_EQ(entryOf(manager), 5555);
    }
    writeBytes(dataPath("profile_ANNA.dat"), { 3 }); // cut to its version byte
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run == 0 ? "the run that keeps the profile aside" : "the next run");
        ProfileManager manager(host);
        manager.SetCurrentProfile(L"ANNA");
        manager.BeginLevelResult(run + 1) = LevelProgress{ LevelProgress::kWon, 300, 0, 0, 0, 0, 0 };
        ASSERT_TRUE(manager.CommitLevelResult());
        EXPECT_EQ(entryOf(manager), 5555);
    }
    EXPECT_TRUE(std::filesystem::exists(dataPath("profile_ANNA.dat.damaged")));

    ProfileManager manager(host);
    manager.SetCurrentProfile(L"ANNA");
    manager.BeginLevelResult(3) = LevelProgress{ LevelProgress::kWon, 6000, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(manager.CommitLevelResult());
    EXPECT_EQ(entryOf(manager), 6600);
}

// A save that fails tells the player the file and the reason, once for a
// run of failures; the record stays in memory through the reloads of the
// screen changes, and the next save point writes it.
TEST_F(ProfileFile, AFailedSaveIsToldKeptAndTriedAgain)
{
    ProfileManager manager(host);
    manager.SetCurrentProfile(L"ANNA");
    ASSERT_TRUE(manager.SaveProfile());
    const std::string path = dataPath("profile_ANNA.dat");
    const std::vector<uint8_t> before = readBytes(path);

    platform::testing::failAtomicWritesAfter(100);
    manager.BeginLevelResult(5).state = LevelProgress::kExpert;
    EXPECT_FALSE(manager.CommitLevelResult());
    ASSERT_EQ(host.messages.size(), 1u);
    const std::wstring& told = host.messages[0];
    EXPECT_NE(told.find(Vela::ConvertToWString(path)), std::wstring::npos) << told;
    EXPECT_NE(told.find(L"No space left on device"), std::wstring::npos) << told;
    EXPECT_TRUE(manager.IsSaveFailed());
    EXPECT_EQ(readBytes(path), before);

    EXPECT_TRUE(manager.LoadProfile()); // a screen change
    EXPECT_EQ(manager.GetRecord().CurrentMode().levels[5].state, LevelProgress::kExpert);
    manager.StoreMapVisit(); // the next save point fails too: not told again
    EXPECT_EQ(host.messages.size(), 1u);

    platform::testing::failAtomicWritesAfter(-1);
    manager.SetIntroComicsShown(); // a save point that succeeds
    EXPECT_FALSE(manager.IsSaveFailed());
    EXPECT_EQ(readBytes(path)[9 + 28 * 5], LevelProgress::kExpert);
    EXPECT_TRUE(manager.LoadProfile());
    EXPECT_EQ(manager.GetRecord().CurrentMode().levels[5].state, LevelProgress::kExpert);
    EXPECT_EQ(host.messages.size(), 1u);
}

// A replay keeps the best score with the lines that made it, and the
// highest state ever reached: an expert win, or the developer key's mark,
// followed by a plain win with a higher score raises the player's total.
TEST_F(ProfileFile, AReplayKeepsTheBestScoreAndTheHighestState)
{
    struct Case {
        int oldState, oldScore, newState, newScore;
        int keptState;
        bool linesOfNew; // the kept score and its lines are the new result's
    };
    const Case cases[] = {
        { 0, 0, 1, 10, 1, true },      // first win
        { 1, 500, 1, 400, 1, false },  // lower score: old entry kept whole
        { 1, 500, 1, 500, 1, false },  // equal score
        { 1, 500, 1, 501, 1, true },
        { 1, 500, 2, 100, 2, false },  // expert now, the better score stays
        { 2, 100, 1, 900, 2, true },   // the expert mark stays, the better score comes in
        { 2, 0, 1, 700, 2, true },     // over the developer key's mark
        { 1, 300, 2, 300, 2, true },   // equal score: the expert result's lines
        { 1, -10, 1, -5, 1, true },    // signed comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldState << "/" << c.oldScore << " -> " << c.newState << "/"
                                        << c.newScore);
        SetUp();
        ProfileManager manager(host);
        manager.SetCurrentProfile(L"ANNA");
        const LevelProgress old{ c.oldState, c.oldScore, 11, 2, 1, 90000, 0 };
        manager.GetRecord().modes[ProfileRecord::kNormal].levels[7] = old;

        LevelProgress& result = manager.BeginLevelResult(7);
        EXPECT_EQ(result, old);
        const LevelProgress fresh{ c.newState, c.newScore, 3, 5, 0, 40000, 0 };
        result = fresh;
        ASSERT_TRUE(manager.CommitLevelResult());

        LevelProgress expected = c.linesOfNew ? fresh : old;
        expected.state = c.keptState;
        const LevelProgress& kept = manager.GetRecord().modes[ProfileRecord::kNormal].levels[7];
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(manager.GetTotalScore(), expected.score);
        // Saved in both cases: the entry's bytes at 9 + 28 * 7.
        const std::vector<uint8_t> bytes = readBytes(dataPath("profile_ANNA.dat"));
        ASSERT_EQ(bytes.size(), kProfileBytes);
        EXPECT_EQ(bytes[9 + 28 * 7], static_cast<uint8_t>(kept.state));
        EXPECT_EQ(bytes[9 + 28 * 7 + 20], static_cast<uint8_t>(kept.playTime & 0xFF));
    }
}

TEST_F(ProfileFile, LevelsOutsideTheTableAreNeverRecorded)
{
    ProfileManager manager(host);
    manager.SetCurrentProfile(L"ANNA");
    for (int level : { -1, 44, 1000 }) {
        manager.BeginLevelResult(level) = LevelProgress{ 2, 99, 0, 0, 0, 0, 0 };
        EXPECT_FALSE(manager.CommitLevelResult()) << level;
    }
    EXPECT_TRUE(manager.GetRecord() == ProfileRecord());
}

TEST_F(ProfileFile, ProgressQueriesReadTheCurrentModeOnly)
{
    ProfileManager manager(host);
    manager.SetCurrentProfile(L"ANNA");
    ModeProgress& normal = manager.GetRecord().modes[ProfileRecord::kNormal];
    for (int level = 1; level <= 43; level++)
        normal.levels[level] = LevelProgress{ level % 3 == 0 ? 2 : 1, 10, 0, 0, 0, 0, 0 };
    EXPECT_EQ(manager.GetFirstUnplayedLevel(), 43); // all won: the last level, not 44
    EXPECT_EQ(manager.GetOpenedLevelsCount(), 43);

    normal.levels[5].state = 0; // later wins do not open more levels
    EXPECT_EQ(manager.GetFirstUnplayedLevel(), 5);
    EXPECT_EQ(manager.GetOpenedLevelsCount(), 4);
    normal.levels[5].state = 1;
    normal.levels[42].state = 7; // a bonus level with a state that is no win
    EXPECT_EQ(manager.GetFirstUnplayedLevel(), 42);

    // Expert bonus levels count in the total score but not per episode.
    std::vector<int> completed;
    manager.GetCompletedPerEpisode(completed);
    EXPECT_EQ(completed, (std::vector<int>{ 3, 3, 4, 3 }));
    EXPECT_EQ(manager.GetTotalScore(), 430);
    EXPECT_TRUE(manager.HasValleyItems());
    EXPECT_TRUE(manager.HasNewValleyItems());
    manager.StoreMapVisit();
    EXPECT_FALSE(manager.HasNewValleyItems());
    EXPECT_EQ(normal.openedAtLastVisit, 43);

    // Another mode is another block, untouched by all of the above.
    manager.GetRecord().timed = false;
    EXPECT_EQ(manager.GetFirstUnplayedLevel(), 1);
    EXPECT_EQ(manager.GetTotalScore(), 0);
    EXPECT_FALSE(manager.HasValleyItems());
    manager.CompleteNextLevel();
    EXPECT_EQ(manager.GetRecord().modes[ProfileRecord::kRelaxed].levels[1].state, LevelProgress::kExpert);
    EXPECT_EQ(normal.levels[1].state, 1);
}

TEST_F(ProfileFile, ModeBlockTestsHardBeforeEasy)
{
    struct Case {
        bool timed, hard, easy;
        int block;
    };
    const Case cases[] = {
        { false, true, true, ProfileRecord::kRelaxed },
        { true, true, true, ProfileRecord::kHard },
        { true, false, true, ProfileRecord::kEasy },
        { true, false, false, ProfileRecord::kNormal },
    };
    for (const Case& c : cases) {
        ProfileRecord record;
        record.timed = c.timed;
        record.hard = c.hard;
        record.easy = c.easy;
        EXPECT_EQ(record.GetModeBlock(), c.block);
    }
}

} // namespace
