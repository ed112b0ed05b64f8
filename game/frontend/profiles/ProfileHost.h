#pragma once

#include <string>

class ProfileManager;

// What the profile manager needs of the running game: its message boxes and
// message popup, the "UserName" setting, the string table, the first-name
// dialog and the players dialog. The game's
// application provides it; tests give a recording double.
class ProfileHost {
public:
    virtual ~ProfileHost() = default;

    // A plain message box.
    virtual void ShowMessage(const std::wstring& caption, const std::wstring& text) = 0;
    // The "FATAL ERROR" box; the game goes on afterwards.
    virtual void ShowFatalErrorW(const std::wstring& text) = 0;
    // Stores the "UserName" setting (written with the other settings later).
    virtual void WriteUserNameSetting(const std::wstring& name) = 0;
    // Stores the "UserName" setting and writes the settings file at once.
    virtual void SaveUserNameSetting(const std::wstring& name) = 0;
    // The "UserName" setting as stored; empty when there is none.
    virtual std::wstring ReadUserNameSetting() = 0;
    // The text of a string-table key in the current language; empty when missing.
    virtual std::wstring GetText(const std::string& key) = 0;
    // Opens the first-name dialog with the request "first_profile", answering
    // to `receiver`. False when no dialog manager exists yet.
    virtual bool OpenFirstNameDialog(ProfileManager& receiver) = 0;
    // Opens the game's message popup with the text of a string-table key.
    // False while no popup can open (before the game has a dialog manager).
    virtual bool OpenMessage(const std::string& textKey) = 0;
    // Opens the players dialog, where the player picks who plays. False
    // while no dialog can open.
    virtual bool OpenPlayersDialog() = 0;
};
