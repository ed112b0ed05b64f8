#include "framework/app/AppSettings.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::wstring keyName(int i)
{
    std::wstring digits = std::to_wstring(i);
    return L"key" + std::wstring(4 - digits.size(), L'0') + digits;
}

// The settings file holds one whole generation: every key of it, nothing mixed.
bool holdsOneGeneration(const std::wstring& path)
{
    Vela::VelaProperties store;
    Vela::VelaPropertiesParser parser(&store);
    if (!parser.ParsePropertiesFile(path) || !store.HasInteger(L"MusicVolume"))
        return false;
    int generation = store.GetInteger(L"MusicVolume");
    if (generation != 0 && generation != 1)
        return false;
    const std::wstring value(20, generation ? L'B' : L'A');
    for (int i = 0; i < 1500; i++) {
        if (store.GetString(keyName(i), L"") != value)
            return false;
    }
    return true;
}

TEST(SettingsCrashSafety, KilledWritersNeverLeaveABrokenFile)
{
    const std::string profile = "Kelvaro3Tests";
    k3test::dataFolder(); // $XDG_DATA_HOME for the child too
    const std::wstring path = Vela::AppSettings::GetUserSettingsPath();
    const std::string marker = k3test::dataFolder() + "probe-started";

    // The old values: generation 0, written by the same code.
    {
        Vela::AppSettings app;
        app.settings = std::make_unique<Vela::VelaProperties>();
        app.musicVolume = 0;
        for (int i = 0; i < 1500; i++)
            app.settings->SetString(keyName(i), std::wstring(20, L'A'));
        ASSERT_TRUE(app.WriteSettings());
        ASSERT_TRUE(holdsOneGeneration(path));
    }

    // A writer that rewrote the file in place would leave it broken for most
    // of each write: fifty kills at random moments catch that many times
    // over, and each costs a program start.
    constexpr int kRounds = 50;
    std::mt19937 random(4357);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    int passed = 0;
    int failed = 0;
    for (int round = 0; round < kRounds; round++) {
        fs::remove(marker);
        std::string program = K3_SETTINGS_WRITER_PROBE;
        std::string profileArgument = profile;
        std::string markerArgument = marker;
        char* argv[] = { program.data(), profileArgument.data(), markerArgument.data(), nullptr };
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
        for (int wait = 0; wait < 5000 && !fs::exists(marker); wait++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        if (holdsOneGeneration(path))
            passed++;
        else
            failed++;
    }
    std::printf("settings file intact after a killed writer: %d passed, %d failed\n", passed, failed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(passed, kRounds);
}

} // namespace
