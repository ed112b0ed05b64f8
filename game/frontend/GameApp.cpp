/*
 * Takes the game from its first window to its shut-down. Set-up on the main thread loads the two
 * start groups, makes the profile and dialog managers and shows the logo, which leads to the
 * loading screen. The loading thread then reads level tables, layouts, music and the remaining
 * groups, sharing atomic counters and a failure flag with the main thread. When it ends without
 * failure the loading screen fades out and the main menu opens; from there the dialog manager
 * starts, pauses and removes levels through its host. ReleaseAll undoes this while the framework's
 * managers still exist.
 */
#include "game/frontend/GameApp.h"

#include "engine/system/KInput.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "framework/media/MusicManager.h"
#include "framework/media/NPlayer.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/app/FatalError.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/board/Game.h"
#include "game/board/levels/ContentNumberRules.h"
#include "game/board/levels/LevelDescription.h"
#include "game/frontend/app/AppDialogHost.h"
#include "game/frontend/app/AppFrontEndLinks.h"
#include "game/frontend/app/AppGameScreenHost.h"
#include "game/frontend/app/GameBoardHost.h"
#include "game/frontend/app/GameLookups.h"
#include "game/frontend/dialogs/FirstProfileAnswer.h"
#include "game/logic/LogicMakers.h"
#include "game/frontend/dialogs/DialogMakers.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/TypedKeysBuffer.h"
#include "game/frontend/profiles/AppProfileHost.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "game/frontend/screens/LoadingScreen.h"
#include "game/frontend/screens/LogoDlg.h"
#include "ui/graphics/Graphics.h"
#include "game/items/ItemMakers.h"
#include "toolkit/events/EventsManager.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/widgets/WidgetManager.h"

#include <deque>

// Used by position: set-up loads entry 0 before the profiles and entry 1 after the cursors, and
// LeaveLoadingScreen deletes entry 1. Reordering the list changes which group is dropped.
const std::vector<std::wstring> GameApp::kStartGroups = { L"INIT", L"LOADING_SCREEN" };
const std::vector<std::wstring> GameApp::kBackgroundGroups = { L"MAIN_MENU", L"MAP_MENU", L"INGAME_INTERFACE",
                                                               L"LEVELS_SHARED", L"EP01", L"TUTORIAL",
                                                               L"COMICS", L"SOUNDS" };
// The position is the stream id LoadMusic hands to LoadStream, so game00.ogg is stream 1. A track
// inserted in the middle shifts the ids of those after it.
const std::vector<std::wstring> GameApp::kMusicFiles = {
    L"res/music/menu.ogg",   L"res/music/game00.ogg", L"res/music/game01.ogg", L"res/music/game02.ogg",
    L"res/music/game03.ogg", L"res/music/game04.ogg", L"res/music/game05.ogg", L"res/music/game06.ogg"
};

namespace {

// The kind without a system shape: with custom cursors its image is drawn.
constexpr int kPlainCursor = 12;

bool IsPressOrKey(const EngineEvent& event)
{
    switch (event.type) {
    case kEventButtonDown:
    case kEventDoubleClick:
    case kEventKeyDown:
    case kEventWheel:
    case kEventCharacter:
        return true;
    default:
        return false;
    }
}

} // namespace

GameApp::GameApp()
    : profileHost(std::make_unique<AppProfileHost>(*this)),
      screenHost(std::make_unique<AppGameScreenHost>(*this)), boardHost(std::make_unique<GameBoardHost>(*this)),
      dialogHost(std::make_unique<AppDialogHost>(*this)), frontEndLinks(std::make_unique<AppFrontEndLinks>(*this)),
      levelDescription(new LevelDescription())
{
    waitForVSync = true;
    customCursor = true;
    // The same numbers as kScreenWidth and kScreenHeight; change them together.
    SetSize(1024, 768);
    SetColorDepth(32);
    // The loading screen starts the loading thread once it shows.
    autoStartLoading = false;
    // Without a frame context the widget manager has nothing to draw with
    // and every frame stays black.
    factories.createGraphics = [] { return new Vela::Graphics(); };
    factories.createWidgetManager = [this] { return new Vela::WidgetManager(this); };
    new EventsManager(); // owned by its process-wide pointer
    // The board makes items by class name, managers by slot and the dialog
    // manager dialogs by id; the classes above them say how.
    RegisterItemMakers();
    RegisterLogicManagers();
    RegisterDialogMakers();
    // The pointer leads to a member of this object, so the destructor takes it back before the
    // members go.
    SetItemWorld(&itemWorld);
}

GameApp::~GameApp()
{
    SetItemWorld(nullptr);
    levelDescription.Release();
    // ReleaseAll has normally let go of the dialog manager by now; this covers an application
    // destroyed without that hook.
    dialogManager.Release();
    dialogLayouts.Release();
}

Vela::WidgetManager* GameApp::GetWidgets() const
{
    // The cast succeeds because the factory set in the constructor makes a Vela::WidgetManager;
    // before the framework has called it the result is null.
    return dynamic_cast<Vela::WidgetManager*>(GetWidgetManager());
}

void* GameApp::GetIDialogManager()
{
    // The cast to the interface has to come before the change to void*: a base class may sit at
    // another address than the whole object, and the receiver can only cast back to the type that
    // went in.
    return dialogManager.IsValid() ? static_cast<Vela::IDialogManager*>(dialogManager.operator->()) : nullptr;
}

// --- Set-up ----------------------------------------------------------------

void GameApp::InitAfterWindow()
{
    SetTitleW(GetTextByName("TITLE_TEXT"));
    SetVersionW(GetTextByName("TITLE_VERSION"));
    Vela::ResourceManager* resources = GetResourceManager();
    Vela::WidgetManager* widgets = GetWidgets();
    if (!resources || !widgets) {
        ShowFatalError("The game cannot start without its resource manager and widgets.");
        return;
    }
    CheckGlobals();
    resources->ParseResourcesFile(kManifestPath);
    if (resources->LoadResources(kStartGroups[0]))
        logMessage("GameApp: resource group INIT loaded on the main thread");
    SetUpProfiles();
    SetUpCursors();
    // Set-up goes on when INIT fails, with only the log line missing, but it cannot go on without
    // this group: it stops here, before a dialog manager or a logo exists.
    if (!resources->LoadResources(kStartGroups[1])) {
        loadingFailed.store(true, std::memory_order_release);
        resources->ShowResourceError(true);
        Shutdown();
        return;
    }
    logMessage("GameApp: resource group LOADING_SCREEN loaded on the main thread");
    int total = 0;
    for (const std::wstring& group : kBackgroundGroups)
        total += resources->GetGroupResourceCount(group);
    // Stored before the logo shows, and so before the loading screen can start the thread that
    // raises loadingCount towards it. Two groups of 40 and 60 resources would give 100.
    loadingTotal.store(total, std::memory_order_release);
    // Made before the logo starts, since the screens that follow end in LeaveLoadingScreen, which
    // throws without a dialog manager.
    dialogManager = counted::ptr<DialogManager>(new DialogManager(*dialogHost, this));
    ShowLogo();
}

// The framework reads the globals before any window exists; their numbers
// are held to the content's rules once the error box can show.
void GameApp::CheckGlobals()
{
    const std::vector<std::string> problems = ContentNumberRules::CheckGlobalsFile(globalsPath);
    // Only the first problem is shown, because the call does not return.
    if (!problems.empty())
        Vela::FatalError("GameApp: " + globalsPath + ": " + problems.front());
}

// The dialogs the profile manager asks for open once the dialog manager
// exists; what it has to tell before then waits for the first screen.
void GameApp::SetUpProfiles()
{
    profileManager = std::make_unique<ProfileManager>(*profileHost);
    profileHost->SetFirstNameOpener([](ProfileManager& receiver) { return FirstProfileAnswer::OpenFor(receiver); });
    profileHost->SetMessageOpener([](const std::string& textKey) {
        DialogManager* dialogs = DialogManager::Instance();
        // The dialog manager is looked up at each call, as it is made after this opener is
        // installed. The result tells the profile manager whether the message could be shown.
        if (dialogs)
            dialogs->OpenMsg(textKey);
        return dialogs != nullptr;
    });
    profileHost->SetPlayersOpener([] {
        DialogManager* dialogs = DialogManager::Instance();
        if (dialogs)
            dialogs->OpenProfiles();
        return dialogs != nullptr;
    });
    if (WereUserSettingsDamaged())
        profileManager->TellPlayer(kSettingsResetText);
    std::wstring name;
    GetSettingString(AppProfileHost::kUserNameKey, name);
    // Comes after the openers are set, because what the manager wants to open for the player goes
    // through them.
    profileManager->StartWithSavedPlayer(name);
}

void GameApp::SetUpCursors()
{
    SetCustomCursor(IsCustomCursor());
    if (IsCustomCursor())
        SetCursorImages();
    else
        showSystemCursor();
    SetCursor(kPlainCursor);
}

void GameApp::SetCursorImages()
{
    Vela::VelaImage* image = Vela::GetImageById("IMAGE_CURSOR", false);
    for (int kind = 0; kind < kCursorKinds; kind++)
        SetCursorImage(kind, image);
    // Comes last, so the system cursor stays until the drawn one has its images.
    hideSystemCursor();
}

// The logo starts only once it is in place: with no picture to show it asks
// for the loading screen at once, which must find it.
void GameApp::ShowLogo()
{
    Vela::WidgetManager* widgets = GetWidgets();
    logo = new LogoDlg(this);
    logo->Resize(0, 0, GetWidth(), GetHeight());
    widgets->AddWidget(logo);
    widgets->SetFocus(logo);
    logo->NextLogo();
}

// --- Start-up screens ------------------------------------------------------

void GameApp::ShowLoadingScreen()
{
    logMessage("Starting loading screen");
    if (logo)
        logo->SetVisible(false);
    // A second call stops here, so there is one loading screen at a time.
    if (loadingScreen)
        return;
    Vela::WidgetManager* widgets = GetWidgets();
    if (logo) {
        widgets->RemoveWidget(logo);
        // The logo itself calls this method, so it is queued for deletion instead of deleted while
        // its own code is still running. LeaveLoadingScreen treats the loading screen the same
        // way.
        AddToDeleteQueue(logo);
        logo = nullptr;
    }
    loadingScreen = new LoadingScreen(this);
    loadingScreen->Resize(0, 0, GetWidth(), GetHeight());
    loadingScreen->StartFadeIn();
    widgets->AddWidget(loadingScreen);
    widgets->SetFocus(loadingScreen);
}

void GameApp::LeaveLoadingScreen()
{
    if (loadingScreen) {
        GetWidgets()->RemoveWidget(loadingScreen);
        AddToDeleteQueue(loadingScreen);
        loadingScreen = nullptr;
    }
    GetResourceManager()->DeleteGroup(kStartGroups[1]);
    if (!dialogManager.IsValid())
        throw new counted::NullPointerException();
    dialogManager->OpenMainMenu(false);
}

// --- Loading thread --------------------------------------------------------

void GameApp::LoadInBackground()
{
    // Runs on the loading thread and uses the profile manager untested, so set-up must be complete
    // before the thread starts.
    profileManager->LoadAchievements();
    profileManager->LoadLevelDescriptions();
    dialogLayouts = counted::ptr<Vela::XmlDialogManager>(new Vela::XmlDialogManager(this, kDialogsPath));
    if (!LoadMusic())
        return;
    LoadBackgroundGroups();
}

bool GameApp::LoadMusic()
{
    Vela::MusicManager* music = GetMusicManager();
    for (size_t id = 0; id < kMusicFiles.size(); id++) {
        if (music)
            music->LoadStream(static_cast<int>(id), kMusicFiles[id]);
        // Asked after each file, so a shut-down waits for one stream at most and not for the whole
        // list.
        if (IsShutdown())
            return false;
    }
    // Without a music manager both loops load and stop nothing, yet the player's tracks are still
    // set up below.
    for (size_t id = 0; music && id < kMusicFiles.size(); id++)
        music->StopStream(static_cast<int>(id));
    Vela::NPlayer::Instance()->SetupTracks(8, 1, 7, 0);
    return !IsShutdown();
}

bool GameApp::LoadBackgroundGroups()
{
    Vela::ResourceManager* resources = GetResourceManager();
    for (const std::wstring& group : kBackgroundGroups) {
        resources->StartLoadResources(group);
        for (;;) {
            // A failed load also ends the group's walk: the error decides.
            const bool loadedOne = resources->LoadNextResource();
            if (resources->HasFailed()) {
                resources->ShowResourceError(false);
                // The release store pairs with the acquire load in OnLoadingDone, so the main
                // thread sees what was written before the flag.
                loadingFailed.store(true, std::memory_order_release);
                return false;
            }
            // A group of three resources takes four rounds: three are counted, and the fourth call
            // finds nothing and moves on to the next group.
            if (!loadedOne)
                break;
            loadingCount.fetch_add(1, std::memory_order_acq_rel);
            if (IsShutdown())
                return false;
            waitMilliseconds(kLoadingPauseMs, true);
        }
        logMessage("GameApp: resource group %s loaded on the loading thread", Vela::ConvertToString(group).c_str());
    }
    return true;
}

void GameApp::OnLoadingDone()
{
    // After a failure loaded stays false and no fade-out starts, so the main menu is not opened
    // from here.
    if (loadingFailed.load(std::memory_order_acquire)) {
        TraceLog("loading failed");
        logMessage("GameApp: loading failed");
        return;
    }
    if (loadingScreen) {
        loadingScreen->MarkDirty();
        loadingScreen->StartFadeOut();
    }
    loaded = true;
    logMessage("GameApp: loading done");
}

// --- Running ---------------------------------------------------------------

void GameApp::UpdateFrames()
{
    VelaAppBase::UpdateFrames();
    Vela::NPlayer::Instance()->Update();
}

bool GameApp::IsInputHeld() const
{
    return dialogManager.IsValid() && dialogManager->IsLeavingScreen();
}

// One event at a time: the click that asks for a screen change and a key
// pressed right after it may arrive in the same batch.
bool GameApp::IsAtRest()
{
    if (!loaded || !dialogManager.IsValid() || dialogManager->IsFading())
        return false;
    const std::vector<ScreenKind>& kinds = dialogManager->GetKindStack();
    // The empty test must come first, since back() on an empty vector is undefined. With the last
    // input at 5000 the menu counts as resting from 6000 on.
    return !kinds.empty() && kinds.back() == ScreenKind::MainMenu && appTime - lastInputTime >= kRestAfterMs;
}

bool GameApp::ProcessEvents(int ignored)
{
    std::deque<EngineEvent> queued;
    // The swap leaves eventQueue empty, so it can be refilled with one event per round. Events a
    // handler queues during delivery go there and not into the batch being walked, which keeps the
    // loop's iterators valid.
    queued.swap(eventQueue);
    const bool any = !queued.empty();
    if (any)
        lastInputTime = appTime;
    for (const EngineEvent& event : queued) {
        // Asked again for each event, because the one just delivered may have started the screen
        // change.
        if (IsInputHeld() && IsPressOrKey(event))
            continue;
        eventQueue.push_back(event);
        VelaAppBase::ProcessEvents(ignored);
    }
    // True when events arrived, even if every one of them was dropped.
    return any;
}

void GameApp::LostFocus()
{
    VelaAppBase::LostFocus();
    // The game screen object, not whether it shows: after a level it stays.
    if (loaded && gameScreen)
        gameScreen->PauseToGameMenu();
}

void GameApp::CreateGameScreen(int level)
{
    Vela::WidgetManager* widgets = GetWidgets();
    if (!gameScreen)
        gameScreen = new Game(screenHost.get());
    gameScreen->Resize(0, 0, GetWidth(), GetHeight());
    // Each start adds the screen to the tree again, so RemoveGameScreen has to come between two
    // starts.
    widgets->AddWidget(gameScreen);
    widgets->SetFocus(gameScreen);
    gameScreen->StartLevel(level);
    gameScreenShown = true;
}

void GameApp::RemoveGameScreen(bool fullClear)
{
    if (!gameScreen)
        return;
    gameScreen->StopLevel(fullClear);
    GetWidgets()->RemoveWidget(gameScreen);
    // The object lives on for the next level, so this flag, not the pointer, tells whether a level
    // is on show.
    gameScreenShown = false;
}

void GameApp::PauseGame(bool pause)
{
    if (!gameScreen)
        return;
    gameScreen->SetPaused(pause);
    // Only resuming takes the focus; pausing leaves it where it is, so a dialog over the level can
    // keep it.
    if (!pause)
        GetWidgets()->SetFocus(gameScreen);
}

// --- Shut-down -------------------------------------------------------------

void GameApp::RemoveScreen(Vela::Widget* screen, bool deleteNow)
{
    if (!screen)
        return;
    // Detached before the deletion below, so the tree does not keep a pointer to a deleted widget.
    if (Vela::WidgetManager* widgets = GetWidgets())
        widgets->RemoveWidget(screen);
    if (deleteNow)
        delete screen;
}

void GameApp::ReleaseAll()
{
    Vela::NPlayer* player = Vela::NPlayer::Instance();
    player->StopLoopSound();
    player->StopAllMusic();
    player->StopAllSounds();
    profileManager.reset();
    RemoveScreen(loadingScreen, true);
    loadingScreen = nullptr;
    RemoveScreen(logo, true);
    logo = nullptr;
    RemoveScreen(gameScreen, true);
    // Cleared so that later calls find no screen: RemoveGameScreen and PauseGame then return at
    // once.
    gameScreen = nullptr;
    if (Vela::AppWidgetManager* widgets = GetWidgetManager())
        widgets->RemoveAllWidgets();
    // The dialog manager listens to the widget manager's tweens, which go
    // with the framework's managers after this hook.
    dialogManager.Release();
    TypedKeysBuffer::ReleaseInstance();
    if (Vela::ResourceManager* resources = GetResourceManager())
        for (const std::wstring& group : kBackgroundGroups)
            resources->DeleteGroup(group);
    // Goes after the dialog manager, whose host reaches the player through Instance() for music
    // and sounds.
    Vela::NPlayer::ReleaseInstance();
}
