/*
 * Routes game events into board state and into calls on the host and the scene. OnEvent is the
 * entry, and its handlers share the running, won and darkening flags. A win runs in two stages:
 * kLevelWon stops play, starts the effect and stores the result, and the statistics open later,
 * when kWinEffectPlayed arrives. Tween and signal callbacks finish what those handlers started:
 * the darkening and the fireworks.
 */
#include "game/board/board/LevelBoard.h"

#include "game/board/managers/ILevelClock.h"
#include "ui/widgets/WidgetManager.h"
#include "game/board/stock/Resources.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <cstdlib>

void LevelBoard::OnEvent(Event* event)
{
    switch (event->GetId()) {
    case GameEventId::kLevelTimeOver:
        OnLevelTimeOver();
        break;
    case GameEventId::kEvening:
        OnEvening();
        break;
    case GameEventId::kBuildingPlaceDone:
    case GameEventId::kRepairStateEnded:
        Resources::Instance().buildingsFinished++;
        break;
    case GameEventId::kArtefactTaken:
        Resources::Instance().artefactsFound++;
        break;
    case GameEventId::kHudOpened:
        scene->ShowClickWidget(*this);
        break;
    case GameEventId::kClickWidgetClicked:
        OnClickWidgetClicked();
        break;
    case GameEventId::kWinEffectPlayed:
        ShowStatistics();
        break;
    // A started level does not run yet. The flag turns true with kLevelRunning, which
    // OnClickWidgetClicked posts once the player has clicked.
    case GameEventId::kLevelStarted:
    case GameEventId::kLevelOver:
        running = false;
        won = false;
        break;
    case GameEventId::kLevelRunning:
        running = true;
        break;
    case GameEventId::kTasksDone:
        waitingForUnits = true;
        CheckUnitsHome();
        break;
    case GameEventId::kLevelWon:
        OnLevelWon();
        break;
    default:
        break;
    }
}

void LevelBoard::OnLevelTimeOver()
{
    if (host->IsCustomCursor())
        host->SetBusyCursor(false);
    running = false;
    won = false;
    DropTooltip();
    host->StopAllSounds();
    host->FadeOutMusic();
    host->OpenTimeOut();
}

void LevelBoard::OnEvening()
{
    tweens.AddTween(duskTrack);
    evening = true;
    // OnLevelWon reads this flag, so a win after evening does not add a second darkening track on
    // top of this one.
    darkeningStarted = true;
    scene->ShowEveningRibbon(host->GetText("GAME_EVENING_RIBBON"));
}

void LevelBoard::OnClickWidgetClicked()
{
    scene->HideClickWidget(*this);
    EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, this, 0);
    // Focus goes to the board so that key presses reach KeyDown and KeyChar.
    if (manager)
        manager->SetFocus(this);
}

void LevelBoard::OnLevelWon()
{
    if (host->IsCustomCursor())
        host->SetBusyCursor(false);
    host->PlaySound("SND_GAME_WIN");
    running = false;
    won = true;
    DropTooltip();
    host->StopLoopSound();
    host->FadeOutMusic();
    scene->StartWinEffect();
    fireworkSignals.Start();
    if (!darkeningStarted) {
        darkeningStarted = true;
        tweens.AddTween(victoryTrack);
    }
    RecordLevelResult();
}

bool LevelBoard::IsExpertResult()
{
    ILevelClock& level = Clock_();
    const int32_t total = level.GetTotalTime();
    // Guards the division below: a level without a time limit cannot be won as expert. With a
    // total of 600000, 150000 left is 0.25 and counts as expert, while 120000 left is 0.2 and does
    // not.
    if (total <= 0)
        return false;
    // Single precision on purpose: exactly 0.246 of the time is not expert.
    return static_cast<float>(level.GetRemainingTime()) / static_cast<float>(total) > 0.246f;
}

void LevelBoard::RecordLevelResult()
{
    ILevelClock& level = Clock_();
    const Resources& stock = Resources::Instance();
    const int32_t stockSum = stock.food + stock.wood + stock.stones + stock.gold + stock.water;
    const bool expert = IsExpertResult();
    // Integer division drops the part below 1000 before the bonus is scaled: a stock of 40 with
    // 95500 left gives (40 + 95) * 10 = 1350.
    int32_t timeBonus = (stockSum + level.GetRemainingTime() / 1000) * 10;
    if (!EarnsTimeBonus(host->IsTimedMode(), levelIndex))
        timeBonus = 0;
    // The profile keeps results of the campaign's levels only.
    if (levelIndex < 1 || levelIndex > 43)
        return;
    // A null record ends the method before the commit, so CommitLevelResult runs only after a
    // successful BeginLevelResult with the fields filled in.
    LevelResultFields* record = host->BeginLevelResult(levelIndex);
    if (!record)
        return;
    record->resourcesLeft = stockSum;
    record->buildingsFinished = stock.buildingsFinished;
    record->artefactsFound = stock.artefactsFound;
    record->score = stock.score + timeBonus;
    record->state = expert ? 2 : 1;
    record->playTime = level.GetElapsedTime();
    host->CommitLevelResult();
}

void LevelBoard::OnComplete(TweenTrack& track)
{
    // Both tracks end at the same full darkness, whichever event started them. Other tracks that
    // finish here leave it alone.
    if (track == duskTrack || track == victoryTrack)
        darkening = 1.0f;
}

void LevelBoard::OnSignal(std::string generatorName, std::string signalName)
{
    (void)generatorName;
    // The signal's name carries the firework index as text, so "2" starts firework 2. Text without
    // a leading number reads as 0, and an index outside the range is ignored without a sound.
    const int index = std::atoi(signalName.c_str());
    if (index < 0 || index >= kFireworkCount)
        return;
    scene->StartFirework(index);
    host->PlaySound("SND_FINAL_FIREWORKS");
}

void LevelBoard::ShowStatistics()
{
    scene->StopWinEffect();
    host->StopAllSounds();
    host->OpenStatistics(levelIndex);
}

void LevelBoard::OpenGameMenu()
{
    if (!paused)
        host->OpenGameMenu();
}

void LevelBoard::KeyDown(int key)
{
    static constexpr int kEscape = 24;
    if (key == kEscape)
        host->OpenGameMenu();
}
