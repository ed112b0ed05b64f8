/*
 * Moves the game between full screens through a fade and stacks popups over them without one. A
 * screen request stores the next dialog in `pending` and starts darkening; when that ends, OnBlack
 * removes the old screen, puts up the new one and starts brightening. Popups are pushed at once,
 * and BackToPrevDialog takes the top entry off again. `dialogs` and `kinds` run in parallel and
 * must change together; a null dialog stands for the game screen or for a screen that was killed.
 */
#include "game/frontend/dialogs/DialogManager.h"

#include "game/frontend/dialogs/DialogManagerHost.h"
#include "game/frontend/dialogs/GreetingScreen.h"
#include "ui/dialogs/NDialog.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace {

DialogManager* instance = nullptr;

bool IsPopup(ScreenKind kind)
{
    return kind == ScreenKind::Popup || kind == ScreenKind::ModalPopup;
}

} // namespace

DialogManager::DialogManager(DialogManagerHost& host, GameApp* application)
    : host(host), application(application), widgets(host.GetWidgetManager()),
      fadeOut("fade_out", static_cast<float>(kFadeMs), 0, 1), fadeIn("fade_in", static_cast<float>(kFadeMs), 0, 1)
{
    instance = this;
    widgets.screenDim = 0;
    widgets.tweens.AddListener(this);
    // The names describe the dimming, not the picture: fadeIn raises it to 255, which is black,
    // and fadeOut brings it back to 0.
    fadeOut.AddTarget(&widgets.screenDim, 0);
    fadeIn.AddTarget(&widgets.screenDim, 255);
}

DialogManager::~DialogManager()
{
    widgets.tweens.RemoveListener(this);
    // If a newer manager has installed itself meanwhile, destroying this one leaves the newer in
    // place.
    if (instance == this)
        instance = nullptr;
}

DialogManager* DialogManager::Instance()
{
    return instance;
}

DialogArgs DialogManager::Args() const
{
    DialogArgs args;
    args.application = application;
    return args;
}

// --- Screens ---------------------------------------------------------------

void DialogManager::OpenMainMenu(bool showHighscores)
{
    DialogArgs args = Args();
    args.flag = showHighscores;
    StartScreen(ScreenKind::MainMenu, DialogId::MainMenu, args, "Open MainMenu");
}

void DialogManager::OpenMap(bool fromGame)
{
    if (fromGame)
        host.FadeOutMusic();
    StartScreen(ScreenKind::Map, DialogId::Map, Args(), fromGame ? "Open Map(from_game)" : "Open Map");
}

void DialogManager::OpenValleys(bool expert, int afterLevel)
{
    valleysFlag = expert;
    // Kept besides being passed to the maker, because ArriveAt chooses the music by it once the
    // fade is over.
    valleysValue = afterLevel;
    DialogArgs args = Args();
    args.flag = expert;
    args.number = afterLevel;
    StartScreen(ScreenKind::Valleys, DialogId::Valleys, args, "Open Valleys");
}

void DialogManager::OpenLoadLevel(int levelNumber)
{
    level = levelNumber;
    DialogArgs args = Args();
    args.number = levelNumber;
    StartScreen(ScreenKind::LoadLevel, DialogId::LoadLevel, args,
                "Open loading level dialog (level=" + std::to_string(levelNumber) + ")");
}

void DialogManager::OpenComics(const std::string& comicsName)
{
    DialogArgs args = Args();
    args.name = comicsName;
    StartScreen(ScreenKind::Comics, DialogId::Comics, args, "Open Comics dialog");
}

void DialogManager::StartLevel(int levelNumber)
{
    level = levelNumber;
    host.Log("Start level " + std::to_string(levelNumber));
    // The game screen is no dialog and is created at black by the host, so a dialog left waiting
    // by an interrupted request is dropped.
    pending.reset();
    StartFade(ScreenKind::GameScreen);
}

void DialogManager::ReplayLevel()
{
    host.Log("Replay level " + std::to_string(level));
    pending.reset();
    StartFade(ScreenKind::GameScreen);
    // Makes OnBlack remove the running game screen before the same level is created again.
    teardown = 2;
}

void DialogManager::StartScreen(ScreenKind kind, DialogId id, const DialogArgs& args, const std::string& logLine)
{
    host.Log(logLine);
    // The next screen is made while the old one still shows; a request
    // during a fade replaces the one made before.
    pending.reset(DialogMakerTable::Make(id, args));
    if (!pending)
        host.Log(std::string("No dialog is made for ") + DialogMakerTable::Name(id));
    // The fade starts even when no dialog was made; OnScreenFadeDone then reports the fatal error
    // at black.
    StartFade(kind);
}

void DialogManager::StartFade(ScreenKind kind)
{
    // Both hold the same kind but end at different times: OnScreenFadeDone clears nextKind, while
    // targetScreen lasts until ArriveAt has used it.
    nextKind = kind;
    targetScreen = kind;
    widgets.screenDim = 0;
    // Takes every tween off the widget manager, a fade under way included, so a new request
    // darkens from 0 again and the latest one decides which screen comes.
    widgets.tweens.RemoveAllTweens();
    widgets.tweens.AddTween(fadeIn);
}

bool DialogManager::IsFading() const
{
    // targetScreen covers the darkening, even its first moment when the dimming is still 0; the
    // dimming itself covers the brightening after it.
    return targetScreen != ScreenKind::None || widgets.screenDim > 0;
}

// --- Popups ----------------------------------------------------------------

Vela::NDialog* DialogManager::OpenPopup(ScreenKind kind, DialogId id, const DialogArgs& args,
                                        const std::string& logLine)
{
    Vela::NDialog* dialog = DialogMakerTable::Make(id, args);
    if (!dialog) {
        host.Log(std::string("No dialog is made for ") + DialogMakerTable::Name(id));
        return nullptr;
    }
    // Pushed before it is added, so the level below is paused or the earlier popup hidden first.
    // The pointer returned is for looking only; the widget manager has the dialog from AddDialog
    // on.
    PushDialog(kind, dialog);
    widgets.AddDialog(dialog);
    widgets.SetFocus(dialog);
    host.Log(logLine);
    return dialog;
}

void DialogManager::OpenGameMenu()
{
    OpenPopup(ScreenKind::Popup, DialogId::GameMenu, Args(), "Open GameMenu");
}

void DialogManager::OpenOptions(bool fromGame)
{
    DialogArgs args = Args();
    args.flag = fromGame;
    OpenPopup(ScreenKind::Popup, DialogId::Options, args, "Open Options");
}

void DialogManager::OpenExit()
{
    OpenPopup(ScreenKind::ModalPopup, DialogId::Exit, Args(), "Open Exit dialog");
}

void DialogManager::OpenValleyTutorial()
{
    OpenPopup(ScreenKind::Popup, DialogId::ValleyTutorial, Args(), "Open Valley tutorial dialog");
}

void DialogManager::OpenTutorial(const std::string& imageId, const std::string& textKey, const Vela::Rect& keepClear)
{
    DialogArgs args = Args();
    args.name = imageId;
    args.text = textKey;
    args.keepClear = keepClear;
    const Vela::NDialog* dialog
        = OpenPopup(ScreenKind::Popup, DialogId::Tutorial, args, "Open Tutorial dialog: " + imageId + ", " + textKey);
    // The step goes where it leaves its subject in sight, not always to the
    // layout's place: whoever drives the game from outside reads it here.
    if (dialog)
        host.Log("Tutorial dialog at " + std::to_string(dialog->x) + "," + std::to_string(dialog->y));
}

void DialogManager::OpenYesNo(const std::string& questionKey, const std::string& requestId,
                              Vela::IDialogResult* receiver)
{
    DialogArgs args = Args();
    args.name = questionKey;
    args.requestId = requestId;
    args.receiver = receiver;
    OpenPopup(ScreenKind::ModalPopup, DialogId::YesNo, args, "Open YesNo dialog");
}

void DialogManager::OpenChangeMode(Vela::IDialogResult* receiver, const std::string& requestId)
{
    DialogArgs args = Args();
    args.receiver = receiver;
    args.requestId = requestId;
    OpenPopup(ScreenKind::ModalPopup, DialogId::ChangeMode, args, "Open ChangeMode dialog");
}

void DialogManager::OpenTimeOut()
{
    OpenPopup(ScreenKind::ModalPopup, DialogId::TimeOut, Args(), "Open TimeOut dialog");
}

void DialogManager::OpenStatistics(int levelNumber)
{
    // Pauses at once, where PushDialog might let the level run on until the popup has been seen.
    if (host.HasGameScreen())
        PauseLevel();
    DialogArgs args = Args();
    args.number = levelNumber;
    OpenPopup(ScreenKind::Popup, DialogId::Statistics, args, "Open Statistics dialog");
}

void DialogManager::OpenHighscores()
{
    OpenPopup(ScreenKind::Popup, DialogId::Highscores, Args(), "Open Highscores dialog");
}

void DialogManager::OpenProfiles()
{
    OpenPopup(ScreenKind::Popup, DialogId::Profiles, Args(), "Open Profiles dialog");
}

void DialogManager::OpenItemInfo(Vela::VelaImage* picture, int frame, const std::wstring& text)
{
    DialogArgs args = Args();
    args.picture = picture;
    args.frame = frame;
    args.wideText = text;
    OpenPopup(ScreenKind::Popup, DialogId::ItemInfo, args, "Open ItemInfo dialog");
}

void DialogManager::OpenEnterName(const std::string& requestId, const std::wstring& name,
                                  Vela::IDialogResult* receiver)
{
    DialogArgs args = Args();
    args.requestId = requestId;
    args.wideText = name;
    args.receiver = receiver;
    OpenPopup(ScreenKind::ModalPopup, DialogId::EnterName, args, "Open EnterName dialog");
}

void DialogManager::OpenEnterFirstName(const std::string& requestId, Vela::IDialogResult* receiver)
{
    DialogArgs args = Args();
    args.requestId = requestId;
    args.receiver = receiver;
    OpenPopup(ScreenKind::Popup, DialogId::EnterFirstName, args, "Open EnterFirstName dialog");
}

void DialogManager::OpenMsg(const std::string& textKey)
{
    DialogArgs args = Args();
    args.name = textKey;
    OpenPopup(ScreenKind::ModalPopup, DialogId::Msg, args, "Open Msg dialog");
}

// --- The level's pause -----------------------------------------------------

// The level is paused by whichever popup comes first over it; its looping
// sounds hold one count of the sound manager's silence at most, given back
// when the level shows again or stops, so they never stay silent.
void DialogManager::PauseLevel()
{
    host.PauseGame(true);
    if (!levelSoundMuted) {
        host.MuteLoopingSounds(true);
        levelSoundMuted = true;
    }
}

// A popup too new to have been seen leaves the level running beneath it:
// the player's clicks on the board were aimed before it came up.
void DialogManager::PauseUnder(Vela::NDialog* popup)
{
    // Each call replaces the popup waited for: a second one over an unseen first takes over the
    // wait, or pauses the level straight away if it holds the mouse.
    unseenPopup = popup && popup->LetsMouseThrough() ? popup : nullptr;
    if (!unseenPopup)
        PauseLevel();
}

void DialogManager::PopupSeen(Vela::NDialog* dialog)
{
    // Null is tested apart, because with no popup waiting it would equal unseenPopup and pause the
    // level. A report from any other dialog changes nothing.
    if (!dialog || dialog != unseenPopup)
        return;
    unseenPopup = nullptr;
    PauseLevel();
}

void DialogManager::ResumeLevel()
{
    host.PauseGame(false);
    ReleaseLevelSound();
}

void DialogManager::ReleaseLevelSound()
{
    if (levelSoundMuted) {
        host.MuteLoopingSounds(false);
        levelSoundMuted = false;
    }
}

void DialogManager::StopLevelScreen()
{
    host.RemoveGameScreen(true);
    ReleaseLevelSound();
}

// --- Stacks ----------------------------------------------------------------

void DialogManager::ClearStacks()
{
    // Forgets the entries without deleting a dialog. topDialog is left alone, as PushDialog has
    // already set it to the newcomer; topKind ends as None, which counts as no popup.
    unseenPopup = nullptr;
    dialogs.clear();
    kinds.clear();
    topKind = ScreenKind::None;
}

void DialogManager::Push(ScreenKind kind, Vela::NDialog* dialog)
{
    dialogs.push_back(dialog);
    kinds.push_back(kind);
}

void DialogManager::PushDialog(ScreenKind kind, Vela::NDialog* dialog)
{
    topDialog = dialog;
    topKind = kind;
    if (dialog)
        dialog->SetVisible(true);
    const ScreenKind prev = kinds.empty() ? ScreenKind::None : kinds.back();
    // The game screen becomes the only entry, with no dialog. A popup opened later finds it below
    // itself and so knows that there is a level to pause.
    if (kind == ScreenKind::GameScreen) {
        ClearStacks();
        Push(ScreenKind::GameScreen, nullptr);
        topDialog = nullptr;
        currentScreen = nullptr;
        pending.reset();
        ReleaseLevelSound();
        return;
    }
    // The second test is for a popup opened over one not yet seen: the entry below is then a
    // popup, not the game screen, though the level is still running.
    if ((prev == ScreenKind::GameScreen && host.HasGameScreen()) || unseenPopup)
        PauseUnder(dialog);
    switch (kind) {
    case ScreenKind::MainMenu:
        if (host.HasGameScreen())
            StopLevelScreen();
        ClearStacks();
        break;
    case ScreenKind::Popup:
    case ScreenKind::ModalPopup:
        // A popup hides the previous popup of the same kind.
        if (prev == kind && dialogs.back())
            dialogs.back()->SetVisible(false);
        host.PlaySound("SND_MENU_SCROLL");
        if (dialog)
            dialog->SetVisible(true);
        break;
    case ScreenKind::Map:
        topDialog = nullptr;
        StopLevelScreen();
        ClearStacks();
        break;
    case ScreenKind::LoadLevel:
    case ScreenKind::Comics:
        ClearStacks();
        break;
    // The stacks are not cleared here, so the map's entry stays below and BackToPrevDialog can
    // return to it.
    case ScreenKind::Valleys:
        if (dialog)
            dialog->SetVisible(true);
        break;
    default:
        break;
    }
    Push(kind, dialog);
}

void DialogManager::BackToPrevDialog()
{
    host.Log("::BackToPrevDialog()");
    // Two entries are needed, the one to close and the one to return to; the indexes below count
    // back from the end.
    if (kinds.size() < 2)
        host.FatalError("There is NO previous dialog (2)");
    const ScreenKind prevKind = kinds[kinds.size() - 2];
    Vela::NDialog* prevDialog = dialogs[dialogs.size() - 2];
    const ScreenKind poppedKind = kinds.back();
    Vela::NDialog* popped = dialogs.back();
    kinds.pop_back();
    dialogs.pop_back();
    if (unseenPopup == popped)
        unseenPopup = nullptr;
    // The closed dialog is deleted at the end of the frame: nothing here may
    // keep pointing at it.
    if (topDialog == popped)
        topDialog = prevDialog;
    // Closing a full screen makes the one below current. When the valleys close, that is the map
    // kept in `beneath`, which must be emptied or KillCurrentScreen would later kill the same
    // dialog twice.
    if (currentScreen == popped) {
        currentScreen = IsPopup(prevKind) ? nullptr : prevDialog;
        if (currentScreen == beneath)
            beneath = nullptr;
    }
    if (prevDialog && prevKind != ScreenKind::GameScreen)
        prevDialog->SetVisible(true);
    if (prevKind == ScreenKind::None)
        host.FatalError("There is NO previous dialog");
    switch (prevKind) {
    // The level has no dialog to show again, so returning to it means ending the pause and giving
    // its sounds back.
    case ScreenKind::GameScreen:
        ResumeLevel();
        break;
    case ScreenKind::Popup:
    case ScreenKind::ModalPopup:
        if (poppedKind == prevKind && prevDialog)
            prevDialog->SetVisible(true);
        break;
    default:
        break;
    }
    // Returning from a popup does not pass through ArriveAt, so the greeting is brought up to date
    // here.
    if (prevDialog && prevDialog->name == "MainMenu")
        Greet(prevDialog);
}

void DialogManager::ForgetDialog(Vela::NDialog* dialog)
{
    if (!dialog)
        return;
    // Runs from the end so that erasing does not shift entries still to be visited. Both lists
    // lose the same index, unlike in Kill, which leaves a null entry.
    for (size_t i = dialogs.size(); i-- > 0;) {
        if (dialogs[i] != dialog)
            continue;
        dialogs.erase(dialogs.begin() + static_cast<std::ptrdiff_t>(i));
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (topDialog == dialog)
        topDialog = dialogs.empty() ? nullptr : dialogs.back();
    if (unseenPopup == dialog)
        unseenPopup = nullptr;
    if (currentScreen == dialog)
        currentScreen = nullptr;
    if (beneath == dialog)
        beneath = nullptr;
}

void DialogManager::Greet(Vela::NDialog* dialog)
{
    // Null and screens that are not a GreetingScreen fail the cast and are left as they are.
    if (auto* greeting = dynamic_cast<GreetingScreen*>(dialog))
        greeting->UpdateGreeting();
}

// --- Fades -----------------------------------------------------------------

void DialogManager::OnComplete(TweenTrack& track)
{
    // The listener sits on the widget manager's shared tweens, so a track that is neither of the
    // two fades is passed over.
    if (track == fadeOut) {
        widgets.screenDim = 0;
        return;
    }
    if (track == fadeIn)
        OnBlack();
}

void DialogManager::KillCurrentScreen()
{
    if (!currentScreen)
        return;
    // The map stays beneath the valleys, hidden, to be shown again when they
    // close.
    const bool staysBeneath = nextKind == ScreenKind::Valleys
                              && std::find(dialogs.begin(), dialogs.end(), currentScreen) != dialogs.end();
    currentScreen->SetVisible(false);
    currentScreen->OnHide();
    // A stack entry is required as well, since BackToPrevDialog can bring back only a screen it
    // finds there.
    if (staysBeneath) {
        beneath = currentScreen;
    } else {
        Kill(currentScreen);
        // Leaving the valleys for another screen: the map below goes too.
        if (beneath)
            Kill(std::exchange(beneath, nullptr));
    }
    currentScreen = nullptr;
}

void DialogManager::Kill(Vela::NDialog* screen)
{
    widgets.KillDialog(screen);
    // Nulled rather than erased, so that `dialogs` keeps its length and each kind still matches
    // its dialog.
    std::replace(dialogs.begin(), dialogs.end(), screen, static_cast<Vela::NDialog*>(nullptr));
    if (topDialog == screen)
        topDialog = nullptr;
}

void DialogManager::OnBlack()
{
    widgets.screenDim = 255;
    // Has to come before OnScreenFadeDone, which puts the new screen into currentScreen and would
    // lose the old one.
    KillCurrentScreen();
    if (teardown == 0 && targetScreen == ScreenKind::Map)
        topDialog = nullptr;
    // Dropping topDialog keeps the hiding below away from the popup; PushDialog sets both values
    // anew when the next screen goes up.
    if ((nextKind == ScreenKind::Map || nextKind == ScreenKind::Valleys) && IsPopup(topKind)) {
        topDialog = nullptr;
        topKind = ScreenKind::GameScreen;
    }
    if (topDialog && !IsPopup(topKind))
        topDialog->SetVisible(false);
    widgets.tweens.AddTween(fadeOut);
    // If another screen was requested while a replay was darkening, this still runs, and the
    // argument is then true because targetScreen is no longer the game screen.
    if (teardown == 2) {
        // A replay keeps the level's description: the same level starts again.
        host.RemoveGameScreen(targetScreen != ScreenKind::GameScreen);
        ReleaseLevelSound();
        host.FadeOutMusic();
        teardown = 0;
    }
    if (nextKind != ScreenKind::None)
        OnScreenFadeDone();
    // Uses targetScreen because nextKind is already cleared by now. Resetting it afterwards leaves
    // IsFading to the dimming alone.
    ArriveAt(targetScreen);
    targetScreen = ScreenKind::None;
}

void DialogManager::ArriveAt(ScreenKind target)
{
    switch (target) {
    case ScreenKind::MainMenu:
        // Music that is already playing goes on without a break when the main menu comes up.
        if (!host.IsMusicPlaying())
            host.PlayMenuMusic();
        host.LoadProfile();
        // Follows LoadProfile, so the greeting is updated from the profile just loaded.
        Greet(currentScreen);
        break;
    case ScreenKind::GameScreen:
        topDialog = nullptr;
        // Found by name in the widget manager, because PushDialog has already emptied the stacks
        // and currentScreen.
        for (const char* screen : { "MainMenu", "MapMenu" })
            if (Vela::Widget* shown = widgets.GetDialog(screen))
                shown->SetVisible(false);
        host.LoadProfile();
        break;
    case ScreenKind::Map:
        host.LoadProfile();
        break;
    case ScreenKind::Valleys:
        if (valleysValue == 1)
            host.FadeOutMusic();
        if (!host.IsMusicPlaying())
            host.RestartMenuMusic();
        break;
    default:
        break;
    }
}

void DialogManager::OnScreenFadeDone()
{
    if (host.IsCustomCursor())
        host.SetBusyCursor(false);
    if (nextKind == ScreenKind::GameScreen) {
        // Music and sounds are silenced before the game screen is created, so nothing it starts is
        // cut off.
        host.FadeOutMusic();
        host.StopLoopSound();
        host.StopAllSounds();
        // Pushed before creation: this clears the stacks and gives back a sound mute left over
        // from a paused level.
        PushDialog(ScreenKind::GameScreen, nullptr);
        host.CreateGameScreen(level);
        nextKind = ScreenKind::None;
        return;
    }
    if (!pending)
        host.FatalError("Next dialog was not defined");
    Vela::NDialog* dialog = pending.get();
    // OnBeforeShow runs while the dialog is still off the stack, OnShow once it is on top, and
    // only then does it join the widget manager.
    dialog->OnBeforeShow();
    PushDialog(nextKind, dialog);
    dialog->OnShow();
    // `pending` gives up the dialog here; the raw pointer stays valid for setting the focus and
    // for currentScreen, through which the next fade removes it.
    widgets.AddDialog(pending.release());
    widgets.SetFocus(dialog);
    currentScreen = dialog;
    nextKind = ScreenKind::None;
}
