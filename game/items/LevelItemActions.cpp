/*
 * Carries an item through a timed action and reports the result to the level tasks. StartAction
 * sets the running state, Update adds up the elapsed time, and CompleteAction is a separate call
 * that ends the action. NotifyActionComplete sends the task report, with two flags that keep it
 * from being sent or counted twice until WithdrawTaskCount clears them. The item reaches the board
 * through GetItemWorld and through events that name it as their sender.
 */
#include "game/items/LevelItem.h"

#include "game/items/ItemWorld.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

// Update, actions, task reports, reachability and cells of every item.

void LevelItem::Update(int32_t ms)
{
    if (actionRunning)
        actionElapsed = std::min(actionElapsed + ms, timeForAction);
    effect.Update(ms);
    if (interactive)
        UpdateBlink(ms);
    if (RoadSignsShown()) {
        // Neither pointer is tested, so both signs must exist by the time a road object is
        // updated.
        attentionSign->Update(ms);
        arrowSign->Update(ms);
    }
}

// After its pulses an idle item the player can afford blinks again every
// ten seconds, to remind the player of it.
void LevelItem::UpdateBlink(int32_t ms)
{
    if (BlinkRuns())
        blinkPeriodsDone = blink.GetPeriodCount();
    if (!BlinkRuns() && accessible && active && blinkOnAccess && GetItemWorld().CanAfford(needs)) {
        // Time adds up only while all these conditions hold; losing the means to pay pauses the
        // wait here instead of starting it over.
        blinkReminder += ms;
        if (blinkReminder >= kBlinkReminderMs)
            RestartBlink();
    }
    blink.Update(ms, BlinkRuns());
}

void LevelItem::UpdateVisuals(int32_t ms)
{
    if (sway) {
        // The rate is per second: 10 over 50 ms adds 0.5. Past either end the value is set back to
        // that end before the direction turns, so it swings between 0 and swayLimit.
        swayValue += static_cast<float>(ms) * swayRate / 1000.0f;
        if (swayValue > swayLimit) {
            swayValue = swayLimit;
            swayRate = -swayFallRate;
        } else if (swayValue < 0.0f) {
            swayValue = 0.0f;
            swayRate = swayRiseRate;
        }
    }
    if (animateImageRunning) {
        animationClock += ms;
        // One cel per 10 ms, counted on without wrapping; the drawing code brings it into the
        // sheet's range.
        animationCel = animationClock / 10;
    }
}

bool LevelItem::ShowsCheckMark() const
{
    return checkImage && !active && visible && !actionRunning && !completed;
}

void LevelItem::SetActive(bool flag)
{
    // Worked out before the flag is overwritten, so a second SetActive(false) makes no sound.
    bool assigned = active && !flag;
    active = flag;
    if (assigned && checkImage && visible && !actionRunning && !completed)
        GetItemWorld().PlaySound("SND_CHECK");
}

void LevelItem::StartAction()
{
    actionRunning = true;
    progressBar.kind = kRingAction;
    progressBar.fraction = 0;
    actionElapsed = 0;
    if (!tag.empty())
        PostTagEvent(GameEventId::kItemActionStarted, tag, 0);
    if (roadObject)
        PostTagEvent(GameEventId::kItemActionStarted, GameEventId::kRoadObjectTag, 0);
    if (!fireSpotTag.empty())
        GetItemWorld().HideAfterfireByTag(board, fireSpotTag, timeForAction);
    completed = false;
}

void LevelItem::CompleteAction()
{
    actionRunning = false;
    actionElapsed = 0;
    progressBar.kind = kRingNone;
    progressBar.fraction = 0;
    // A broken bridge is repaired by a build of its own: this action only
    // clears the way to it.
    bool stillBroken = brokenAtStart && kindTag != "BUILDING";
    if (!stillBroken)
        completed = true;
    // This stands before the early return, so a still broken item changes its picture too.
    // kRemoveVisible swaps the picture but leaves the invisible flag alone.
    if (image2 && (removeMethod == kRemoveBottom || removeMethod == kRemoveVisible)) {
        frame = frame2;
        image = image2;
        if (removeMethod == kRemoveBottom)
            invisible = false;
    }
    if (stillBroken)
        return;
    // Only totems report to the tasks from here; other subtypes need a call to
    // NotifyActionComplete of their own.
    if (interactive) {
        PostEvent(GameEventId::kItemActionComplete, 0);
        if (IsSubtype("totem"))
            NotifyActionComplete();
    }
    if (!overTag.empty())
        GetItemWorld().RemoveOverImage(board, overTag);
}

void LevelItem::NotifyActionComplete()
{
    if ((tag.empty() && !roadObject) || taskReported)
        return;
    // Leaves before taskReported is set, so a building finished in another status can still report
    // once it is normal.
    if (IsType("building") && !IsNormalBuilding())
        return;
    PostCompleteEvent(GameEventId::kItemActionDone, tag, 0);
    ItemWorld& world = GetItemWorld();
    if (roadObject) {
        PostCompleteEvent(GameEventId::kItemActionDone, GameEventId::kRoadObjectTag, 0);
        if (world.HasOpenTask(board, GameEventId::kRoadObjectTag))
            LaunchTaskCometFor(GameEventId::kRoadObjectTag);
    }
    taskReported = true;
    // One count per building: a quake that breaks it takes the count back,
    // and only then does its next repair count again.
    if (!tag.empty() && !countedForTask && world.HasOpenTask(board, tag)) {
        LaunchTaskCometFor(tag);
        countedForTask = true;
    }
}

void LevelItem::WithdrawTaskCount()
{
    // An item that was not counted has nothing to give back. Otherwise both flags are cleared, so
    // that the next NotifyActionComplete posts and counts again.
    if (!countedForTask)
        return;
    countedForTask = false;
    taskReported = false;
    GetItemWorld().WithdrawTaskCount(board, tag);
}

void LevelItem::LaunchTaskCometFor(const std::string& taskTag)
{
    ItemWorld& world = GetItemWorld();
    world.LaunchTaskComet(board, static_cast<float>(GetImageCentreX()), static_cast<float>(GetImageCentreY()),
                          static_cast<float>(world.GetTaskPanelX(board, taskTag)), 10.0f, taskTag);
    world.MarkTaskComet(board, taskTag);
}

void LevelItem::SetAccessible(bool flag)
{
    accessible = flag;
    // The over image blinks whichever way the flag goes, while the event below goes out on each
    // call with true, even if the item was accessible already.
    if (!overTag.empty())
        GetItemWorld().BlinkOverImage(board, overTag);
    if (accessible && !tag.empty())
        PostTagEvent(GameEventId::kItemAccessible, tag, 0);
}

void LevelItem::OccupyCells(const counted::ptr<BoardItem>&)
{
    if (completed)
        return;
    ForEachTileCellOnGrid([this](int32_t column, int32_t row) {
        GetItemWorld().OccupyCell(board, column, row, this);
    });
}

void LevelItem::ForEachTileCellOnGrid(const std::function<void(int32_t, int32_t)>& visit) const
{
    int32_t columns = 0;
    int32_t rows = 0;
    GetItemWorld().GetGridSize(board, columns, rows);
    for (const TileOffset& tile : tiles) {
        int32_t column = cell.column + tile.column;
        int32_t row = cell.row + tile.row;
        // An item at column 0 with a tile offset of -1 gives column -1, which is skipped.
        if (column >= 0 && column < columns && row >= 0 && row < rows)
            visit(column, row);
    }
}

void LevelItem::SetCustomText(const std::wstring& text)
{
    customTextSet = true;
    customText = text;
}

void LevelItem::PlayResourceInEffect()
{
    effect.Load("res_in");
    effect.Start();
    effectStarted = true;
}

void LevelItem::OnXmlEffectEvent(std::string, std::string, std::string) {}

bool LevelItem::IsSelected() const
{
    return board && GetItemWorld().IsSelectedItem(board, this);
}

Vela::Color LevelItem::DrawColor() const
{
    return shaded ? BoardShade() : Vela::Color(255, 255, 255, 255);
}

Vela::Color LevelItem::BoardShade() const
{
    return board ? GetItemWorld().ShadeColor(board) : Vela::Color(255, 255, 255, 255);
}

void LevelItem::PostEvent(int32_t id, int32_t value)
{
    EventsManager::Instance()->PostEvent(id, GetItemWorld().Sender(board, this), value);
}

void LevelItem::PostTagEvent(int32_t id, const std::string& text, int32_t value)
{
    EventsManager::Instance()->PostTagEvent(id, GetItemWorld().Sender(board, this), text, value);
}

void LevelItem::PostCompleteEvent(int32_t id, const std::string& text, int32_t value)
{
    EventsManager::Instance()->PostCompleteEvent(id, GetItemWorld().Sender(board, this), text, value);
}
