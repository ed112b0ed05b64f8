#pragma once

#include "framework/app/VelaAppBase.h"
#include "framework/util/CountedPtr.h"
#include "game/board/levels/LevelDescription.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/items/LevelBoardWorld.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AppDialogHost;
class AppFrontEndLinks;
class AppGameScreenHost;
class AppProfileHost;
class Game;
class GameBoardHost;
class LoadingScreen;
class LogoDlg;
class ProfileManager;
namespace Vela {
class Widget;
class WidgetManager;
class XmlDialogManager;
}

// The game's application class: the set-up once the window exists (first
// groups, profiles, cursors, logo screen, dialog manager), the loading
// thread's work, the hand-over to the main menu, the game screen made once
// and reused for every level, the pause of a level when the window loses
// the focus, and the shut-down of what it made.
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
    void LostFocus() override;
    // Delivers the queued events one at a time. While the screen on show
    // fades out for a screen change, presses, keys, typed characters and the
    // wheel are dropped: that screen, or a popup that already asked for the
    // change, would act on something that is going. Once the next screen
    // shows, its fade-in takes input, so the player's first click counts.
    // Moves and releases always arrive, so nothing stays held.
    bool ProcessEvents(int ignored = 0) override;
    bool IsInputHeld() const;
    // The main menu alone on the screen, settled, with no input for
    // kRestAfterMs: only its sky shimmers.
    bool IsAtRest() override;
    static constexpr int kRestAfterMs = 1000;
    // The dialog manager as a Vela::IDialogManager*; null before set-up.
    void* GetIDialogManager() override;

    void InitAfterWindow();
    // The loading thread's work: level tables, dialog layouts, music, then
    // the groups one resource at a time. Stops at the shut-down flag.
    void LoadInBackground();
    // Back on the main thread once the loading thread ended.
    void OnLoadingDone();
    // Shut-down before the framework's managers go.
    void ReleaseAll();

    // Called by the logo screen after its last picture, and by the loading
    // screen when it has faded out.
    void ShowLoadingScreen();
    void LeaveLoadingScreen();

    // The game screen: made on the first level start and kept; Remove
    // takes it out of the widget tree only. Nothing happens without one.
    void CreateGameScreen(int level);
    void RemoveGameScreen(bool fullClear);
    void PauseGame(bool pause);
    // "IMAGE_CURSOR" on all 13 cursor kinds, and the system cursor hidden.
    void SetCursorImages();

    counted::ptr<LevelDescription> GetLevelDescriptionPtr() const { return levelDescription; }
    counted::ptr<DialogManager> GetDialogManagerPtr() const { return dialogManager; }
    // Null before set-up and after shut-down.
    ProfileManager* GetProfileManager() const { return profileManager.get(); }
    // What the board reaches the front end through; owned here.
    GameBoardHost* GetBoardHost() const { return boardHost.get(); }
    Game* GetGameScreen() const { return gameScreen; }
    bool IsGameScreenShown() const { return gameScreenShown; }
    LogoDlg* GetLogo() const { return logo; }
    LoadingScreen* GetLoadingScreen() const { return loadingScreen; }
    Vela::WidgetManager* GetWidgets() const;
    bool IsLoaded() const { return loaded; }
    // Set by the typed cheat word; nothing clears it.
    bool IsCheatsOn() const { return cheatsOn; }
    void SetCheatsOn() { cheatsOn = true; }

    static constexpr const wchar_t* kManifestPath = L"res/xml/resources.xml";
    static constexpr const char* kDialogsPath = "res/xml/dialogs.xml";
    // What the player is told when the settings file was found damaged.
    static constexpr const char* kSettingsResetText = "SETTINGS_RESET";
    // Loaded by set-up on the main thread, in this order.
    static const std::vector<std::wstring> kStartGroups;
    // Loaded on the loading thread, in this order.
    static const std::vector<std::wstring> kBackgroundGroups;
    // After each resource the loading thread gives the main thread time to
    // draw the loading screen's bar.
    static constexpr uint32_t kLoadingPauseMs = 30;
    // The game's own screen, which the window scales to whatever it shows.
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;
    // Music stream ids 0 to 7: the menu track, then the game tracks.
    static const std::vector<std::wstring> kMusicFiles;

private:
    void CheckGlobals();
    void SetUpProfiles();
    void SetUpCursors();
    void ShowLogo();
    bool LoadMusic();
    bool LoadBackgroundGroups();
    void RemoveScreen(Vela::Widget* screen, bool deleteNow);

    // What the items ask of their board; installed for the application's life.
    LevelBoardWorld itemWorld;
    LoadingScreen* loadingScreen = nullptr;
    LogoDlg* logo = nullptr;
    std::unique_ptr<AppProfileHost> profileHost;
    std::unique_ptr<ProfileManager> profileManager;
    // The first-name dialog answers the profile manager through this.
    std::unique_ptr<AppGameScreenHost> screenHost;
    std::unique_ptr<GameBoardHost> boardHost;
    std::unique_ptr<AppDialogHost> dialogHost;
    // How the menus reach this application; installed while it lives.
    std::unique_ptr<AppFrontEndLinks> frontEndLinks;
    Game* gameScreen = nullptr;
    bool gameScreenShown = false;
    counted::ptr<Vela::XmlDialogManager> dialogLayouts;
    counted::ptr<DialogManager> dialogManager;
    counted::ptr<LevelDescription> levelDescription;
    bool loaded = false;
    bool cheatsOn = false;
    // The application clock when the last input event arrived.
    int lastInputTime = 0;
};
