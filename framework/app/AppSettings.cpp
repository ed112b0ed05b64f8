/*
 * Keeps a property store of settings, the fields that mirror some of its keys, and the string
 * table of the current language. ReadSettings must run first, since it creates the store that the
 * other setting methods need; WriteSettings later copies the fields back and saves. LoadLanguages
 * uses the language id read from the settings, and LoadNextLanguage steps on from there. The
 * "-rus" word from ParseCommandLine replaces the listed language tables, so the command line has
 * to be parsed before the languages are loaded.
 */
#include "framework/app/AppSettings.h"

#include "engine/system/KInput.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "framework/properties/VelaPropertiesWriter.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

#include <algorithm>
#include <climits>

namespace Vela {

namespace {

// The player's file is outside input: a value no field can hold is brought
// into range here, so later arithmetic on the fields never overflows.
constexpr int32_t kMinVolume = 0;
constexpr int32_t kMaxVolume = 100;
// Language ids count up by one per switch; the list is not known yet.
constexpr int32_t kMaxLanguageId = INT32_MAX - 1;

} // namespace

// The file name is appended without a separator, so GetAppDataFolder has to end its path with one.
// An empty folder gives an empty path, which ReadSettings takes as no player's file.
std::wstring AppSettings::GetUserSettingsPath()
{
    std::wstring folder = GetAppDataFolder();
    return folder.empty() ? folder : folder + L"settings.xml";
}

// The shipped file is parsed first and the player's second into the same store, so that the
// player's values lie over the defaults. The order must stay.
void AppSettings::ReadSettings()
{
    if (!settings)
        settings = std::make_unique<VelaProperties>();
    VelaPropertiesParser parser(settings.get());
    parser.ParsePropertiesFile(ConvertToWString(kShippedSettingsPath));
    std::wstring userFile = GetUserSettingsPath();
    if (!userFile.empty())
        parser.ParsePropertiesFile(userFile);

    const VelaProperties& store = *settings;
    // Down to WaitForVSync, a missing key leaves the field as it was, so a value set before the
    // read survives. The keys after that fall back to the default given here.
    if (store.HasBoolean(L"IsWindowed"))
        windowed = store.GetBoolean(L"IsWindowed", windowed);
    // Out-of-range volumes go to the nearest limit: 250 becomes 100 and -5 becomes 0.
    if (store.HasInteger(L"MusicVolume"))
        musicVolume = std::clamp(store.GetInteger(L"MusicVolume", 47), kMinVolume, kMaxVolume);
    if (store.HasInteger(L"SfxVolume"))
        sfxVolume = std::clamp(store.GetInteger(L"SfxVolume", 95), kMinVolume, kMaxVolume);
    // The store has only a yes or no, so a saved mute comes back as a single mute, however many
    // were nested when it was saved.
    if (store.HasBoolean(L"Muted"))
        muteCount = store.GetBoolean(L"Muted", false) ? 1 : 0;
    if (store.HasBoolean(L"WaitForVSync"))
        waitForVSync = store.GetBoolean(L"WaitForVSync", true);
    customCursor = store.GetBoolean(L"CustomCursor", true);
    effects = store.GetBoolean(L"Effects", true);
    languageId = std::clamp(store.GetInteger(L"LanguageId", 0), 0, kMaxLanguageId);
    setAbsolutePointer(store.GetBoolean(L"AbsolutePointer", false));
}

// Fields win over the store: a mirrored key changed through a WriteSetting method is overwritten
// here unless its field was changed too. With two mutes of which one is automatic, 2 - 1 > 0 saves
// Muted as true; with one automatic mute alone, 1 - 1 saves false.
bool AppSettings::WriteSettings()
{
    if (!settings)
        return false;
    VelaProperties& store = *settings;
    store.SetBoolean(L"IsWindowed", windowed);
    store.SetInteger(L"MusicVolume", musicVolume);
    store.SetInteger(L"SfxVolume", sfxVolume);
    // Only the player's own mutes are kept, not those the program made.
    store.SetBoolean(L"Muted", muteCount - autoMuteCount > 0);
    // Asks the virtual method, so a derived class's answer is saved and not necessarily the
    // waitForVSync field.
    store.SetBoolean(L"WaitForVSync", IsVSyncActive());
    store.SetBoolean(L"CustomCursor", customCursor);
    store.SetBoolean(L"Effects", effects);
    store.SetInteger(L"LanguageId", languageId);

    VelaPropertiesWriter writer;
    writer.SetProperties(settings.get());
    return writer.WritePropertiesFile(GetUserSettingsPath());
}

// The getters test for the key with its type first, so a missing value is reported as false and
// not mistaken for a default.
bool AppSettings::GetSettingStringVector(const std::wstring& key, std::vector<std::wstring>& value) const
{
    if (!settings || !settings->HasStringVector(key))
        return false;
    value = settings->GetStringVector(key);
    return true;
}

bool AppSettings::GetSettingString(const std::wstring& key, std::wstring& value) const
{
    if (!settings || !settings->HasString(key))
        return false;
    value = settings->GetString(key);
    return true;
}

bool AppSettings::GetSettingInteger(const std::wstring& key, int32_t& value) const
{
    if (!settings || !settings->HasInteger(key))
        return false;
    value = settings->GetInteger(key);
    return true;
}

bool AppSettings::GetSettingBoolean(const std::wstring& key, bool& value) const
{
    if (!settings || !settings->HasBoolean(key))
        return false;
    value = settings->GetBoolean(key);
    return true;
}

namespace {

// Without writeNow nothing reaches the disk and the result is true; the value waits in the store
// for the next write, which saves the whole store.
bool writeStore(VelaProperties* store, bool writeNow)
{
    if (!writeNow)
        return true;
    VelaPropertiesWriter writer;
    writer.SetProperties(store);
    return writer.WritePropertiesFile(AppSettings::GetUserSettingsPath());
}

} // namespace

bool AppSettings::WriteSettingString(const std::wstring& key, const std::wstring& value, bool writeNow)
{
    if (!settings)
        return false;
    settings->SetString(key, value);
    return writeStore(settings.get(), writeNow);
}

bool AppSettings::WriteSettingInteger(const std::wstring& key, int32_t value, bool writeNow)
{
    if (!settings)
        return false;
    settings->SetInteger(key, value);
    return writeStore(settings.get(), writeNow);
}

bool AppSettings::WriteSettingBoolean(const std::wstring& key, bool value, bool writeNow)
{
    if (!settings)
        return false;
    settings->SetBoolean(key, value);
    return writeStore(settings.get(), writeNow);
}

// Empties the string table and the file list before reading, so a failed read of the list leaves
// both empty. With three languages, a saved id of 2 is stepped back to 1 and forward to 2 again; a
// saved 7 becomes 6, then 7, which is past the end and wraps to 0.
bool AppSettings::LoadLanguages()
{
    if (strings)
        strings->Clear();
    else
        strings = std::make_unique<VelaProperties>();
    languageFiles.clear();

    pugi::xml_document document;
    if (!LoadXmlFile(document, kLanguagesPath))
        return false;
    for (pugi::xml_node lang : document.child("languages").children("lang")) {
        std::string name = lang.attribute("filename").value();
        // The list names files beside it; anything that would leave the
        // content folders is not a language file.
        if (!isSafeContentPath(name.c_str())) {
            logMessage("Vela::VelaAppBase::LoadLanguages :Warning: \"%s\" is not a content file name.", name.c_str());
            continue;
        }
        languageFiles.push_back(ConvertToWString("res/xml/" + name));
    }
    // Stepped back so that the next step lands on it; an id below the list is
    // the first language anyway.
    languageId = languageId <= 0 ? -1 : languageId - 1;
    return LoadNextLanguage();
}

bool AppSettings::LoadNextLanguage()
{
    // The largest id is caught before adding one, as signed overflow is undefined.
    languageId = languageId == INT32_MAX ? 0 : languageId + 1;
    if (languageId < 0 || static_cast<size_t>(languageId) >= languageFiles.size())
        languageId = 0;
    // The id has already moved on, but the Russian table is loaded whatever it is, even with an
    // empty list.
    if (russianStrings)
        return LoadStringTable(ConvertToWString(kRussianStringsPath));
    if (languageFiles.empty())
        return false;
    return LoadStringTable(languageFiles[static_cast<size_t>(languageId)]);
}

// Parses into the existing table without clearing it; LoadLanguages does that beforehand.
bool AppSettings::LoadStringTable(const std::wstring& path)
{
    if (!strings)
        strings = std::make_unique<VelaProperties>();
    VelaPropertiesParser parser(strings.get());
    return parser.ParsePropertiesFile(path);
}

namespace {

void appendNewCharacters(const std::wstring& text, std::vector<bool>& seen, std::u16string& out)
{
    for (wchar_t wide : text) {
        char32_t code = static_cast<char32_t>(wide);
        // Skips control characters, lone surrogates and anything beyond Unicode's last code point.
        // The range tests must come before seen[code], which has no entry for larger values.
        if (code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000) || seen[code])
            continue;
        seen[code] = true;
        if (code < 0x10000) {
            out.push_back(static_cast<char16_t>(code));
        } else {
            // Splits a code point above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is
            // 0xF600, whose upper bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
    }
}

} // namespace

// Parses each file into a temporary table, so the strings in use stay untouched. A file that fails
// to parse is passed over. The seen flags, one per code point, are shared by all the tables, so a
// letter found in two languages is added once, in order of first appearance.
std::u16string AppSettings::LanguageCharacters() const
{
    std::vector<std::wstring> tables = languageFiles;
    if (russianStrings)
        tables.push_back(ConvertToWString(kRussianStringsPath));
    std::vector<bool> seen(0x110000, false);
    std::u16string characters;
    for (const std::wstring& path : tables) {
        VelaProperties table;
        VelaPropertiesParser parser(&table);
        if (!parser.ParsePropertiesFile(path))
            continue;
        for (const auto& [key, text] : table.Strings())
            appendNewCharacters(text, seen, characters);
        for (const auto& [key, texts] : table.StringVectors())
            for (const std::wstring& text : texts)
                appendNewCharacters(text, seen, characters);
    }
    return characters;
}

// A word runs from a '-' to the next space, and everything before the '-' is skipped: "game
// -opengl -rus" gives "-opengl" and "-rus", while "a-b" gives "-b". Quotes have no meaning here.
// The word list starts afresh at each call, but the two flags are only ever set, so a second call
// cannot turn them off.
void AppSettings::ParseCommandLine(const std::string& line)
{
    commandLineWords.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '-') {
            i++;
            continue;
        }
        size_t end = line.find(' ', i);
        if (end == std::string::npos)
            end = line.size();
        std::string word = line.substr(i, end - i);
        commandLineWords.push_back(word);
        if (word == "-opengl")
            forceOpenGL = true;
        else if (word == "-rus")
            russianStrings = true;
        i = end + 1;
    }
}

} // namespace Vela
