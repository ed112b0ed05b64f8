/*
 * Runs AppSettings against real files and checks what it reads, writes and refuses to write. The
 * Settings tests lay down a shipped settings.xml and often a player's file, call ReadSettings to
 * merge them, and then look either at the fields or at the file that WriteSettings leaves. A
 * second AppSettings object stands for the next run of the game, so whatever it sees has gone
 * through the disk. The Languages tests do the same for string tables, which are chosen by an
 * index into languages.xml or by a command-line switch. The last test covers how the command line
 * is cut into words.
 */
#include "framework/app/AppSettings.h"

#include "engine/system/KInput.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using Vela::AppSettings;

std::string userSettingsFile()
{
    // The result is dropped: the call is made for its effect, before the settings path is asked
    // for.
    k3test::dataFolder();
    return Vela::ConvertToString(AppSettings::GetUserSettingsPath());
}

// A content root with shipped settings, and no player file yet.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The player's folder outlives a single test, so leftovers go first. The prefix test also
        // catches the copies set aside, such as settings.xml.damaged2, and remove_all is needed
        // because one test makes folders under these names.
        for (const auto& entry : fs::directory_iterator(fs::path(userSettingsFile()).parent_path()))
            if (entry.path().filename().string().rfind("settings.xml", 0) == 0)
                fs::remove_all(entry.path());
        // The volumes differ from the 30 that tests put in the player's file, so a value shows
        // which file it came from. UserName also serves as a key of the wrong type for the integer
        // accessor.
        content.write("res/xml/settings.xml", "<Properties>\n"
                                              "  <Integer id=\"MusicVolume\">60</Integer>\n"
                                              "  <Integer id=\"SfxVolume\">80</Integer>\n"
                                              "  <Boolean id=\"CustomCursor\">false</Boolean>\n"
                                              "  <String id=\"UserName\">shipped</String>\n"
                                              "</Properties>\n");
    }

    // Adds the root element, so the body holds only the entries. Tests that need a broken file
    // write it directly instead.
    void writePlayerFile(const std::string& body)
    {
        k3test::writeTextFile(userSettingsFile(), "<Properties>" + body + "</Properties>");
    }

    // Reads the file with the bare parser, not through AppSettings, so that shipped defaults and
    // range limits cannot hide what was really saved.
    Vela::VelaProperties readPlayerFile()
    {
        Vela::VelaProperties store;
        Vela::VelaPropertiesParser parser(&store);
        // EXPECT and not ASSERT: gtest's fatal assertions return without a value, which a function
        // returning a store cannot do.
        EXPECT_TRUE(parser.ParsePropertiesFile(AppSettings::GetUserSettingsPath()));
        return store;
    }

    // Tests reach files under this root by relative path, as in
    // fs::remove("res/xml/languages.xml"), so they depend on the root being the working directory
    // while this object lives.
    k3test::ContentRoot content;
};

TEST_F(Settings, PlayerFileWinsOverShippedDefaultsWhichWinOverTheFields)
{
    // Only one key is given, so the other values have to come from the shipped file or from the
    // fields.
    writePlayerFile("<Integer id=\"MusicVolume\">30</Integer>");
    AppSettings app;
    app.ReadSettings();
    EXPECT_EQ(app.musicVolume, 30);     // player
    EXPECT_EQ(app.sfxVolume, 80);       // shipped
    EXPECT_FALSE(app.customCursor);     // shipped
    EXPECT_TRUE(app.effects);           // default
    EXPECT_FALSE(app.windowed);         // field as it was
    EXPECT_TRUE(app.waitForVSync);
    EXPECT_EQ(app.muteCount, 0);
    EXPECT_EQ(app.languageId, 0);
    std::wstring name;
    EXPECT_TRUE(app.GetSettingString(L"UserName", name));
    EXPECT_EQ(name, L"shipped");

    // Only the player's file is written, with every key.
    app.windowed = true;
    EXPECT_TRUE(app.WriteSettings());
    Vela::VelaProperties saved = readPlayerFile();
    EXPECT_TRUE(saved.GetBoolean(L"IsWindowed"));
    EXPECT_EQ(saved.GetInteger(L"MusicVolume"), 30);
    EXPECT_EQ(saved.GetInteger(L"SfxVolume"), 80);
    EXPECT_EQ(saved.GetString(L"UserName"), L"shipped");
    // Presence is what counts here: a key that holds false must still be written out.
    for (const wchar_t* key : { L"Muted", L"WaitForVSync", L"CustomCursor", L"Effects" })
        EXPECT_TRUE(saved.HasBoolean(key));
    EXPECT_TRUE(saved.HasInteger(L"LanguageId"));
    // The merged volume is 30, so the 60 would be gone had the save gone to the shipped file.
    EXPECT_NE(k3test::readTextFile("res/xml/settings.xml").find("60"), std::string::npos);
}

// The desktop reports a tablet's or a virtual machine's pointer as a mouse;
// only the player's word tells the window to read it where it points.
TEST_F(Settings, APointerPlacedAbsolutelyIsThePlayersWord)
{
    writePlayerFile("<Boolean id=\"AbsolutePointer\">true</Boolean>");
    AppSettings app;
    app.ReadSettings();
    EXPECT_TRUE(isAbsolutePointer());
    // The flag is read through a free function, not a field of app, so it outlasts the object. The
    // second read has to set it back to false when the key is absent, not merely leave it alone.
    fs::remove(userSettingsFile());
    AppSettings next;
    next.ReadSettings();
    EXPECT_FALSE(isAbsolutePointer()) << "a mouse unless the player says otherwise";
}

TEST_F(Settings, ValuesFromThePlayersFileAreBroughtIntoRange)
{
    // Volumes are held to 0..100: 500 becomes 100 and -7 becomes 0. A language id is held to
    // 0..INT32_MAX - 1, so adding one to it cannot overflow. The list's length plays no part yet,
    // as no languages are loaded here; LoadLanguages deals with ids past its end.
    const struct {
        const char* music;
        const char* sfx;
        const char* language;
        int32_t musicField;
        int32_t sfxField;
        int32_t languageField;
    } cases[] = {
        { "500", "-7", "-2147483648", 100, 0, 0 },
        { "100", "0", "2147483647", 100, 0, INT32_MAX - 1 },
        { "-2147483648", "2147483647", "2", 0, 100, 2 },
    };
    for (const auto& c : cases) {
        writePlayerFile(std::string("<Integer id=\"MusicVolume\">") + c.music + "</Integer><Integer id=\"SfxVolume\">"
                        + c.sfx + "</Integer><Integer id=\"LanguageId\">" + c.language + "</Integer>");
        AppSettings app;
        app.ReadSettings();
        EXPECT_EQ(app.musicVolume, c.musicField) << c.music;
        EXPECT_EQ(app.sfxVolume, c.sfxField) << c.sfx;
        EXPECT_EQ(app.languageId, c.languageField) << c.language;
    }
}

TEST_F(Settings, OnlyThePlayersOwnMutesAreSaved)
{
    writePlayerFile("<Boolean id=\"Muted\">true</Boolean>");
    AppSettings app;
    app.ReadSettings();
    // The saved flag comes back as a count of one.
    EXPECT_EQ(app.muteCount, 1);

    // The results fit muteCount > autoMuteCount. With 1 and 1 the only mute is automatic, so false
    // is saved; with 2 and 1 one mute is the player's own, so true is saved.
    const struct {
        int mutes;
        int automatic;
        bool saved;
    } cases[] = { { 1, 0, true }, { 1, 1, false }, { 2, 1, true }, { 0, 0, false } };
    for (const auto& c : cases) {
        app.muteCount = c.mutes;
        app.autoMuteCount = c.automatic;
        ASSERT_TRUE(app.WriteSettings());
        EXPECT_EQ(readPlayerFile().GetBoolean(L"Muted"), c.saved) << c.mutes << " " << c.automatic;
    }
}

TEST_F(Settings, UnreliableVSyncIsSavedAsOff)
{
    // Overriding the virtual query imitates a display where vertical sync does not take hold,
    // whatever the waitForVSync setting says.
    struct Tearing : AppSettings {
        bool IsVSyncActive() const override { return false; }
    } app;
    app.ReadSettings();
    ASSERT_TRUE(app.WriteSettings());
    AppSettings next;
    next.ReadSettings();
    // The field is true when no file mentions it, so false here can only have come from the saved
    // file.
    EXPECT_FALSE(next.waitForVSync);
}

TEST_F(Settings, GenericAccessorsAndWhenTheyWrite)
{
    AppSettings app;
    int32_t number = 42;
    // The store is made by ReadSettings; before that, reads and writes through the accessors
    // return false.
    EXPECT_FALSE(app.GetSettingInteger(L"MusicVolume", number)); // no store yet
    EXPECT_FALSE(app.WriteSettingInteger(L"x", 1, true));

    app.ReadSettings();
    EXPECT_FALSE(app.GetSettingInteger(L"UserName", number)); // a string, not an integer
    // A failed read leaves the caller's variable alone, so callers can preset a default.
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(app.GetSettingInteger(L"MusicVolume", number));
    EXPECT_EQ(number, 60);

    // The last argument decides whether the file is written at once or only the store changes.
    EXPECT_TRUE(app.WriteSettingBoolean(L"Hints", true, false));
    EXPECT_FALSE(fs::exists(userSettingsFile())); // the store only
    bool hints = false;
    EXPECT_TRUE(app.GetSettingBoolean(L"Hints", hints));
    EXPECT_TRUE(hints);

    // Writing one key saves the whole store, which is how Hints, set above without a write,
    // reaches the file. The accented letter and the double space check that encoding and inner
    // blanks survive.
    EXPECT_TRUE(app.WriteSettingString(L"UserName", L"Zo\u00EB  K", true));
    EXPECT_TRUE(app.WriteSettingInteger(L"Level", 3, false));
    std::vector<std::wstring> recent{ L"a", L"b  c" };
    app.settings->SetStringVector(L"Recent", recent);
    // Replaces the 3 held in the store and also carries out the vector, which was put into the
    // store directly.
    EXPECT_TRUE(app.WriteSettingInteger(L"Level", 4, true));
    Vela::VelaProperties saved = readPlayerFile();
    EXPECT_EQ(saved.GetString(L"UserName"), L"Zo\u00EB  K");
    EXPECT_TRUE(saved.GetBoolean(L"Hints"));
    EXPECT_EQ(saved.GetInteger(L"Level"), 4);

    // Kept from one run to the next, vector included.
    AppSettings next;
    next.ReadSettings();
    std::vector<std::wstring> back;
    EXPECT_TRUE(next.GetSettingStringVector(L"Recent", back));
    EXPECT_EQ(back, recent);
}

// A player's file the game cannot read whole is kept aside before the
// shut-down writes over it; what could be read of it stays, and the next
// run finds the fresh file.
TEST_F(Settings, ADamagedPlayersFileIsKeptAside)
{
    // Nesting this deep would exhaust the stack of a reader that recursed once for each level.
    std::string nested;
    for (int i = 0; i < 100000; i++)
        nested += "<a>";
    for (int i = 0; i < 100000; i++)
        nested += "</a>";
    // The music column tells how much of the file is used. A file that breaks off gives the
    // shipped 60 although its 30 comes before the break; a well-formed file with one bad value
    // keeps its 30. The binary case passes its length, 9, because a string built from the bare
    // literal would end at the first zero byte.
    const struct {
        const char* name;
        std::string bytes; // empty name of a folder: see below
        int32_t music;
    } cases[] = {
        { "truncated", "<Properties><Integer id=\"MusicVolume\">30</Integer><String id=\"UserName\">AN", 60 },
        { "garbage", "Kx9 <<< ]]> &&", 60 },
        { "empty", "", 60 },
        { "a byte-order mark only", "\xEF\xBB\xBF", 60 },
        { "binary", std::string("\x00\x01\xFF\xFE" "skbp\x00", 9), 60 },
        { "100,000 deep", nested, 60 },
        { "a value that does not convert", "<Properties><Integer id=\"MusicVolume\">30</Integer>"
                                           "<Integer id=\"SfxVolume\">loud</Integer></Properties>", 30 },
        { "a folder", "", 60 },
    };
    const std::string file = userSettingsFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again by hand for each case: a copy left by the previous round would push this
        // one to a numbered name, and the checks below expect plain .damaged.
        SetUp();
        // Told by name, since its bytes are empty just like those of the "empty" case.
        const bool folder = std::string_view(c.name) == "a folder";
        if (folder)
            fs::create_directories(file + "/inside");
        else
            k3test::writeTextFile(file, c.bytes);

        AppSettings app;
        app.ReadSettings();
        EXPECT_TRUE(app.WereUserSettingsDamaged());
        EXPECT_EQ(app.musicVolume, c.music);
        if (folder)
            EXPECT_TRUE(fs::is_directory(file + ".damaged/inside"));
        else
            EXPECT_EQ(k3test::readTextFile(file + ".damaged"), c.bytes);
        // With the damaged file out of the way, saving is allowed again and makes a fresh file.
        ASSERT_TRUE(app.WriteSettings());

        AppSettings next;
        next.ReadSettings();
        EXPECT_FALSE(next.WereUserSettingsDamaged());
        EXPECT_EQ(next.musicVolume, c.music);
        EXPECT_FALSE(fs::exists(file + ".damaged2"));
    }
}

TEST_F(Settings, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver)
{
    const std::string file = userSettingsFile();
    k3test::writeTextFile(file, "<Properties><Integer");
    // The first copy has no number, so the names run .damaged, .damaged2 and so on to .damaged100.
    for (int number = 1; number <= 100; number++) // every name a copy may take is in use
        k3test::writeTextFile(file + ".damaged" + (number == 1 ? "" : std::to_string(number)), "older");
    AppSettings app;
    app.ReadSettings();
    EXPECT_TRUE(app.WereUserSettingsDamaged());
    // With no name left for a copy, both ways of saving must report failure and leave the player's
    // bytes as they were.
    EXPECT_FALSE(app.WriteSettings());
    EXPECT_FALSE(app.WriteSettingString(L"UserName", L"ANNA", true));
    EXPECT_EQ(k3test::readTextFile(file), "<Properties><Integer");
}

class Languages : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.write("res/xml/languages.xml", "<languages>\n"
                                               "  <lang filename=\"string_eng.xml\"/>\n"
                                               "  <lang filename=\"string_deu.xml\"/>\n"
                                               "  <lang filename=\"string_fra.xml\"/>\n"
                                               "</languages>\n");
        // ONLY_ENG exists in this table alone, so finding it later proves that the English table
        // was loaded.
        table("string_eng.xml", "Kelvaro", "<String id=\"ONLY_ENG\">e</String>");
        table("string_deu.xml", "Kelvaro DE", "");
        table("string_fra.xml", "Kelvaro FR", "");
        // Written but left out of languages.xml, so no languageId leads to it; only the Russian
        // switch does.
        table("string_rus.xml", "\xD0\x9A\xD0\xB5\xD0\xBB\xD1\x8C\xD0\xB2\xD0\xB0\xD1\x80\xD0\xBE", "");
    }

    // Every table shares TITLE_TEXT, so its value tells which table was loaded last.
    void table(const std::string& file, const std::string& title, const std::string& more)
    {
        content.write("res/xml/" + file,
                      "<Properties><String id=\"TITLE_TEXT\">" + title + "</String>" + more + "</Properties>");
    }

    k3test::ContentRoot content;
};

TEST_F(Languages, LanguageIdPicksTheTableAndNextWraps)
{
    AppSettings app;
    app.languageId = 2;
    ASSERT_TRUE(app.LoadLanguages());
    EXPECT_TRUE(app.HasSeveralLanguages());
    EXPECT_EQ(app.languageFiles, (std::vector<std::wstring>{ L"res/xml/string_eng.xml", L"res/xml/string_deu.xml",
                                                             L"res/xml/string_fra.xml" }));
    EXPECT_EQ(app.languageId, 2);
    EXPECT_EQ(app.strings->GetString(L"TITLE_TEXT"), L"Kelvaro FR");

    // The list has three entries, so the step from 2 wraps to 0.
    ASSERT_TRUE(app.LoadNextLanguage());
    EXPECT_EQ(app.languageId, 0);
    EXPECT_EQ(app.strings->GetString(L"TITLE_TEXT"), L"Kelvaro");
    ASSERT_TRUE(app.LoadNextLanguage());
    EXPECT_EQ(app.strings->GetString(L"TITLE_TEXT"), L"Kelvaro DE");
    EXPECT_TRUE(app.strings->HasString(L"ONLY_ENG")); // tables layer, they are not emptied

    // An id outside the list falls back to the first language, not to the nearest valid one: 3,
    // just past the end, gives 0 and not 2.
    for (int outside : { 3, 99, -5, INT32_MIN, INT32_MAX }) {
        app.languageId = outside;
        ASSERT_TRUE(app.LoadLanguages());
        EXPECT_EQ(app.languageId, 0) << outside;
        EXPECT_EQ(app.strings->GetString(L"TITLE_TEXT"), L"Kelvaro");
    }
}

TEST_F(Languages, RussianSwitchAlwaysLoadsTheRussianTable)
{
    AppSettings app;
    app.ParseCommandLine("game.exe -rus");
    // The switch overrides the text but not the index, which stays at 1 and goes on to 2 below.
    app.languageId = 1;
    ASSERT_TRUE(app.LoadLanguages());
    const std::wstring russian = L"\u041A\u0435\u043B\u044C\u0432\u0430\u0440\u043E";
    EXPECT_EQ(app.strings->GetString(L"TITLE_TEXT"), russian);
    EXPECT_EQ(app.languageId, 1);
    ASSERT_TRUE(app.LoadNextLanguage());
    EXPECT_EQ(app.languageId, 2); // still cycles
    EXPECT_EQ(app.strings->GetString(L"TITLE_TEXT"), russian);
}

TEST_F(Languages, MissingListOrUnsafeNamesLoadNothing)
{
    // Neither name is a plain file inside res/xml, so both are dropped and the list stays empty.
    content.write("res/xml/languages.xml", "<languages><lang filename=\"../../outside.xml\"/>"
                                           "<lang filename=\"/etc/passwd\"/></languages>");
    AppSettings app;
    app.russianStrings = true;
    EXPECT_TRUE(app.LoadLanguages()); // the Russian table needs no list entry
    EXPECT_TRUE(app.languageFiles.empty());
    app.russianStrings = false;
    EXPECT_FALSE(app.LoadLanguages());
    // The same object held the Russian title a moment ago, so LoadLanguages starts from empty
    // strings, unlike LoadNextLanguage, which layers.
    EXPECT_FALSE(app.strings->HasString(L"TITLE_TEXT"));

    fs::remove("res/xml/languages.xml");
    app.russianStrings = true;
    EXPECT_FALSE(app.LoadLanguages()); // no list: nothing at all, not even with -rus
    EXPECT_FALSE(app.strings->HasString(L"TITLE_TEXT"));
    EXPECT_FALSE(app.HasSeveralLanguages());
}

// The glyph caches are made from these before the player switches language,
// so a table not loaded yet must still give its letters, each once.
TEST_F(Languages, LanguageCharactersCoverEveryTableOnce)
{
    // Both the repeated letter inside one value and the one shared by two values must come out
    // once. The castle lies outside the basic plane and takes two char16_t units, which have to
    // stay together as a pair.
    table("string_deu.xml", "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x8F\xB0", "<String id=\"MORE\">\xC3\xBC\xC3\xBC</String>");
    AppSettings app;
    ASSERT_TRUE(app.LoadLanguages());
    // Tables in list order, keys in table order: "e" comes before "Kelvaro".
    EXPECT_EQ(app.LanguageCharacters(), u"eKlvaro\u00FCG\u00DF \U0001F3F0FR");

    // LoadLanguages is not called again: the switch alone must bring in the Russian letters.
    app.ParseCommandLine("-rus");
    std::u16string withRussian = app.LanguageCharacters();
    for (char16_t letter : std::u16string_view(u"\u041A\u0435\u043B\u044C\u0432\u0430\u0440\u043E"))
        EXPECT_NE(withRussian.find(letter), std::u16string::npos) << static_cast<int>(letter);
}

TEST(CommandLine, WordsStartAtEveryDashOutsideAWord)
{
    // A dash begins a word unless one is already open: x-opengl gives -opengl, while -a-rus stays
    // whole and does not switch to Russian. Switches match exactly, so -OPENGL and -openglx are
    // kept as words but set nothing. Text without a dash, such as game.exe, is no word.
    const struct {
        const char* line;
        std::vector<std::string> words;
        bool openGL;
        bool russian;
    } cases[] = {
        { "", {}, false, false },
        { "game -opengl -rus", { "-opengl", "-rus" }, true, true },
        { "game.exe x-opengl", { "-opengl" }, true, false },
        { "-a-rus -OPENGL -openglx", { "-a-rus", "-OPENGL", "-openglx" }, false, false },
        { "  -rus", { "-rus" }, false, true },
        { "-", { "-" }, false, false },
    };
    for (const auto& c : cases) {
        AppSettings app;
        app.ParseCommandLine(c.line);
        EXPECT_EQ(app.commandLineWords, c.words) << c.line;
        EXPECT_EQ(app.forceOpenGL, c.openGL) << c.line;
        EXPECT_EQ(app.russianStrings, c.russian) << c.line;
    }
}

} // namespace
