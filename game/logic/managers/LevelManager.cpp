/*
 * Keeps the level's day clock and the timers of the bonuses. SetLevelTime turns the file's time
 * into the total, Update counts it down on a running board, and crossing a fixed share of the day
 * posts an event. GetBonusSlot claims a slot, ActivateBonus gives it its time, and the tick counts
 * it down and frees it at the end. Init has to come before SetLevelTime, since the play mode is
 * read from the board's host and counts as normal without a board.
 */
#include "game/logic/managers/LevelManager.h"

#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelTask.h"
#include "game/logic/managers/LogicGlobals.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

namespace {

// The clock's constants are single-precision values that the arithmetic
// widens to double; the golden totals depend on that.
constexpr double kEasyFactor = static_cast<double>(1.13f);
constexpr double kHardFactor = static_cast<double>(0.93f);
constexpr double kNormalFactor = static_cast<double>(1.01f);
constexpr double kExtraShare = static_cast<double>(0.0234f);
constexpr double kDayShare = static_cast<double>(0.754f);
constexpr double kAfternoon = static_cast<double>(0.4f);
constexpr float kEveningTrigger = 0.2694f;
constexpr double kEveningShare = static_cast<double>(0.246f);

// A level time near the top of the range must still give a clock, not one
// that wrapped negative: the steps saturate at the largest time.
int32_t ClockMs(double ms)
{
    return ms >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(ms);
}

} // namespace

LevelManager::LevelManager(const Vela::GlobalValues* globalValues) : globals(globalValues)
{
    slots.resize(kBonusSlotCount);
    EventsManager::Instance()->AddListener(this);
}

LevelManager::LevelManager() : LevelManager(AppGlobals()) {}

LevelManager::~LevelManager()
{
    // The queue may outlive the level; a gone manager must not hear it.
    EventsManager::Leave(this);
}

// Applies the mode's factor, then adds a small extra to the time divided by the day share, cutting
// to whole milliseconds after the factor, the extra and the sum. In normal mode 100000 becomes
// 100999, the extra is 2363 and the division gives about 133950.9, so the total is 136313.
int32_t LevelManager::TotalTimeFor(int32_t levelTimeMs, PlayMode mode)
{
    int32_t t = levelTimeMs;
    if (mode == PlayMode::Easy)
        t = ClockMs(t * kEasyFactor);
    else if (mode == PlayMode::Hard)
        t = ClockMs(t * kHardFactor);
    else if (mode == PlayMode::Normal)
        t = ClockMs(t * kNormalFactor);
    const double asFloat = static_cast<double>(static_cast<float>(t));
    const int32_t extra = ClockMs(asFloat * kExtraShare);
    return ClockMs(extra + asFloat / kDayShare);
}

void LevelManager::Init(LevelBoard* owner)
{
    BaseManager::Init(owner);
    for (BonusSlot& slot : slots)
        slot.Clear();
    clockSlot.Clear();
    tasks.clear();
    cometsInFlight.clear();
    timeOver = tasksComplete = keyTaken = speedBoost = false;
}

void LevelManager::SetLevelTime(int32_t ms)
{
    totalMs = ms > 0 ? TotalTimeFor(ms, CurrentMode()) : 0;
    remainingMs = totalMs;
    elapsedMs = 0;
}

PlayMode LevelManager::CurrentMode() const
{
    if (!board)
        return PlayMode::Normal;
    BoardHost& host = board->GetHost();
    if (host.IsEasyMode())
        return PlayMode::Easy;
    if (host.IsHardMode())
        return PlayMode::Hard;
    return host.IsTimedMode() ? PlayMode::Normal : PlayMode::Relaxed;
}

void LevelManager::Update(int dt)
{
    UpdateClock(dt);
}

void LevelManager::UpdateClock(int dt)
{
    if (!board || !board->IsRunning() || tasksComplete)
        return;
    UpdateBonusSlots(dt);
    // Stepped before the level time, so a clock bonus that ends in this tick no longer holds the
    // clock in StepLevelTime.
    UpdateClockSlot(dt);
    if (!board->IsWaitingForUnits())
        elapsedMs += dt;
    // A level without a clock time has no day to run out.
    if (HasClock())
        StepLevelTime(dt);
}

void LevelManager::CountDownSlot(BonusSlot& slot, int dt)
{
    slot.remainingMs -= static_cast<float>(dt);
    if (slot.remainingMs < 0.0f) {
        slot.remainingMs = 0.0f;
        slot.pending = false;
    }
    slot.fraction = slot.durationMs == 0 ? 0.0f : slot.remainingMs / static_cast<float>(slot.durationMs);
    if (slot.IsRunning())
        return;
    // Sent before the slot is cleared, while its kind is still there to report.
    Post(GameEventId::kBonusExpired, slot.kind);
    if (!slot.pending)
        slot.Clear();
}

void LevelManager::UpdateBonusSlots(int dt)
{
    for (BonusSlot& slot : slots) {
        // A pending slot neither counts down nor loses its kind. An idle one that is not pending
        // is freed, so a slot claimed through GetBonusSlot must be reserved or given a time before
        // the next tick.
        if (slot.pending)
            continue;
        if (slot.IsRunning())
            CountDownSlot(slot, dt);
        else
            slot.kind = 0;
    }
}

void LevelManager::UpdateClockSlot(int dt)
{
    // The clock bonus counts down even while a new one is on its way.
    if (clockSlot.IsRunning())
        CountDownSlot(clockSlot, dt);
}

bool LevelManager::ClockRuns() const
{
    return CurrentMode() != PlayMode::Relaxed && !clockSlot.IsRunning() && board->GetLevelIndex() != 1
        && !StockMeetsEveryTask();
}

void LevelManager::StepLevelTime(int dt)
{
    const float total = static_cast<float>(totalMs);
    // The division needs a total above 0, which UpdateClock ensures by asking HasClock first. Old
    // and new fractions are compared so that a threshold fires on the tick that crosses it and not
    // on later ones.
    const float oldFraction = static_cast<float>(remainingMs) / total;
    if (ClockRuns())
        remainingMs -= dt;
    const float newFraction = static_cast<float>(remainingMs) / total;
    if (static_cast<double>(newFraction) <= kAfternoon && static_cast<double>(oldFraction) > kAfternoon) {
        Post(GameEventId::kTimeRunningLow, 0);
    } else if (newFraction <= kEveningTrigger && oldFraction > kEveningTrigger) {
        // The evening skips time: with a total of 100000, a step from 27000 to 26900 passes 0.2694
        // and the clock drops to about 24600. That is already below the trigger, so the next tick
        // does not enter this branch again.
        remainingMs = static_cast<int32_t>(static_cast<double>(totalMs) * kEveningShare);
        board->GetHost().PlaySound("SND_EVENING");
        Post(GameEventId::kEvening, 0);
    } else if (remainingMs <= 0 && !timeOver) {
        AnnounceTimeOver();
    }
}

void LevelManager::AnnounceTimeOver()
{
    // Keeps later ticks from announcing the end again; the reset at the bottom removes what the
    // last step went below zero.
    timeOver = true;
    board->GetHost().PlaySound("SND_GAME_OVER");
    Post(GameEventId::kLevelTimeOver, 0);
    Post(GameEventId::kLevelOver, 0);
    remainingMs = 0;
}

BonusSlot* LevelManager::GetBonusSlot(int32_t kind)
{
    if (kind == kClockBonusKind) {
        clockSlot.kind = kind;
        return &clockSlot;
    }
    // A slot that already holds the kind is reused, so activating a bonus again restarts its time
    // instead of taking a second slot. With all slots on other kinds the result is null.
    for (BonusSlot& slot : slots)
        if (slot.kind == kind)
            return &slot;
    for (BonusSlot& slot : slots)
        if (slot.kind == 0) {
            slot.kind = kind;
            return &slot;
        }
    return nullptr;
}

bool LevelManager::ReserveBonusSlot(int32_t kind, float& x, float& y)
{
    BonusSlot* slot = GetBonusSlot(kind);
    if (!slot)
        return false;
    slot->pending = true;
    x = slot->panelX;
    y = slot->panelY;
    return true;
}

void LevelManager::SetSlotTime(BonusSlot& slot, int32_t ms)
{
    const int32_t time = ms < 0 ? 0 : ms;
    slot.durationMs = time;
    slot.remainingMs = static_cast<float>(time);
    slot.pending = false;
    slot.fraction = time == 0 ? 0.0f : 1.0f;
}

void LevelManager::ActivateBonus(int32_t kind, int32_t ms)
{
    BonusSlot* slot = GetBonusSlot(kind);
    if (!slot)
        return;
    SetSlotTime(*slot, defaultBonusMs);
    if (ms != 0)
        SetSlotTime(*slot, ms);
    Post(GameEventId::kBonusActivated, kind);
}

void LevelManager::SetBonusPanelPoint(size_t index, float x, float y)
{
    if (index >= slots.size())
        return;
    slots[index].panelX = x;
    slots[index].panelY = y;
}

void LevelManager::Post(int32_t id, int32_t value)
{
    EventsManager::Instance()->PostEvent(id, this, value);
}
