#pragma once

#include "game/frontend/dialogs/GreetingScreen.h"
#include "ui/dialogs/IDialogResult.h"
#include "ui/dialogs/NDialog.h"

#include <string>

class NMainField;

// The main menu (screen 1): the picture field behind the buttons that start
// the game, change the player, the options and the mode, ask to quit and
// may open the game's web page. Its pictures ("MAIN_MENU_ONLY") are loaded
// when it is built and freed with it.
class MainMenuDlg : public Vela::NDialog, public Vela::IDialogResult, public GreetingScreen {
public:
    static constexpr const char* kLayout = "MainMenu";
    static constexpr const wchar_t* kPictureGroup = L"MAIN_MENU_ONLY";

    // With showHighscores the high-score popup opens after 100 ms of shown
    // updates (after the last episode's closing comics).
    MainMenuDlg(Vela::VelaAppBase* application, bool showHighscores);
    ~MainMenuDlg() override;

    // The greeting ribbon names the current player.
    void UpdateGreeting() override;
    // The map, or first the comics the player has not seen.
    void Play();
    // Opens the "APPSTORE_URL" address of the globals.
    static bool OpenAppStore();
    // Only http and https addresses are opened, by a fixed opener program
    // and never through a shell: the address comes from content. False
    // when it was refused or could not be opened.
    static bool OpenWebPage(const std::string& address);

    NMainField* GetField() const { return field; }

    void OnBeforeShow() override;
    void OnShow() override;
    void OnHide() override;
    void AddedToManager(Vela::WidgetManager* newManager) override;
    // Shown again over a closed popup, the web-page button keeps its rule.
    void SetVisible(bool on) override;
    void RefreshTexts() override;
    void KeyDown(int key) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnSignal(std::string generator, std::string signal) override;
    void OnDialogResult(Vela::NDialog*, std::string, std::string) override {}

private:
    void ShowAppStoreButton();
    void ReleaseControls();

    NMainField* field = nullptr;
    bool showHighscores;
};
