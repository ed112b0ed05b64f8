/*
 * Builds a level on the board and takes it down again. InitLevel first clears the old level, then
 * resets the state, reads the settings, fills the grid and the items, makes the managers and only
 * then works out which items can be reached. ClearLevel serves both the next set-up and the
 * destructor, so it has to work on a board that never held a level. Calls to a manager go through
 * ManagerAs, which raises when the slot cannot serve them.
 */
#include "game/board/board/LevelBoard.h"

#include "engine/system/KMiscTools.h"
#include "framework/app/FatalError.h"
#include "framework/app/VelaAppBase.h"
#include "framework/media/VelaImage.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IBuildingBoosts.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/managers/ILevelDataUser.h"
#include "game/board/managers/IUnitsRoster.h"
#include "toolkit/events/EventsManager.h"

#include <algorithm>

LevelBoard* LevelBoard::currentBoard = nullptr;
LevelBoard* LevelBoard::levelBoard = nullptr;

namespace {

// The darkening tracks: linear, "in", no delay.
TweenTrack MakeDarkeningTrack(float durationMs) { return TweenTrack(durationMs, 1, 1, 0); }

template <typename Interface>
Interface& ManagerAs(const counted::ptr<BaseManager>& manager)
{
    // A missing manager, or one that does not serve the call, is a missing one.
    auto* served = dynamic_cast<Interface*>(manager.operator->());
    // The exception is thrown as a pointer, so a handler must catch NullPointerException* and
    // delete it, as LeaveListeners does.
    if (!served)
        throw new counted::NullPointerException();
    return *served;
}

} // namespace

LevelBoard::LevelBoard(Clock boardClock, BoardHost* boardHost, BoardScene* boardScene)
    : BoardPathGraph(1),
      clock(boardClock ? std::move(boardClock) : Clock([] { return getMilliseconds(); })),
      duskTrack(MakeDarkeningTrack(10000.0f)),
      victoryTrack(MakeDarkeningTrack(3000.0f))
{
    // Host and scene come first: null falls back to the board's own default objects, so later code
    // uses both pointers without a check.
    SetHost(boardHost);
    SetScene(boardScene);
    // Both tracks move the same darkening value to 1, one over 10 seconds and the other over 3.
    duskTrack.AddTarget(&darkening, 1.0f);
    victoryTrack.AddTarget(&darkening, 1.0f);
    tweens.AddListener(this);
    fireworkSignals.Init("default", 0, 0);
    fireworkSignals.listener = this;
    lastTickTime = clock();
    lastRedrawTime = lastTickTime;
    ReadShadeColour();
}

LevelBoard::~LevelBoard()
{
    // Another board may be the current one by now; its pointer is then left alone.
    if (currentBoard == this)
        currentBoard = nullptr;
    ClearLevel();
    LeaveListeners();
}

void LevelBoard::InitLevel(int index, const counted::ptr<LevelDescription>& levelDescription)
{
    ClearLevel();
    scene->ClearComets();
    const LevelDescription& level = *levelDescription; // raises when missing
    ResetLevelState(index, level);
    ReadShadeColour();
    RegisterAsListener();
    // Must be set before any GetLevelSetting call below, since without a source the settings read
    // as missing.
    settingsSource = &level;
    ReadDisplaySettings();
    // The animals manager is made ahead of the grid and the items, and is not in CreateManagers'
    // list.
    if (!valleyMode)
        managers[static_cast<size_t>(ManagerSlot::Animals)] = ManagerMakerTable::Make(ManagerSlot::Animals);
    if (auto animals = GetAnimalsManager(); animals.IsValid()) {
        animals->Init(this);
        if (auto* user = dynamic_cast<ILevelDataUser*>(animals.operator->()))
            user->TakeLevelData(level);
    }
    // Replaces the defaults from ResetLevelState with the level's own size. LoadPassabilities then
    // refuses anything but 64 x 44, which is 2816 cells.
    columns = level.passabilityColumnCount;
    rows = level.passabilityRowCount;
    BuildCellGrid(columns * rows);
    LoadPassabilities(levelDescription);
    LoadFog(levelDescription);
    CreateItems(levelDescription);
    layeredDrawing = true;
    reachView = false;
    pretext = GetLevelSettingString("pretext");
    LoadDrawingImages();
    // The overlay is a board-sized picture drawn only while the tiles are
    // shown: a level that never shows them never pays for it.
    if (!valleyMode && showTiles)
        BuildTileOverlay();
    else
        tileOverlay.reset();
    CreateManagers(level);
    scene->SetupLevel(*this, level);
    pendingRunningMs = 0;
    // Comes after CreateManagers because the flood starts at the castle's cell, which it gets
    // through the units manager; without one it would start at (0, 0).
    RefreshItemsAccess();
    running = false;
    won = false;
    // Tweens go before the value is reset, or a track left from the last level would darken the
    // new one.
    tweens.RemoveAllTweens();
    darkening = 0.0f;
    // The clock is read again here so that the time spent on the set-up does not count as the
    // first tick.
    lastTickTime = clock();
    lastRedrawTime = lastTickTime;
    workerSpeed = GetLevelSettingFloat("worker_speed");
    // Written as a negated test so that NaN falls back too. A missing setting reads as 0 and also
    // gives 32.
    if (!(workerSpeed > 0.1f))
        workerSpeed = 32.0f;
    if (!valleyMode) {
        SetUpFireworks();
        host->PlayNextTrack();
        StartAmbientSound();
    }
}

void LevelBoard::ResetLevelState(int index, const LevelDescription& level)
{
    if (host->IsCustomCursor())
        host->SetBusyCursor(false);
    episode = level.episodeSection;
    levelIndex = index;
    columns = kColumns;
    rows = kRows;
    cellCount = kCellCount;
    paused = false;
    SetTerrainOnlyPaths(false);
    evening = false;
    darkeningStarted = false;
    waitingForUnits = false;
    // The flood and the fog know one grid size only; other sizes are refused
    // when the passability rows are read.
    flood.Init(kRows, kColumns, this);
}

void LevelBoard::ReadDisplaySettings()
{
    showTiles = GetLevelSettingBool("show_tiles");
    showBounds = GetLevelSettingBool("show_bounds");
}

void LevelBoard::ReadShadeColour()
{
    const Vela::GlobalValues* globals = Vela::gVelaAppBase ? Vela::gVelaAppBase->globals : nullptr;
    // Without globals the colour stays as it was: white at first, or the last value read.
    if (!globals)
        return;
    // Values outside a colour channel are pulled to its ends: 300 becomes 255 and -5 becomes 0.
    const int32_t grey = std::clamp(globals->GetInteger("SHADE_COLOR_VALUE"), 0, 255);
    shadeColour = Vela::Color(grey, grey, grey);
}

void LevelBoard::RegisterAsListener()
{
    // Once only, however often a level is set up without the queue's Clear.
    EventsManager* events = EventsManager::Instance();
    if (!events->HasListener(this))
        events->AddListener(this);
    listening = true;
}

void LevelBoard::LeaveListeners()
{
    if (!listening)
        return;
    // Cleared before the removal, so a second call does nothing even if this one raises.
    listening = false;
    try {
        // The destructor calls this method, and an exception leaving a destructor would end the
        // program, so a missing events manager is swallowed here.
        EventsManager::Instance()->RemoveListener(this);
    } catch (counted::NullPointerException* error) {
        delete error; // no manager left: no list to leave
    }
}

void LevelBoard::CreateManagers(const LevelDescription& level)
{
    // This is the order of creation and set-up. A manager's set-up can find the ones before it in
    // their new state, while later slots are still empty or hold the last level's manager.
    static constexpr ManagerSlot order[] = {
        ManagerSlot::Interaction, ManagerSlot::Bonus,     ManagerSlot::Buildings, ManagerSlot::Units,
        ManagerSlot::Level,       ManagerSlot::Resources, ManagerSlot::Help,      ManagerSlot::Tutorials,
        ManagerSlot::Broke,       ManagerSlot::Fish,      ManagerSlot::Bird};
    for (ManagerSlot slot : order) {
        counted::ptr<BaseManager> manager = ManagerMakerTable::Make(slot);
        // Stored before its set-up, so the manager can already be found through the board. Without
        // a maker the slot becomes empty and the level goes on.
        managers[static_cast<size_t>(slot)] = manager;
        if (!manager.IsValid()) {
            host->Log(std::string("LevelBoard: no maker registered for ") + ManagerMakerTable::SlotName(slot));
            continue;
        }
        // These two are set up with the level and its index in place of Init.
        if (slot == ManagerSlot::Tutorials || slot == ManagerSlot::Broke) {
            manager->SetupLevel(this, level, levelIndex);
            continue;
        }
        manager->Init(this);
        // The slot is tested as well as the interface, so another manager that happens to be an
        // ILevelClock gets no tasks.
        if (auto* clockPart = dynamic_cast<ILevelClock*>(RawPtr(manager)); clockPart && slot == ManagerSlot::Level)
            clockPart->SetupTasks(level.tasks);
        if (auto* user = dynamic_cast<ILevelDataUser*>(manager.operator->()); user && slot == ManagerSlot::Help)
            user->TakeLevelData(level);
    }
}

void LevelBoard::SetUpFireworks()
{
    fireworkSignals.ClearSignals();
    std::vector<BoardPoint> places;
    for (int i = 0; i < kFireworkCount; i++) {
        // Ten columns 102.4 apart, centred from 51.2 to 972.8, each shifted by up to 120; heights
        // lie within 300 of 350.
        places.push_back({51.2f + 102.4f * static_cast<float>(i) + static_cast<float>(Vela::RandInt(-120, 120)),
                          350.0f + static_cast<float>(Vela::RandInt(-300, 300))});
        // The name is the index as text, which OnSignal reads back as the firework's number.
        // Delays fall between 100 and 300.
        fireworkSignals.AddSignal(std::to_string(i), 200 + Vela::RandInt(-100, 100));
    }
    // Signal i fires whichever firework the shuffle put at place i.
    for (int i = kFireworkCount - 1; i > 0; i--)
        std::swap(places[static_cast<size_t>(i)], places[static_cast<size_t>(Vela::RandInt(0, i))]);
    scene->PlaceFireworks(places);
}

void LevelBoard::StartAmbientSound()
{
    std::string loop = GetLevelSettingString("fon_sound");
    // The level's own sound wins. Otherwise the episode picks one, and an episode not named here,
    // such as EP01, gets the plain loop.
    if (loop.empty()) {
        if (episode == "EP02")
            loop = "SND_FON_SNOW";
        else if (episode == "EP04")
            loop = "SND_FON_MOUNTAINS";
        else if (episode == "EP03")
            loop = "SND_FON_DESERT";
        else
            loop = "SND_FON";
    }
    host->PlayLoopSound(loop);
}

void LevelBoard::ClearLevel()
{
    // The cells are emptied but stay in the grid until BuildCellGrid makes new ones.
    for (const CellPtr& cell : cells)
        cell->Reset();
    fireworkSignals.ClearSignals();
    // The managers outlive the level until CreateManagers replaces them, so the old tasks can
    // still be cleared here. Before the first set-up there is none.
    if (auto level = GetLevelManager(); level.IsValid())
        if (auto* clockPart = dynamic_cast<ILevelClock*>(level.operator->()))
            clockPart->ClearTasks();
    ClearHighlightedItem();
    fogGrid.clear();
    newItems.clear();
    removedItems.clear();
    bottomLayer.clear();
    decorations.clear();
    items.clear();
    flood.Clear();
    settingsSource = nullptr;
    drawOrder.Clear();
    pathTarget.Release();
    // ClearHighlightedItem above empties only the hover record, so the highlighted item is let go
    // separately; kept, it would hold an item of the old level.
    highlightedItem.Release();
    scene->StopWinEffect();
    scene->ClearLevel();
    running = false;
    won = false;
    castleCache.Release();
}

IUnitsRoster& LevelBoard::Units() const
{
    return ManagerAs<IUnitsRoster>(GetManager(ManagerSlot::Units));
}

ILevelClock& LevelBoard::Clock_() const
{
    return ManagerAs<ILevelClock>(GetManager(ManagerSlot::Level));
}

IBuildingBoosts& LevelBoard::Buildings() const
{
    return ManagerAs<IBuildingBoosts>(GetManager(ManagerSlot::Buildings));
}

// Declared noreturn, so callers carry no code for going on after it; FatalError must not come
// back.
void LevelBoard::ContentFatal(const std::string& problem) const
{
    Vela::FatalError("LevelBoard: error in levelXX.xml - " + problem);
}
