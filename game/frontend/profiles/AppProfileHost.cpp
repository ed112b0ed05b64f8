/*
 * Passes the profile manager's requests on to the application, the string table and the installed
 * openers. The dialog calls report false while their opener is unset, so a caller can tell that
 * nothing was opened.
 */
#include "game/frontend/profiles/AppProfileHost.h"

#include "framework/app/VelaAppBase.h"
#include "framework/resources/ResourceAccess.h"

void AppProfileHost::ShowMessage(const std::wstring& caption, const std::wstring& text)
{
    app.ShowMessage(caption, text);
}

void AppProfileHost::ShowFatalErrorW(const std::wstring& text)
{
    app.ShowFatalErrorW(text);
}

void AppProfileHost::WriteUserNameSetting(const std::wstring& name)
{
    // Written with the other settings at shut-down.
    app.WriteSettingString(kUserNameKey, name, false);
}

void AppProfileHost::SaveUserNameSetting(const std::wstring& name)
{
    // Differs from WriteUserNameSetting only in the last argument: true here does not leave the
    // write to shut-down.
    app.WriteSettingString(kUserNameKey, name, true);
}

std::wstring AppProfileHost::ReadUserNameSetting()
{
    std::wstring name;
    // A missing setting and a stored empty name look the same to the caller.
    return app.GetSettingString(kUserNameKey, name) ? name : std::wstring();
}

std::wstring AppProfileHost::GetText(const std::string& key)
{
    return Vela::GetStringById(key);
}

bool AppProfileHost::OpenFirstNameDialog(ProfileManager& receiver)
{
    // The opener is tested first because calling an empty std::function throws
    // std::bad_function_call.
    return firstNameOpener && firstNameOpener(receiver);
}

bool AppProfileHost::OpenMessage(const std::string& textKey)
{
    return messageOpener && messageOpener(textKey);
}

bool AppProfileHost::OpenPlayersDialog()
{
    return playersOpener && playersOpener();
}
