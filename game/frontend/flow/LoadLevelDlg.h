#pragma once

#include "toolkit/machines/IGenerateListener.h"
#include "toolkit/machines/NGenerateTimer.h"
#include "ui/dialogs/NDialog.h"

#include <string>

namespace Vela {
class NProgressBar;
class NText;
}

// The screen between the map and a level (screen 6): while it is built it
// reads the level and loads its resource groups, then shows the level's
// title, introduction and tasks under a bar that fills in a fixed 3.5 s.
// Once the bar is full, a click, Enter or Escape starts the level, once.
class LoadLevelDlg : public Vela::NDialog, public IGenerateListener {
public:
    static constexpr const char* kLayout = "LoadLevelMenu";
    static constexpr const wchar_t* kPictureGroup = L"LEVEL_LOAD_MENU";
    static constexpr int kFillMs = 3500;

    // level: the level number from 1. Nothing is loaded before OnBeforeShow.
    LoadLevelDlg(Vela::VelaAppBase* application, int level);
    // Frees the dialog's pictures; the level's groups stay for the level.
    ~LoadLevelDlg() override;

    void OnBeforeShow() override;
    void Update() override;
    void OnGenerate() override;
    // Any button, any click count.
    void MouseDown(int localX, int localY, int clickCount) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;
    using Vela::NDialog::MouseDown;

    // Starts the level once the bar is full; a level that could not be read
    // leads back to the map instead. Nothing before the bar is full.
    void Continue();

    // "LOADING_LEVEL_NUMBER" with the episode and the place in it, or the
    // bonus level's name for levels 41 to 43.
    static std::wstring TitleText(int level);

    int GetLevel() const { return level; }
    bool IsReady() const { return ready; }
    bool IsStarted() const { return started; }
    bool IsLevelLoaded() const { return levelLoaded; }
    float GetProgress() const;

private:
    void FindControls();
    void LoadLevel();
    void LoadLevelGroups(const std::string& resSection, const std::string& episodeSection);
    void ShowTexts();

    NGenerateTimer timer;
    Vela::NProgressBar* progressBar = nullptr;
    Vela::NText* pretext = nullptr;
    Vela::NText* title = nullptr;
    Vela::NText* tasks = nullptr;
    int level;
    bool ready = false;
    bool started = false;
    bool levelLoaded = false;
};
