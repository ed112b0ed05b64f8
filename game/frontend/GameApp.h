#pragma once

#include "framework/app/VelaAppBase.h"
#include "game/items/LevelBoardWorld.h"

#include <string>
#include <thread>
#include <vector>

// The game's application class: loads the game's content over the
// framework's start-up and loop. The screens (loading screen, logo, game
// screen), profiles and dialogs join it as they are written.
class GameApp : public Vela::VelaAppBase {
public:
    GameApp();
    ~GameApp() override;

    // The framework's hooks, each handing over to the game's own step.
    void InitHook() override { InitAfterWindow(); }
    void LoadingThreadProc() override { LoadInBackground(); }
    void LoadingThreadCompleted() override { OnLoadingDone(); }
    void ShutdownHook() override { ReleaseAll(); }
    void UpdateFrames() override;

    // Start-up once the window and managers exist: the manifest and the
    // groups shown while the rest loads.
    void InitAfterWindow();
    // The loading thread's work: the remaining groups.
    void LoadInBackground();
    // Back on the main thread once the loading thread ended.
    void OnLoadingDone();
    // Shut-down before the managers go: unloads what was loaded.
    void ReleaseAll();

    bool IsLoaded() const { return loaded; }

    static constexpr const wchar_t* kManifestPath = L"res/xml/resources.xml";
    // Loaded by start-up on the main thread, in this order.
    static const std::vector<std::wstring> kStartGroups;
    // Loaded on the loading thread, in this order.
    static const std::vector<std::wstring> kBackgroundGroups;

private:
    // What the items ask of their board; installed for the application's life.
    LevelBoardWorld itemWorld;
    bool LoadGroup(const std::wstring& group);
    void ReportResourceError();

    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::wstring> loadedGroups;
    bool startGroupsLoaded = false;
    bool loaded = false;
};
