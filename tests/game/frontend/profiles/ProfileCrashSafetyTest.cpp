#include "framework/properties/Buffer.h"
#include "tests/game/frontend/profiles/ProfileTestSupport.h"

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
    std::wstring GetText(const std::string&) override { return L""; }
    bool OpenFirstNameDialog(ProfileManager&) override { return false; }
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

} // namespace
