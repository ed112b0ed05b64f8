#include "framework/util/StringUtils.h"
#include "tests/support/ProfileRig.h"

#include <filesystem>

namespace {

using k3test::dataPath;
using k3test::HexPatch;
using k3test::readBytes;
using k3test::writeBytes;

constexpr size_t kScoresBytes = 4817;

// Entry i starts at 1 + 172 * i: name (16 UTF-16 units), score, level,
// built-in flag, 128 reserved bytes, 3 padding.
std::vector<uint8_t> goldenScores()
{
    return k3test::patchedImage(kScoresBytes, {
        HexPatch{ 0, "03" },
        HexPatch{ 1, "41 00 4E 00 4E 00 41 00" },   // entry 0 "ANNA"
        HexPatch{ 33, "E8 03 00 00  2B 00 00 00  00" },
        HexPatch{ 1205, "16 04 15 04 1D 04 2F 04" }, // entry 7 "ЖЕНЯ", built in
        HexPatch{ 1237, "F4 01 00 00  28 00 00 00  01" },
        HexPatch{ 4645, "41 00 3D D8 00 DE" },       // entry 27 "A" + U+1F600
        HexPatch{ 4677, "FF FF FF FF" },
        HexPatch{ 4686, "AB" },                      // its first reserved byte
    });
}

class ScoresFile : public k3test::ProfileFilesTest {};

TEST_F(ScoresFile, GoldenBytesReadAndWrittenBackUnchanged)
{
    writeBytes(dataPath("scores.dat"), goldenScores());
    {
        ProfileManager manager(host);
        const ScoreTable& table = manager.GetScoreTable();
        EXPECT_EQ(table.At(0).name, L"ANNA");
        EXPECT_EQ(table.At(0).score, 1000);
        EXPECT_EQ(table.At(0).level, 43);
        EXPECT_FALSE(table.At(0).builtIn);
        EXPECT_EQ(table.At(7).name, L"ЖЕНЯ");
        EXPECT_EQ(table.At(7).score, 500);
        EXPECT_EQ(table.At(7).level, 40);
        EXPECT_TRUE(table.At(7).builtIn);
        EXPECT_EQ(table.At(27).name, L"A\U0001F600");
        EXPECT_EQ(table.At(27).score, -1);
        EXPECT_EQ(table.At(27).reserved[0], 0xAB);
        EXPECT_EQ(table.At(1), ScoreEntry());
        EXPECT_EQ(manager.GetModeScores(), &table.At(0));
        EXPECT_EQ(manager.GetModeScoreEnd(), 7);
        EXPECT_TRUE(host.fatalBoxes.empty());
        std::filesystem::remove(dataPath("scores.dat"));
    } // written at shut-down
    EXPECT_EQ(readBytes(dataPath("scores.dat")), goldenScores());
}

TEST_F(ScoresFile, FirstStartWritesTheBuiltInTable)
{
    {
        ProfileManager manager(host);
        EXPECT_FALSE(std::filesystem::exists(dataPath("scores.dat")));
        const ScoreEntry* normal = manager.GetModeScores();
        EXPECT_EQ(normal[0].name, L"MARTA");
        EXPECT_EQ(normal[5].score, 172400);
        EXPECT_EQ(normal[6], (ScoreEntry{ L"", 0, 0, true, {} }));
    }
    const std::vector<uint8_t> bytes = readBytes(dataPath("scores.dat"));
    ASSERT_EQ(bytes.size(), kScoresBytes);
    const auto at = [&](size_t offset, size_t n) {
        return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + n);
    };
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(at(1, 12), k3test::hexBytes("4D 00 41 00 52 00 54 00 41 00 00 00"));
    EXPECT_EQ(at(33, 9), k3test::hexBytes("28 20 03 00  2B 00 00 00  01"));
    EXPECT_EQ(at(1 + 172 * 6, 40), std::vector<uint8_t>(40, 0)); // empty entry: zero name, score, level
    EXPECT_EQ(bytes[1 + 172 * 6 + 40], 1);
    EXPECT_EQ(at(1205 + 32, 9), k3test::hexBytes("66 57 01 00  28 00 00 00  01")); // relaxed 87910, level 40
}

// A table the game cannot use is kept aside under a new name and the player
// told once; the built-in table takes its place and high scores are written
// again.
TEST_F(ScoresFile, DamagedFilesAreKeptAsideAndScoresAreWrittenAgain)
{
    std::vector<uint8_t> newer = goldenScores();
    newer[0] = 4;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const wchar_t* reason;
    };
    std::vector<uint8_t> cut = goldenScores();
    cut.resize(37); // ends after entry 0's score: the rest would read as nameless zeros
    const Case cases[] = {
        { "other version", newer, L"Save file version is not equal to current one" },
        { "empty", {}, L"Save file version is not equal to current one" },
        { "cut short", cut, L"Save file is cut short" },
        { "only its version", { 3 }, L"Save file is cut short" },
        { "unreadable", {}, L"Could not read contents of scores.dat" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host = k3test::RecordingHost();
        const std::string path = dataPath("scores.dat");
        const bool unreadable = std::string(c.name) == "unreadable";
        if (unreadable)
            k3test::writeUnreadable(path);
        else
            writeBytes(path, c.bytes);
        {
            ProfileManager manager(host);
            EXPECT_TRUE(host.fatalBoxes.empty());
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].find(std::wstring(L"Message/") + c.reason), 0u) << host.messages[0];
            EXPECT_NE(host.messages[0].find(Vela::ConvertToWString(path + ".damaged")), std::wstring::npos);
            EXPECT_EQ(manager.GetModeScores()[0].name, L"MARTA");
            manager.SetCurrentProfile(L"ANNA");
            EXPECT_TRUE(manager.SaveProfile());
            EXPECT_EQ(manager.GetModeScores()[6].name, L"ANNA");
        }
        if (unreadable) {
            EXPECT_TRUE(k3test::isUntouchedUnreadable(path + ".damaged"));
        } else {
            EXPECT_EQ(readBytes(path + ".damaged"), c.bytes);
        }
        k3test::RecordingHost nextHost;
        ProfileManager next(nextHost);
        EXPECT_TRUE(nextHost.messages.empty() && nextHost.fatalBoxes.empty());
        EXPECT_EQ(next.GetModeScores()[6].name, L"ANNA");
    }
}

void writeProfile(const std::string& player, const ProfileRecord& record)
{
    Vela::Buffer buffer;
    buffer.WriteByte(ProfileManager::kFileVersion);
    record.Write(buffer);
    writeBytes(dataPath("profile_" + player + ".dat"),
               std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetDataSize()));
}

int32_t scoreOf(const ProfileManager& manager, int group, const std::wstring& name)
{
    const ScoreEntry* entry = manager.GetScoreTable().PlayerEntry(group, name);
    return entry ? entry->score : -1;
}

// The table kept aside took the players' scores along: they are entered
// again from the profiles, each mode played with its total and the mode a
// player is in even with 0, as the saves would have entered them.
TEST_F(ScoresFile, ADamagedTableIsMadeAgainWithThePlayersScores)
{
    ProfileRecord bob;
    bob.modes[ProfileRecord::kNormal].levels[1] = LevelProgress{ LevelProgress::kWon, 1500, 0, 0, 0, 0, 0 };
    bob.modes[ProfileRecord::kNormal].levels[2] = LevelProgress{ LevelProgress::kExpert, 500, 0, 0, 0, 0, 0 };
    bob.modes[ProfileRecord::kRelaxed].levels[1] = LevelProgress{ LevelProgress::kWon, 700, 0, 0, 0, 0, 0 };
    writeProfile("BOB", bob);
    ProfileRecord anna;
    anna.hard = true;
    writeProfile("ANNA", anna);
    writeBytes(dataPath("profile_CARL.dat"), { 3 }); // itself damaged: no score to take
    writeBytes(dataPath("scores.dat"), { 3 });

    ProfileManager manager(host);
    EXPECT_EQ(readBytes(dataPath("scores.dat.damaged")), std::vector<uint8_t>{ 3 });
    EXPECT_EQ(scoreOf(manager, ProfileRecord::kNormal, L"BOB"), 2000);
    EXPECT_EQ(scoreOf(manager, ProfileRecord::kRelaxed, L"BOB"), 700);
    EXPECT_EQ(scoreOf(manager, ProfileRecord::kHard, L"BOB"), -1);
    EXPECT_EQ(scoreOf(manager, ProfileRecord::kHard, L"ANNA"), 0);
    EXPECT_EQ(scoreOf(manager, ProfileRecord::kNormal, L"ANNA"), -1);
    for (int group = 0; group < ScoreTable::kGroups; group++)
        EXPECT_EQ(scoreOf(manager, group, L"CARL"), -1);
    EXPECT_EQ(manager.GetScoreTable().Group(ProfileRecord::kNormal)[0].name, L"MARTA"); // the built-in table
    ASSERT_EQ(host.messages.size(), 1u);
}

TEST_F(ScoresFile, SubmittingKeepsEachGroupInOrder)
{
    ScoreTable table;
    table.FillBuiltIn(false);
    // The first player's total always enters, in place of the empty entry.
    table.Submit(0, L"ANNA", 0);
    EXPECT_EQ(table.At(6), (ScoreEntry{ L"ANNA", 0, 0, false, {} }));
    // The player's own entry moves up with a better total...
    table.Submit(0, L"ANNA", 190000);
    EXPECT_EQ(table.At(2).name, L"ANNA");
    EXPECT_EQ(table.At(6).name, L"ANTON");
    // ...and down with a lower one that still reaches the group.
    table.Submit(0, L"ANNA", 180000);
    EXPECT_EQ(table.At(5).name, L"ANNA");
    EXPECT_EQ(table.At(5).score, 180000);
    // Below the group's lowest score: nothing changes.
    const ScoreTable before = table;
    table.Submit(0, L"ANNA", 5);
    table.Submit(0, L"BORIS", 172399);
    EXPECT_EQ(table.At(5).score, 180000);
    EXPECT_EQ(table.At(6).name, L"ANTON");
    // A built-in entry of the same name is not the player's: the last entry
    // is taken and keeps its level; the built-in one stays.
    table.Submit(0, L"MARTA", 200000);
    EXPECT_EQ(table.At(0), (ScoreEntry{ L"MARTA", 204840, 43, true, {} }));
    EXPECT_EQ(table.At(1), (ScoreEntry{ L"MARTA", 200000, 43, false, {} }));
    // Other groups are never touched.
    for (int i = 7; i < ScoreTable::kEntries; i++)
        EXPECT_EQ(table.At(i), before.At(i)) << i;
}

TEST_F(ScoresFile, SortingIsStableAndLimitedToTheCurrentGroup)
{
    ProfileManager manager(host);
    manager.SetCurrentProfile(L"ANNA");
    manager.GetRecord().hard = true; // hard: entries 14 to 20
    const wchar_t* names[] = { L"A", L"B", L"C", L"D", L"E", L"F", L"G" };
    const int32_t values[] = { 5, 9, 5, 9, 1, 5, 9 };
    for (int i = 0; i < 7; i++) {
        manager.SetDefaultScore(14 + i, names[i], values[i], 43);
        manager.SetDefaultScore(i, names[i], values[i], 43);
    }
    manager.SortScores();
    std::wstring order;
    for (const ScoreEntry* entry = manager.GetModeScores(); entry != &manager.GetScoreTable().At(21); entry++)
        order += entry->name;
    EXPECT_EQ(order, L"BDGACFE");
    EXPECT_EQ(manager.GetModeScoreEnd(), 21);
    EXPECT_EQ(manager.GetScoreTable().At(0).name, L"A"); // the normal group stays unsorted
}

TEST_F(ScoresFile, LanguageTextChoosesTheBuiltInNames)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        { L"R", L"МАРИНА" }, { L"r", L"МАРИНА" }, { L"RU", L"MARTA" }, { L"", L"MARTA" }, { L"EN", L"MARTA" },
    };
    for (const auto& [language, first] : cases) {
        SetUp(); // no scores.dat: the built-in table
        host.language = language;
        ProfileManager manager(host);
        EXPECT_EQ(manager.GetModeScores()[0].name, first) << Vela::ConvertToString(language);
    }
}

} // namespace
