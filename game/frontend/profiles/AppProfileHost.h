#pragma once

#include "game/frontend/profiles/ProfileHost.h"

#include <functional>
#include <utility>

namespace Vela {
class VelaAppBase;
}

// The profile manager's host in the running game: the application's message
// boxes, settings and string table. The dialogs and the message popup are
// opened through whatever the game installs, which opens none until the
// dialog manager exists.
class AppProfileHost : public ProfileHost {
public:
    // Opens the first-name dialog for the receiver; false when it cannot.
    using FirstNameOpener = std::function<bool(ProfileManager&)>;
    // Opens the message popup with a string-table key; false when it cannot.
    using MessageOpener = std::function<bool(const std::string&)>;
    // Opens the players dialog; false when it cannot.
    using PlayersOpener = std::function<bool()>;

    // The application must outlive the host.
    explicit AppProfileHost(Vela::VelaAppBase& app) : app(app) {}

    void SetFirstNameOpener(FirstNameOpener opener) { firstNameOpener = std::move(opener); }
    void SetMessageOpener(MessageOpener opener) { messageOpener = std::move(opener); }
    void SetPlayersOpener(PlayersOpener opener) { playersOpener = std::move(opener); }

    void ShowMessage(const std::wstring& caption, const std::wstring& text) override;
    void ShowFatalErrorW(const std::wstring& text) override;
    void WriteUserNameSetting(const std::wstring& name) override;
    void SaveUserNameSetting(const std::wstring& name) override;
    std::wstring ReadUserNameSetting() override;
    std::wstring GetText(const std::string& key) override;
    bool OpenFirstNameDialog(ProfileManager& receiver) override;
    bool OpenMessage(const std::string& textKey) override;
    bool OpenPlayersDialog() override;

    static constexpr const wchar_t* kUserNameKey = L"UserName";

private:
    Vela::VelaAppBase& app;
    FirstNameOpener firstNameOpener;
    MessageOpener messageOpener;
    PlayersOpener playersOpener;
};
