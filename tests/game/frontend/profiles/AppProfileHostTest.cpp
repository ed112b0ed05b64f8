#include "framework/app/VelaAppBase.h"
#include "framework/properties/VelaProperties.h"
#include "game/frontend/profiles/AppProfileHost.h"
#include "tests/support/ProfileRig.h"

#include <filesystem>

namespace {

class AppHost : public k3test::ProfileFilesTest {};

// The running game's host: the player's name goes to the settings (written
// later, with the others), and the first-name dialog opens only once the
// dialog manager has installed its opener.
TEST_F(AppHost, NameSettingAndFirstNameDialog)
{
    Vela::VelaAppBase app;
    app.settings = std::make_unique<Vela::VelaProperties>();
    AppProfileHost appHost(app);
    ProfileManager manager(appHost);

    ASSERT_TRUE(manager.SetCurrentProfile(L"ЖЕНЯ"));
    std::wstring stored;
    ASSERT_TRUE(app.GetSettingString(AppProfileHost::kUserNameKey, stored));
    EXPECT_EQ(stored, L"ЖЕНЯ");
    EXPECT_FALSE(std::filesystem::exists(Vela::ConvertToString(Vela::AppSettings::GetUserSettingsPath())));

    EXPECT_TRUE(manager.SetCurrentProfile(L"")); // no dialog manager yet: nothing opens
    int opened = 0;
    appHost.SetFirstNameOpener([&](ProfileManager& receiver) {
        opened += &receiver == &manager ? 1 : 100;
        return true;
    });
    manager.LoadProfile();
    EXPECT_EQ(opened, 1);
}

} // namespace
