#pragma once

#include "framework/util/CountedPtr.h"
#include "game/frontend/hud/BonusSlotView.h"
#include "toolkit/events/EventListener.h"
#include "ui/controls/ButtonListener.h"
#include "ui/hud/Tooltip.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenScheduler.h"
#include "ui/tween/TweenTrack.h"
#include "ui/widgets/Widget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class ILevelClock;
class LevelBoard;
class TasksList;
namespace Vela {
class BonusBar;
class ButtonWidget;
class CriticalBar;
class StaticTextWidget;
class VelaImage;
} // namespace Vela

// The head-up display across the top of the level screen: the five stock
// counters with the carry bonus above them, the level clock bar, the score,
// the task line, the time-freeze bar, four bonus bars and the menu button.
// It follows the level through game events and its level manager, opens the
// level with the clock bar's one-second intro (game event 73 at its end),
// shows short tips over its fields and hands typed characters and the
// presses on its see-through lower strip to the board.
// Main thread only; its content is looked up when it is made and missing
// content raises ResourceManagerException there.
class MainWidget : public Vela::Widget,
                   public EventListener,
                   public tween::TweenListener,
                   public Vela::ButtonListener {
public:
    // The board lies this far down the level screen.
    static constexpr int kBoardTop = 54;
    // Points lower down belong to the board, even over the bar's fringe.
    static constexpr int kHitBottom = 75;
    static constexpr int kBonusBarCount = 4;
    static constexpr int kIntroMs = 1000;
    // Stock counters in the order of their fields.
    enum Counter { kFood, kWood, kGold, kStones, kWater, kCounterCount };

    MainWidget();
    ~MainWidget() override;

    // Prepares the bar for the level the board has just loaded: children,
    // tooltip, event registration, clock and bars bound to the board's level
    // manager. An empty board, no events manager or a board without a level
    // manager raise counted::NullPointerException (earlier steps stay done).
    void InitForLevel(counted::ptr<LevelBoard> newBoard);

    void RemovedFromManager(Vela::WidgetManager* oldManager) override;
    void Update() override;
    void Draw(Vela::Graphics* graphics) override;
    void DrawOverlay(Vela::Graphics* graphics, int priority) override;
    void RefreshTexts() override;
    void KeyChar(int character) override;
    void MouseMove(int localX, int localY) override;
    void MouseLeave() override;
    using Vela::Widget::MouseDown;
    void MouseDown(int localX, int localY, int button, int clickCount) override;
    bool HitTest(int localX, int localY) override;

    void OnEvent(Event* event) override;
    void OnStart(TweenTrack&) override {}
    void OnStep(TweenTrack& track) override;
    void OnComplete(TweenTrack& track) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;

    Vela::StaticTextWidget* GetCounter(Counter counter) const { return counters[counter]; }
    Vela::StaticTextWidget* GetCarryText(Counter counter) const { return carryTexts[counter]; }
    Vela::StaticTextWidget* GetScoreCaption() const { return scoreCaption; }
    Vela::StaticTextWidget* GetScoreValue() const { return scoreValue; }
    Vela::CriticalBar* GetClockBar() const { return clockBar; }
    TasksList* GetTasksList() const { return tasksList; }
    Vela::ButtonWidget* GetMenuButton() const { return menuButton; }
    Vela::BonusBar* GetFreezeBar() const { return freezeBar; }
    Vela::BonusBar* GetBonusBar(int index) const { return bonusBars[size_t(index)]; }
    const Vela::Tooltip& GetTooltip() const { return tooltip; }
    const std::wstring& GetTopTip() const { return topTip; }
    bool IsIntroFinished() const { return introFinished; }
    int32_t GetTick() const { return tick; }

private:
    void CreateChildren();
    void CreateTexts();
    void CreateBars();
    void CreateMenuButton();
    void AddChildren();
    void PlaceMovables();
    void BindBonusSlots(ILevelClock& clock);
    void StartIntro();
    void ResetClockBar(float value);
    void RefreshCounters();
    void RefreshCarryBonus();
    void UpdateClock(ILevelClock& clock);
    void ShowTopTip(int atX, int atY, const char* key);
    void HideTopTip();
    bool ShowCounterTip(int localX, int localY);
    ILevelClock& Clock() const;

    Vela::VelaImage* background = nullptr;
    Vela::VelaImage* scorePlate = nullptr;
    Vela::Tooltip tooltip;
    std::array<Vela::StaticTextWidget*, kCounterCount> counters {};
    std::array<Vela::StaticTextWidget*, kCounterCount> carryTexts {};
    Vela::StaticTextWidget* scoreCaption = nullptr;
    Vela::StaticTextWidget* scoreValue = nullptr;
    Vela::CriticalBar* clockBar = nullptr;
    TasksList* tasksList = nullptr;
    Vela::ButtonWidget* menuButton = nullptr;
    Vela::BonusBar* freezeBar = nullptr;
    std::array<Vela::BonusBar*, kBonusBarCount> bonusBars {};
    counted::ptr<LevelBoard> board;
    TweenScheduler scheduler;
    std::unique_ptr<TweenTrack> introTrack;
    float introA = 0;
    float introB = 0;
    std::array<int32_t, kCounterCount> carryBonus {};
    int32_t tick = 0;
    int32_t previousTick = 0;
    bool introFinished = false;
    std::wstring topTip;
    // The level manager's slots as the bars read them: the four bonus bars,
    // then the time-freeze bar.
    std::array<BonusSlotView, kBonusBarCount + 1> slotViews;
};
