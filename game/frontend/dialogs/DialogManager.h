#pragma once

#include "game/frontend/dialogs/DialogMakerTable.h"
#include "ui/dialogs/IDialogManager.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenTrack.h"

#include <memory>
#include <string>
#include <vector>

class DialogManagerHost;
class GameApp;
namespace Vela {
class IDialogResult;
class NDialog;
class VelaImage;
class WidgetManager;
}

// What stands on the screen, the same numbers on both stacks.
enum class ScreenKind : int {
    None = 0,
    MainMenu = 1,
    GameScreen = 2, // no dialog: the application's game screen
    Map = 4,
    Valleys = 5,
    LoadLevel = 6,
    Comics = 7,
    Popup = 8,
    ModalPopup = 9, // questions and messages
};

// Decides which screen the player sees and stacks the popups over it. A
// screen change fades the whole screen to black (250 ms) through the widget
// manager's dim, swaps the screens while it is black and fades back; the
// next screen's dialog is made at the request. Popups open at once; closing
// one (NDialog::Close -> BackToPrevDialog) shows what lies below, and one
// opened over a running level pauses it and silences its looping sounds
// until the level is shown again or ends; one that lets the mouse through
// while it is new does so once it takes the mouse. Main thread only.
class DialogManager : public Vela::IDialogManager, public tween::TweenListener {
public:
    static constexpr int kFadeMs = 250;

    // The host must outlive the manager; application is what dialogs are
    // made with (null in tests). Becomes the process's dialog manager.
    DialogManager(DialogManagerHost& host, GameApp* application);
    ~DialogManager() override;
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // The process's dialog manager; null when there is none.
    static DialogManager* Instance();

    // Screens: each makes the next screen's dialog now and starts the fade.
    void OpenMainMenu(bool showHighscores);
    void OpenMap(bool fromGame);
    void OpenValleys(bool expert, int afterLevel);
    void OpenLoadLevel(int level);
    void OpenComics(const std::string& comicsName);
    void StartLevel(int level);
    void ReplayLevel();

    // Popups: each is made, pushed, added to the widget tree and focused.
    void OpenGameMenu();
    void OpenOptions(bool fromGame);
    void OpenExit();
    void OpenValleyTutorial();
    // keepClear: the screen area the step points at, which the popup leaves
    // in sight; empty keeps the layout's place.
    void OpenTutorial(const std::string& imageId, const std::string& textKey, const Vela::Rect& keepClear = {});
    void OpenYesNo(const std::string& questionKey, const std::string& requestId, Vela::IDialogResult* receiver);
    void OpenChangeMode(Vela::IDialogResult* receiver, const std::string& requestId);
    void OpenTimeOut();
    void OpenStatistics(int level);
    void OpenHighscores();
    void OpenProfiles();
    void OpenItemInfo(Vela::VelaImage* picture, int frame, const std::wstring& text);
    void OpenEnterName(const std::string& requestId, const std::wstring& name, Vela::IDialogResult* receiver);
    void OpenEnterFirstName(const std::string& requestId, Vela::IDialogResult* receiver);
    void OpenMsg(const std::string& textKey);

    // Records a shown screen or popup (dialog null for the game screen).
    void PushDialog(ScreenKind kind, Vela::NDialog* dialog);
    // After a dialog closed itself: shows what lies below. Fatal when
    // nothing does.
    void BackToPrevDialog() override;
    // Shows the next screen while the screen is black.
    void OnScreenFadeDone();
    // A popup that left the widget tree without closing (it asked for
    // another screen instead) leaves the stacks at once: nothing may point
    // at it once it is deleted at the end of the frame. What lay below is
    // not shown again, and a paused level stays paused.
    void ForgetDialog(Vela::NDialog* dialog);
    // A popup that let the mouse through until it could be seen
    // (Widget::LetsMouseThrough) now takes it: the level below it pauses.
    void PopupSeen(Vela::NDialog* dialog);

    void OnStart(TweenTrack&) override {}
    void OnStep(TweenTrack&) override {}
    void OnComplete(TweenTrack& track) override;

    // Stops a running level and takes its screen out of the tree (the
    // valley board replaces it); nothing without a game screen.
    void DropLevelScreen() { StopLevelScreen(); }
    // Set by the valley tutorial while it shows; the valley board waits.
    bool IsValleyTutorialShown() const { return valleyTutorial; }
    void SetValleyTutorialShown(bool shown) { valleyTutorial = shown; }
    // The name being changed by the profiles dialog's name entry.
    const std::wstring& GetEditedName() const { return editedName; }
    void SetEditedName(const std::wstring& name) { editedName = name; }

    // State, for the screens and for tests.
    // True from a screen change's request until the next screen has faded
    // in.
    bool IsFading() const;
    // True from a screen change's request until the screen is black and the
    // next screen shown: the screen on show is going, and so is a popup that
    // asked for the change, so the application holds the player's input back.
    // The new screen takes input while it fades in.
    bool IsLeavingScreen() const { return targetScreen != ScreenKind::None; }
    // The kind last recorded for the fades' bookkeeping, not the kind on
    // show: None once the stacks were cleared (so while a main menu, map,
    // loading, comics or game screen is shown) and not lowered when a popup
    // closes. What is on show is GetKindStack().back().
    ScreenKind GetTopKind() const { return topKind; }
    Vela::NDialog* GetTopDialog() const { return topDialog; }
    Vela::NDialog* GetCurrentScreen() const { return currentScreen; }
    const std::vector<ScreenKind>& GetKindStack() const { return kinds; }
    const std::vector<Vela::NDialog*>& GetDialogStack() const { return dialogs; }
    int GetLevel() const { return level; }
    // True while a popup keeps the level's looping sounds silent.
    bool IsLevelSoundMuted() const { return levelSoundMuted; }

private:
    DialogArgs Args() const;
    void StartScreen(ScreenKind kind, DialogId id, const DialogArgs& args, const std::string& logLine);
    void StartFade(ScreenKind kind);
    // The dialog opened, or null when none is made for the id.
    Vela::NDialog* OpenPopup(ScreenKind kind, DialogId id, const DialogArgs& args, const std::string& logLine);
    void OnBlack();
    void ArriveAt(ScreenKind target);
    void KillCurrentScreen();
    // Takes the screen out of the widget tree (deleted at the frame's end)
    // and off the stacks.
    void Kill(Vela::NDialog* screen);
    void ClearStacks();
    void Push(ScreenKind kind, Vela::NDialog* dialog);
    void PauseLevel();
    void PauseUnder(Vela::NDialog* popup);
    void ResumeLevel();
    void ReleaseLevelSound();
    void StopLevelScreen();
    void Greet(Vela::NDialog* dialog);

    DialogManagerHost& host;
    GameApp* application;
    Vela::WidgetManager& widgets;
    std::vector<Vela::NDialog*> dialogs;
    std::vector<ScreenKind> kinds;
    TweenTrack fadeOut;
    TweenTrack fadeIn;
    ScreenKind targetScreen = ScreenKind::None;
    int teardown = 0;
    Vela::NDialog* topDialog = nullptr;
    ScreenKind topKind = ScreenKind::None;
    int level = 0;
    int valleysValue = 0;
    bool valleysFlag = false;
    ScreenKind nextKind = ScreenKind::None;
    // The next screen's dialog, owned here until it is shown.
    std::unique_ptr<Vela::NDialog> pending;
    Vela::NDialog* currentScreen = nullptr;
    // The map kept, hidden, below the valleys.
    Vela::NDialog* beneath = nullptr;
    bool valleyTutorial = false;
    std::wstring editedName;
    // Whether this manager holds one count of the looping sounds' silence;
    // never more than one, so the count comes back to 0 with the level.
    bool levelSoundMuted = false;
    // The popup over the level that cannot have been seen yet: the level
    // runs on under it, taking the clicks meant for it, until it is seen.
    Vela::NDialog* unseenPopup = nullptr;
};
