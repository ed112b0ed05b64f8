// The shipped content the program starts on: every file the resource
// manifest names exists, and every group the game loads is in it.

#include "framework/resources/ResourceManager.h"
#include "game/frontend/GameApp.h"
#include "framework/util/StringUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Content, TheManifestNamesOnlyFilesThatExistInTheGroupsTheGameLoads)
{
    // Content is read relative to the content root, as the program reads it.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(K3_SOURCE_DIR);
    Vela::ResourceManager resources;
    bool parsed = resources.ParseResourcesFile(GameApp::kManifestPath);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(resources.HasFailed()) << Vela::ConvertToString(resources.GetErrorText());

    int named = 0;
    for (auto type : { Vela::ResourceManager::kImage, Vela::ResourceManager::kSound, Vela::ResourceManager::kMusic,
                       Vela::ResourceManager::kFont, Vela::ResourceManager::kMovie }) {
        for (const auto& [id, record] : resources.GetMap(type)) {
            if (record->fromProgram)
                continue;
            std::filesystem::path path = Vela::ConvertToString(record->path);
            if (path.is_relative())
                path = std::filesystem::path(K3_SOURCE_DIR) / path;
            EXPECT_TRUE(std::filesystem::is_regular_file(path)) << Vela::ConvertToString(id) << ": " << path;
            named++;
        }
    }
    EXPECT_GT(named, 0);

    // Set-up needs both start groups; of the loading thread's groups some
    // may be empty until their screens have content.
    for (const std::wstring& group : GameApp::kStartGroups)
        EXPECT_GT(resources.GetGroupResourceCount(group), 0) << Vela::ConvertToString(group);
    int background = 0;
    for (const std::wstring& group : GameApp::kBackgroundGroups)
        background += resources.GetGroupResourceCount(group);
    EXPECT_GT(background, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(K3_SOURCE_DIR "/res/icons/160.bmp"));
}

} // namespace
