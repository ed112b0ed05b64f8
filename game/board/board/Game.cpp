#include "game/board/board/Game.h"

#include "framework/resources/ResourceErrorSource.h"
#include "game/board/board/GameScreenHost.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/stock/Resources.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/widgets/WidgetManager.h"

namespace {

// The opening stock of the level's settings, set without the stock's cap.
struct StockSetting {
    const char* key;
    int32_t Resources::*counter;
    int32_t eventId;
};
constexpr StockSetting kStockSettings[] = {
    {"food", &Resources::food, GameEventId::kFoodChanged},
    {"wood", &Resources::wood, GameEventId::kWoodChanged},
    {"gold", &Resources::gold, GameEventId::kGoldChanged},
    {"stones", &Resources::stones, GameEventId::kStonesChanged},
    {"water", &Resources::water, GameEventId::kWaterChanged},
};

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

Game::Game(GameScreenHost* screenHost) : host(screenHost)
{
    new Resources(); // the process-wide stock from now on
    hud = host->CreateHud();
    effectsLayer = host->CreateEffectsLayer();
    ResetLevelState();
}

Game::~Game()
{
    if (board.IsValid())
        RemoveWidget(board.operator->());
    if (hud)
        RemoveWidget(hud);
    if (effectsLayer)
        RemoveWidget(effectsLayer);
    delete hud;
    // The board may outlive the screen (it is counted): it must not reach
    // the layer once the layer is gone.
    if (board.IsValid())
        host->LinkEffectsLayer(nullptr, board.operator->());
    if (effectsLayer)
        host->EmptyEffectsLayer(effectsLayer);
    delete effectsLayer;
    Resources::ReleaseInstance();
    if (LevelBoard::levelBoard == RawPtr(board))
        LevelBoard::levelBoard = nullptr;
    board.Release();
}

void Game::ResetLevelState()
{
    EventsManager::Instance()->Clear();
    Resources::Instance().ZeroAll();
}

void Game::StartLevel(int index)
{
    levelIndex = index;
    ResetLevelState();
    CreateBoardOnce();
    if (!LevelBoard::levelBoard)
        LevelBoard::levelBoard = board.operator->();
    LevelBoard::currentBoard = LevelBoard::levelBoard;
    board->SetVisible(true);
    const counted::ptr<LevelDescription> description = host->GetLevelDescription();
    try {
        board->InitLevel(index, description);
    } catch (const Vela::ResourceManagerException& error) {
        // The pictures of a level's set-up are those its file and templates name.
        Vela::ThrowNamingSourceFile(error, description.IsValid() && !description->FileName().empty()
                                               ? Wide("res/xml/levels/" + description->FileName())
                                               : std::wstring());
    }
    host->InitHudForLevel(hud, board);
    host->LinkEffectsLayer(effectsLayer, board.operator->());
    ShowOverlays();
    if (manager)
        manager->SetFocus(board.operator->());
    ApplyGameValues(host->GetLevelDescription());
    SetPaused(false);
    EventsManager::Instance()->PostEvent(GameEventId::kLevelStarted, this, 0);
}

void Game::CreateBoardOnce()
{
    if (board.IsValid())
        return;
    board = host->CreateBoard();
    board->Resize(0, kHudBarHeight, width, height - kHudBarHeight);
    AddWidget(board.operator->());
}

void Game::ShowOverlays()
{
    // The board first, the bar over it, the effects over both.
    for (Vela::Widget* overlay : {hud, effectsLayer})
        if (overlay && !HasWidget(overlay))
            AddWidget(overlay);
    if (hud) {
        hud->SetVisible(true);
        BringToFront(hud);
    }
    if (effectsLayer)
        BringToFront(effectsLayer);
}

void Game::StopLevel(bool unloadLevel)
{
    if (board.IsValid()) {
        board->ClearLevel();
        board->SetVisible(false);
        ResetLevelState();
    }
    if (unloadLevel) {
        counted::ptr<LevelDescription> description = host->GetLevelDescription();
        if (description.IsValid()) {
            const std::wstring resSection = Wide(description->resSection);
            const std::wstring episodeSection = Wide(description->episodeSection);
            description->Clear();
            // A description cleared by an earlier stop names no group, and
            // an empty group name would free every resource of the game.
            if (!resSection.empty())
                host->DeleteResourceGroup(resSection);
            if (!episodeSection.empty() && episodeSection != L"EP01")
                host->DeleteResourceGroup(episodeSection);
        }
    }
    host->ReloadProfile();
}

void Game::ApplyGameValues(const counted::ptr<LevelDescription>& description)
{
    const LevelDescription& level = *description;
    Resources& stock = Resources::Instance();
    auto setting = [&level](const char* key) -> const Vela::XmlAttribute* {
        auto it = level.settings.find(key);
        return it == level.settings.end() || !it->second.IsValid() ? nullptr : it->second.operator->();
    };
    for (const StockSetting& entry : kStockSettings) {
        const Vela::XmlAttribute* value = setting(entry.key);
        if (!value || value->AsInt() == stock.*entry.counter)
            continue;
        stock.*entry.counter = value->AsInt();
        EventsManager::Instance()->PostEvent(entry.eventId, &stock, stock.*entry.counter);
    }
    // Start-up runs outside the tick's catch: a level without a clock
    // manager keeps its defaults instead of ending the program.
    auto* clock = dynamic_cast<ILevelClock*>(RawPtr(board->GetLevelManager()));
    if (!clock)
        return;
    if (const Vela::XmlAttribute* value = setting("hourtime_ms"))
        clock->SetHourLength(value->AsInt());
    if (const Vela::XmlAttribute* value = setting("leveltime_ms"))
        clock->SetLevelTime(value->AsInt());
    // Both keys name the same value; the later one wins.
    for (const char* key : {"bootstime_ms", "bonustime_ms"})
        if (const Vela::XmlAttribute* value = setting(key))
            clock->SetDefaultBonusTime(value->AsInt());
}

void Game::SetPaused(bool on)
{
    board->SetPaused(on); // raises without a board
    paused = on;
}

void Game::PauseToGameMenu()
{
    LevelBoard& level = *board;
    paused = true;
    level.OpenGameMenu();
}

void Game::GotFocus()
{
    Vela::Widget::GotFocus();
    if (board.IsValid() && manager)
        manager->SetFocus(board.operator->());
}
