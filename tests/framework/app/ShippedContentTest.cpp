/*
 * Loads the real globals, settings and languages from the source tree and compares a few values
 * with what the program expects, so changing those values in the content means changing them here
 * too.
 */
#include "framework/app/AppSettings.h"
#include "framework/app/GlobalValues.h"
#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The files under res/xml that the program reads at start-up.
TEST(ShippedContent, SettingsLanguagesAndGlobalsLoad)
{
    // A settings file left by another test would hide the shipped defaults.
    fs::remove(Vela::ConvertToString(Vela::AppSettings::GetUserSettingsPath()));
    fs::path previous = fs::current_path();
    fs::current_path(K3_SOURCE_DIR);

    Vela::GlobalValues globals;
    globals.Load("res/xml/globals.xml");
    EXPECT_EQ(globals.GetWString("PROFILE_PATH_NAME"), L"Kelvaro3");
    EXPECT_FALSE(globals.GetBoolean("SHOW_APPSTORE"));

    Vela::AppSettings app;
    // These start out different from the expected values, so the checks below pass only if
    // ReadSettings really assigns them.
    app.windowed = true;
    app.musicVolume = 0;
    app.ReadSettings();
    EXPECT_FALSE(app.windowed);
    EXPECT_EQ(app.musicVolume, 47);
    EXPECT_EQ(app.sfxVolume, 95);
    EXPECT_TRUE(app.waitForVSync);

    ASSERT_TRUE(app.LoadLanguages());
    EXPECT_TRUE(app.HasSeveralLanguages());
    EXPECT_EQ(app.strings->GetString(L"TITLE_TEXT"), L"Kelvaro 3");
    EXPECT_EQ(app.strings->GetString(L"TITLE_VERSION"), L"1.0");
    // The language argument must be parsed before the load that replaces the strings.
    app.ParseCommandLine("-rus");
    ASSERT_TRUE(app.LoadNextLanguage());
    EXPECT_EQ(app.strings->GetString(L"TITLE_TEXT"), L"\u041A\u0435\u043B\u044C\u0432\u0430\u0440\u043E 3");

    fs::current_path(previous);
}

} // namespace
