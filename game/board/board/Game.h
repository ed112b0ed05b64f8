#pragma once

#include "framework/util/CountedPtr.h"
#include "ui/controls/ButtonListener.h"
#include "ui/widgets/Widget.h"

class GameScreenHost;
class LevelBoard;
class LevelDescription;

// The screen a level is played on: it owns the board (made on the first
// start and kept), the head-up display, the effects layer over both and the
// process-wide resource stock, and resets the stock and the game-event queue
// whenever a level starts or stops.
class Game : public Vela::Widget, public Vela::ButtonListener {
public:
    static constexpr int kHudBarHeight = 54;

    // The host is not owned and outlives the screen.
    explicit Game(GameScreenHost* screenHost);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Plays the host's current level description; a missing one raises
    // counted::NullPointerException (the stock and queue are reset by then).
    void StartLevel(int levelIndex);
    // unloadLevel also clears the description and frees its resource groups
    // ("EP01" stays loaded); stopping again frees nothing more.
    void StopLevel(bool unloadLevel);
    // The level's opening stock (events for the counts that change) and its
    // clock values.
    void ApplyGameValues(const counted::ptr<LevelDescription>& description);
    // Raises counted::NullPointerException while there is no board.
    void SetPaused(bool on);
    void PauseToGameMenu();

    void Update() override { Vela::Widget::Update(); }
    void UpdateFraction(float) override {}
    void Draw(Vela::Graphics*) override {}
    void GotFocus() override;

    bool IsPaused() const { return paused; }
    const counted::ptr<LevelBoard>& GetBoard() const { return board; }
    Vela::Widget* GetHud() const { return hud; }
    Vela::Widget* GetEffectsLayer() const { return effectsLayer; }

private:
    void ResetLevelState();
    void CreateBoardOnce();
    void ShowOverlays();

    bool paused = false;
    GameScreenHost* host;
    Vela::Widget* hud = nullptr;
    Vela::Widget* effectsLayer = nullptr;
    counted::ptr<LevelBoard> board;
    int levelIndex = 0;
};
