/*
 * Keeps the level's task list, advances it as tagged completions arrive and announces once that it
 * is finished. After SetupTasks, CheckTasks and OnTaggedCompletion advance tasks and end in
 * CheckTaskList, which announces, launches a comet for an open resource task or waits.
 * cometsInFlight holds the tags already flying, withdrawnFlights the landings still to be ignored,
 * and tasksComplete records the announcement, which WithdrawTaskCount can take back.
 */
#include "game/logic/managers/LevelManager.h"

#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelTask.h"
#include "toolkit/events/GameEventIds.h"

namespace {

constexpr float kTaskCometY = 10.0f;

} // namespace

void LevelManager::SetupTasks(const std::vector<counted::ptr<LevelTask>>& levelTasks)
{
    // The copied list points at the caller's own LevelTask objects, so the resets below show
    // through there too.
    tasks = levelTasks;
    cometsInFlight.clear();
    withdrawnFlights.clear();
    const int32_t roadObjects = board ? board->CountPendingRoadObjects() : 0;
    if (roadObjects > 0 && LevelTask::HasRoadTask(board->GetLevelIndex())) {
        counted::ptr<LevelTask> road(new LevelTask());
        road->Init(roadObjects, LevelTask::RoadTaskTextId(board->GetLevelIndex()), GameEventId::kRoadObjectTag);
        tasks.insert(tasks.begin(), road);
    }
    for (const counted::ptr<LevelTask>& task : tasks) {
        LevelTask& entry = *task; // an empty entry raises
        entry.done = false;
        entry.remaining = entry.target;
        entry.claimed = false;
    }
}

void LevelManager::ClearTasks()
{
    tasks.clear();
    cometsInFlight.clear();
    withdrawnFlights.clear();
    tasksComplete = false;
}

void LevelManager::CheckTasks()
{
    for (const counted::ptr<LevelTask>& task : tasks)
        task->Advance();
    CheckTaskList();
}

// Returns the first undone task with this tag that still takes progress, or an empty pointer. A
// task with target 3 and remaining 0 is passed over even before done is set; one with target 1 is
// passed over once ClaimTask has marked it.
counted::ptr<LevelTask> LevelManager::FindTask(const std::string& tag)
{
    for (const counted::ptr<LevelTask>& task : tasks) {
        const LevelTask& entry = *task;
        if (entry.tag != tag || entry.done)
            continue;
        // A single-count task is claimed by the item that shows its progress.
        const bool needsProgress = entry.target < 2 ? !entry.claimed : entry.remaining != 0;
        if (needsProgress)
            return task;
    }
    return {};
}

bool LevelManager::HasOpenTask(const std::string& tag)
{
    return FindTask(tag).IsValid();
}

void LevelManager::CheckTaskList()
{
    const LevelTask* lastResourceTask = nullptr;
    for (const counted::ptr<LevelTask>& task : tasks) {
        const LevelTask& entry = *task;
        if (entry.done)
            continue;
        // An open task of another kind holds back both comet and announcement, wherever it stands
        // in the list.
        if (!entry.isResourceTask)
            return;
        // Overwritten on each pass, so the last open resource task decides: with A at 0 and B
        // behind it at 2, no comet starts until B is at 0.
        lastResourceTask = &entry;
    }
    if (!lastResourceTask) {
        if (tasksComplete)
            return; // announced once
        Post(GameEventId::kTasksDone, 0);
        tasksComplete = true;
        return;
    }
    if (lastResourceTask->remaining == 0)
        LaunchTaskComet(*lastResourceTask);
}

// A player whose stock covers every task has done the level: the flights
// that tick the tasks off must not run the clock out under them.
bool LevelManager::StockMeetsEveryTask() const
{
    bool anyOpen = false;
    for (const counted::ptr<LevelTask>& task : tasks) {
        const LevelTask& entry = *task;
        if (entry.done)
            continue;
        if (!entry.isResourceTask || entry.remaining != 0)
            return false;
        // With no open task the answer stays false, so an empty or finished list does not count as
        // met.
        anyOpen = true;
    }
    return anyOpen;
}

void LevelManager::LaunchTaskComet(const LevelTask& task)
{
    // Every stock change checks the list again; one comet per task is enough.
    if (!cometsInFlight.insert(task.tag).second)
        return;
    const BoardPoint castle = board->GetCastleCenter();
    board->LaunchTaskComet(task.tag, castle.x, castle.y, GetTaskPanelX(task.tag), kTaskCometY);
}

void LevelManager::OnTaggedCompletion(const std::string& tag)
{
    // Erased before CheckTaskList runs, so the tag may fly again; a withdrawn landing frees it as
    // well.
    cometsInFlight.erase(tag);
    if (auto withdrawn = withdrawnFlights.find(tag); withdrawn != withdrawnFlights.end() && withdrawn->second > 0) {
        withdrawn->second--;
        return;
    }
    for (const counted::ptr<LevelTask>& task : tasks) {
        if (task->tag != tag)
            continue;
        task->Advance();
        CheckTaskList();
        return;
    }
}

float LevelManager::GetTaskPanelX(const std::string& tag)
{
    const auto panel = taskPanelX.find(tag);
    return panel == taskPanelX.end() ? 0.0f : panel->second;
}

void LevelManager::ClaimTask(const std::string& tag)
{
    if (counted::ptr<LevelTask> task = FindTask(tag); task.IsValid())
        task->claimed = true;
}

// Takes one count back from the first task with this tag and reopens it. With target 3, remaining
// 2 returns to 3; at remaining 3 an entry in withdrawnFlights makes OnTaggedCompletion swallow the
// next landing instead.
void LevelManager::WithdrawTaskCount(const std::string& tag)
{
    if (board && board->IsWon())
        return;
    for (const counted::ptr<LevelTask>& task : tasks) {
        LevelTask& entry = *task;
        if (entry.tag != tag)
            continue;
        // Its flight has not landed yet when nothing was counted.
        if (entry.remaining < entry.target)
            entry.remaining++;
        else
            withdrawnFlights[tag]++;
        entry.done = false;
        entry.claimed = false;
        ReopenTaskList();
        return;
    }
}

// The win waited for the workers to come home over tasks no longer done.
void LevelManager::ReopenTaskList()
{
    if (!tasksComplete)
        return;
    tasksComplete = false;
    if (board)
        board->StopWaitingForUnits();
}
