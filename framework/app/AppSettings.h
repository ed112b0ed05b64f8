#pragma once

#include "framework/properties/VelaProperties.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vela {

// The application's settings, language string table and command line. The
// settings are layered from the shipped defaults ("res/xml/settings.xml")
// and the player's copy ("settings.xml" in the per-user data folder), which
// is the only one written. A player's copy that cannot be read whole is moved
// aside (DamagedFile) before anything writes over it; what could be read of
// it stays in the store. The application object builds on this class.
class AppSettings {
public:
    static constexpr const char* kShippedSettingsPath = "res/xml/settings.xml";
    static constexpr const char* kLanguagesPath = "res/xml/languages.xml";
    static constexpr const char* kRussianStringsPath = "res/xml/string_rus.xml";

    AppSettings() = default;
    virtual ~AppSettings() = default;

    // Reads both settings files into the store (creating it) and copies the
    // application's keys into the fields below.
    void ReadSettings();
    // Copies the fields into the store and writes the player's file; true
    // when it was written. Never written over a damaged file that could not
    // be moved aside.
    bool WriteSettings();
    // The player's file was found damaged by the last ReadSettings; the
    // game tells the player.
    bool WereUserSettingsDamaged() const { return userSettingsDamaged; }
    // The player's settings file; empty when there is no per-user data folder.
    static std::wstring GetUserSettingsPath();

    // False without a store or without a value of that type under the key
    // (the out value is then left alone).
    bool GetSettingStringVector(const std::wstring& key, std::vector<std::wstring>& value) const;
    bool GetSettingString(const std::wstring& key, std::wstring& value) const;
    bool GetSettingInteger(const std::wstring& key, int32_t& value) const;
    bool GetSettingBoolean(const std::wstring& key, bool& value) const;
    // Store the value; with writeNow the whole store is written at once. False
    // without a store, or when the write was asked for and failed.
    bool WriteSettingString(const std::wstring& key, const std::wstring& value, bool writeNow);
    bool WriteSettingInteger(const std::wstring& key, int32_t value, bool writeNow);
    bool WriteSettingBoolean(const std::wstring& key, bool value, bool writeNow);

    // Reads the language list and loads the language at languageId.
    bool LoadLanguages();
    // Moves to the next language (wrapping) and loads its string table.
    bool LoadNextLanguage();
    bool HasSeveralLanguages() const { return languageFiles.size() > 1; }
    // Every character of every string table the player can switch to, once
    // each, in UTF-16: the glyph caches are made once, before any switch, so
    // they must already hold the letters of the languages not shown yet.
    std::u16string LanguageCharacters() const;

    // Keeps the words that begin with '-' and notes "-opengl" and "-rus".
    void ParseCommandLine(const std::string& line);

    // Whether presents are paced by vertical sync; the main loop refines it.
    virtual bool IsVSyncActive() const { return waitForVSync; }

    std::unique_ptr<VelaProperties> settings;
    std::unique_ptr<VelaProperties> strings;
    std::vector<std::wstring> languageFiles;
    int32_t languageId = 0;
    std::vector<std::string> commandLineWords;
    bool forceOpenGL = false;
    bool russianStrings = false;

    // Fields the settings keys mirror.
    bool windowed = false;
    int32_t musicVolume = 47;
    int32_t sfxVolume = 95;
    int32_t muteCount = 0;
    int32_t autoMuteCount = 0; // mutes made by the program, not the player
    bool waitForVSync = true;
    bool customCursor = true;
    bool effects = true;

private:
    void ReadUserSettings();
    bool WriteStore();
    bool LoadStringTable(const std::wstring& path);

    bool userSettingsDamaged = false;
    bool userSettingsWritable = true;
};

} // namespace Vela
