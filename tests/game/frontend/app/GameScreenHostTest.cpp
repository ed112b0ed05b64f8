// The running game's game-screen host as the level's end reaches it.

#include "framework/resources/ResourceManager.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/app/AppGameScreenHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GroupsDeleted : public Vela::ResourceManager {
public:
    void DeleteGroup(const std::wstring& group) override { deleted.push_back(group); }
    std::vector<std::wstring> deleted;
};

class AppWithGroups : public GameApp {
public:
    Vela::ResourceManager* GetResourceManager() const override { return &groups; }
    mutable GroupsDeleted groups;
};

// A level is stopped once when the valleys open and again when the map
// does; by then its description is cleared and names no group.
TEST(AppGameScreenHost, FreesTheLevelsGroupsButNothingForALevelStoppedTwice)
{
    AppWithGroups app;
    AppGameScreenHost host(app);
    host.DeleteResourceGroup(L"LEVELS_MEADOW");
    host.DeleteResourceGroup(L"");
    EXPECT_EQ(app.groups.deleted, std::vector<std::wstring> { L"LEVELS_MEADOW" });
}

} // namespace
