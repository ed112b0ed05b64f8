#include "framework/properties/Buffer.h"
#include "framework/util/StringUtils.h"
#include "game/frontend/profiles/PlayerList.h"
#include "platform/system/AtomicFile.h"
#include "tests/support/ProfileRig.h"

#include <algorithm>
#include <functional>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <unistd.h>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The two records a writer alternates between: every field
// of the file differs between them, so a file mixing both is seen at once.
inline void FillGeneration(ProfileRecord& record, int generation)
{
    const int32_t value = generation ? 0x5A5A5A5A : 0x01020304;
    record.Reset();
    record.hard = generation != 0;
    for (ModeProgress& mode : record.modes) {
        mode.reserved = value;
        for (LevelProgress& level : mode.levels)
            level = LevelProgress{ value, value, value, value, value, value, static_cast<uint8_t>(generation + 1) };
        mode.openedAtLastVisit = value;
        mode.expertAtLastVisit = { value, value, value, value };
        mode.introComicsShown = generation != 0;
    }
    record.reserved.fill(static_cast<uint8_t>(generation ? 0xA5 : 0x3C));
}

std::vector<uint8_t> fileOfGeneration(int generation)
{
    ProfileRecord record;
    FillGeneration(record, generation);
    Vela::Buffer buffer;
    buffer.WriteByte(ProfileManager::kFileVersion);
    record.Write(buffer);
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetDataSize());
}

class QuietHost : public ProfileHost {
public:
    void ShowMessage(const std::wstring&, const std::wstring&) override {}
    void ShowFatalErrorW(const std::wstring&) override {}
    void WriteUserNameSetting(const std::wstring&) override {}
    void SaveUserNameSetting(const std::wstring&) override {}
    std::wstring ReadUserNameSetting() override { return L""; }
    std::wstring GetText(const std::string&) override { return L""; }
    bool OpenFirstNameDialog(ProfileManager&) override { return false; }
    bool OpenMessage(const std::string&) override { return false; }
    bool OpenPlayersDialog() override { return false; }
};

// The child: saves its player's profile over and over, switching between
// the two generations, until it is killed. A byte on `started` tells the
// test that one save is complete.
[[noreturn]] void writeUntilKilled(const std::wstring& player, int started)
{
    QuietHost host;
    ProfileManager manager(host);
    if (!manager.SetCurrentProfile(player) || !manager.IsProfileLoaded())
        _exit(3);
    for (int round = 0;; round++) {
        FillGeneration(manager.GetRecord(), round % 2);
        if (!manager.SaveProfile())
            _exit(1);
        if (round == 0 && write(started, "s", 1) != 1)
            _exit(4);
    }
}

// One writer per player, so several run side by side (they share scores.dat,
// which this test does not look at).
struct Lane {
    std::wstring player;
    std::string profile;
    int started[2] = { -1, -1 }; // a pipe
    pid_t child = 0;
};

class ProfileCrashSafety : public k3test::ProfileFilesTest {};

// A writer killed at any moment of a save leaves the old profile or the new
// one, never a mix or a cut-off file. Twenty writers run at once so that the
// 200 trials take seconds although every save waits for the disk.
TEST_F(ProfileCrashSafety, KilledWritersNeverLeaveABrokenProfile)
{
    const std::vector<uint8_t> generations[] = { fileOfGeneration(0), fileOfGeneration(1) };
    std::vector<Lane> lanes(20);
    for (size_t i = 0; i < lanes.size(); i++) {
        Lane& lane = lanes[i];
        lane.player = L"LANE" + std::to_wstring(i);
        lane.profile = k3test::dataPath("profile_LANE" + std::to_string(i) + ".dat");
        k3test::writeBytes(lane.profile, generations[0]);
    }

    std::mt19937 random(4357);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    int passed = 0;
    int failed = 0;
    for (int wave = 0; wave < 10; wave++) {
        for (Lane& lane : lanes) {
            ASSERT_EQ(pipe(lane.started), 0);
            std::fflush(nullptr);
            lane.child = fork();
            ASSERT_GE(lane.child, 0);
            if (lane.child == 0)
                writeUntilKilled(lane.player, lane.started[1]);
            close(lane.started[1]);
        }
        for (Lane& lane : lanes) {
            char byte = 0;
            EXPECT_EQ(read(lane.started[0], &byte, 1), 1) << "a writer never saved in wave " << wave;
            close(lane.started[0]);
        }
        for (Lane& lane : lanes) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
            kill(lane.child, SIGKILL);
        }
        for (Lane& lane : lanes) {
            int status = 0;
            waitpid(lane.child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status)) << "a writer stopped by itself in wave " << wave;
            const std::vector<uint8_t> bytes = k3test::readBytes(lane.profile);
            if (bytes == generations[0] || bytes == generations[1])
                passed++;
            else
                failed++;
        }
    }
    std::printf("profile intact after a killed writer: %d passed, %d failed\n", passed, failed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(passed, 200);
}

// The "UserName" setting on the disk, as the game's settings file keeps it:
// stored for the shut-down, or written at once when asked.
class DiskSettingsHost : public ProfileHost {
public:
    void ShowMessage(const std::wstring&, const std::wstring& text) override { told.push_back(text); }
    void ShowFatalErrorW(const std::wstring& text) override { told.push_back(text); }
    void WriteUserNameSetting(const std::wstring&) override {}
    void SaveUserNameSetting(const std::wstring& name) override
    {
        Vela::Buffer buffer;
        buffer.WriteString(name);
        Vela::WriteBufferToFile(k3test::dataFile("test_settings.dat"), buffer);
    }
    std::wstring ReadUserNameSetting() override
    {
        Vela::Buffer buffer;
        return Vela::ReadBufferFromFile(k3test::dataFile("test_settings.dat"), buffer, true) ? buffer.ReadString()
                                                                                            : std::wstring();
    }
    std::wstring GetText(const std::string&) override { return L""; }
    bool OpenFirstNameDialog(ProfileManager&) override { return false; }
    bool OpenMessage(const std::string& textKey) override
    {
        told.push_back(Vela::ConvertToWString(textKey));
        return true;
    }
    bool OpenPlayersDialog() override { return false; }

    std::vector<std::wstring> told;
};

// Runs the work in a child process killed (SIGKILL) right before its disk
// change number `step` (counted from 0). False when it was killed; true when
// the work ended before reaching that step.
bool RunKilledBeforeChange(int step, const std::function<void()>& work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int changes = 0;
        platform::testing::setFileChangeHook([&] {
            if (changes++ == step)
                raise(SIGKILL);
        });
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed at step " << step;
    return true;
}

std::vector<std::wstring> listedPlayers()
{
    std::vector<std::wstring> names;
    PlayerList::Read(ProfileManager::DataFilePath(ProfileManager::kUsersFile), names);
    return names;
}

bool hasScoreEntry(const ProfileManager& manager, int group, const std::wstring& name)
{
    const ScoreEntry* entries = manager.GetScoreTable().Group(group);
    return std::any_of(entries, entries + ScoreTable::kPerGroup, [&](const ScoreEntry& entry) { return entry.name == name; });
}

// BOB, current, with a saved profile and score; ANNA before him in the list.
void writeRenameFixture()
{
    for (const auto& entry : fs::directory_iterator(k3test::dataFolder()))
        fs::remove_all(entry.path());
    DiskSettingsHost host;
    ProfileManager manager(host);
    ASSERT_TRUE(manager.AddUser(L"ANNA"));
    ASSERT_TRUE(manager.AddUser(L"BOB"));
    FillGeneration(manager.GetRecord(), 1);
    ASSERT_TRUE(manager.SaveProfile());
    host.SaveUserNameSetting(L"BOB");
}

// Renaming touches the profile file, the list, the scores and the setting;
// a writer killed before any one of its disk changes leaves a state the next
// start makes whole: the player is listed under one name, has his file and
// his score under it, and starts as current with all his progress.
TEST_F(ProfileCrashSafety, ARenameKilledAtAnyStepIsFinishedOrUndoneAtTheNextStart)
{
    const std::vector<uint8_t> progress = fileOfGeneration(1);
    ProfileRecord generation;
    FillGeneration(generation, 1);
    const int block = generation.GetModeBlock();
    int step = 0;
    for (bool finished = false; !finished; step++) {
        SCOPED_TRACE(testing::Message() << "killed before disk change " << step);
        writeRenameFixture();
        finished = RunKilledBeforeChange(step, [] {
            DiskSettingsHost host;
            ProfileManager manager(host);
            manager.SetCurrentProfile(host.ReadUserNameSetting());
            if (!manager.RenameProfile(L"BOB", L"ROBERT"))
                _exit(2);
        });

        DiskSettingsHost host;
        ProfileManager next(host);
        next.StartWithSavedPlayer(host.ReadUserNameSetting());
        next.ArriveAtScreen();
        const std::vector<std::wstring> names = listedPlayers();
        ASSERT_EQ(names.size(), 2u);
        const std::wstring& listed = names[1];
        const std::wstring other = listed == L"BOB" ? L"ROBERT" : L"BOB";
        EXPECT_TRUE(listed == L"BOB" || listed == L"ROBERT");
        EXPECT_EQ(next.GetCurrentName(), listed);
        EXPECT_TRUE(next.GetRecord() == generation) << "the progress is lost";
        EXPECT_EQ(k3test::readBytes(Vela::ConvertToString(ProfileManager::ProfilePath(listed))), progress);
        EXPECT_FALSE(fs::exists(Vela::ConvertToString(ProfileManager::ProfilePath(other))));
        EXPECT_TRUE(hasScoreEntry(next, block, listed));
        EXPECT_FALSE(hasScoreEntry(next, block, other));
        EXPECT_FALSE(fs::exists(k3test::dataPath("rename.dat")));
        EXPECT_TRUE(host.told.empty());
        if (finished) {
            EXPECT_EQ(listed, L"ROBERT");
        }
    }
    std::printf("rename killed before each of its %d disk changes\n", step - 1);
    EXPECT_GT(step, 8);
}

// A single-file save killed before any of its disk changes leaves the old
// file or the new one, whole.
TEST_F(ProfileCrashSafety, SingleFileSavesKilledAtAnyStepLeaveTheOldOrTheNewFile)
{
    struct Save {
        const char* file;
        std::function<void(ProfileManager&)> work;
    };
    const Save saves[] = {
        { "profile_BOB.dat", [](ProfileManager& manager) { FillGeneration(manager.GetRecord(), 0); manager.SaveProfile(); } },
        { "scores.dat", [](ProfileManager& manager) { manager.SubmitScore(L"BOB", 300000); manager.SaveScores(); } },
        { "users.dat", [](ProfileManager& manager) { manager.AddUser(L"CARL"); } },
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.file);
        writeRenameFixture();
        const std::vector<uint8_t> before = k3test::readBytes(k3test::dataPath(save.file));
        RunKilledBeforeChange(1000, [&] {
            DiskSettingsHost host;
            ProfileManager manager(host);
            manager.SetCurrentProfile(L"BOB");
            save.work(manager);
        });
        const std::vector<uint8_t> after = k3test::readBytes(k3test::dataPath(save.file));
        ASSERT_NE(after, before);
        int step = 0;
        for (bool finished = false; !finished; step++) {
            SCOPED_TRACE(testing::Message() << "killed before disk change " << step);
            writeRenameFixture();
            finished = RunKilledBeforeChange(step, [&] {
                DiskSettingsHost host;
                ProfileManager manager(host);
                manager.SetCurrentProfile(L"BOB");
                save.work(manager);
            });
            const std::vector<uint8_t> bytes = k3test::readBytes(k3test::dataPath(save.file));
            EXPECT_TRUE(bytes == before || bytes == after);
        }
        EXPECT_GT(step, 3);
    }
}

} // namespace
