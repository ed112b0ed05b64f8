/*
 * Runs the level's building breaks as a small state machine. Set-up reads the tasks and ties each
 * one to a building; a ready event enables a task and starts the clock; Update moves the clock on
 * until CheckDue postpones a busy building or starts the quake; the quake's end breaks the
 * building and picks the next task. The clock stops when a quake starts and runs again only
 * through Restart. currentIndex stays -1 until a scheduled building is first ready.
 */
#include "game/logic/companions/BrokeManager.h"

#include "framework/util/XmlFile.h"
#include "game/board/board/LevelBoard.h"
#include "game/items/buildings/Building.h"
#include "game/logic/companions/EventTextOf.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/xml/XmlValues.h"

#include <pugixml.hpp>

namespace {

// Any other status counts as busy: Restart accepts it and starts the clock, but IsReady refuses
// it, so no quake comes from it alone.
constexpr int32_t kStatusBroken = 1;
constexpr int32_t kStatusNormal = 3;

} // namespace

BrokeManager::BrokeManager(std::string schedulePath) : path(std::move(schedulePath)) {}

BrokeManager::~BrokeManager()
{
    if (listening)
        EventsManager::Leave(this);
}

void BrokeManager::SetupLevel(LevelBoard* owner, const LevelDescription&, int levelIndex)
{
    LoadBrokenSchedule(owner, levelIndex);
}

void BrokeManager::LoadBrokenSchedule(LevelBoard* owner, int levelNumber)
{
    Init(owner);
    active = false;
    retry = false;
    scheduleClock = 0;
    currentIndex = -1;
    // The manager joins the listeners once, however often a schedule is loaded.
    if (!listening)
        EventsManager::Instance()->AddListener(this);
    listening = true;
    tasks.clear();
    ReadSchedule(levelNumber);
    // The board must hold its items by now, since entries that find no building are removed for
    // the whole level. currentIndex refers to the filtered list, which then keeps its order.
    AttachBuildings();
}

void BrokeManager::ReadSchedule(int levelNumber)
{
    pugi::xml_document document;
    if (Vela::LoadXmlFile(document, path.c_str()).status != pugi::status_ok)
        return;
    // Compared as text: "07" never serves level 7.
    const std::string index = std::to_string(levelNumber);
    // There is no stop at the first match: several level elements with the same index add up their
    // entries.
    for (pugi::xml_node level : document.child("broken").children("level")) {
        if (index != level.attribute("index").value())
            continue;
        for (pugi::xml_node entry : level.children("b")) {
            const pugi::xml_attribute count = entry.attribute("count");
            counted::ptr<BrokeTask> task(new BrokeTask());
            // Without a count the task gets 10000 breaks; a count of 0 is kept as written and
            // makes a task that is never ready.
            task->Init(entry.attribute("building_tag").value(), Vela::XmlInt(entry.attribute("time_ms")),
                       count ? Vela::XmlInt(count) : kDefaultCount);
            tasks.push_back(task);
        }
    }
}

// Only a building can break: an entry whose tag names anything else (or
// nothing) is dropped.
void BrokeManager::AttachBuildings()
{
    std::vector<counted::ptr<BrokeTask>> kept;
    for (const counted::ptr<BrokeTask>& task : tasks) {
        counted::ptr<BoardItem> item = FindItemByTag(*board, task->buildingTag);
        // The cast gives null for a missing item as well as for one that is no building, so one
        // test covers both.
        if (!dynamic_cast<Building*>(RawPtr(item)))
            continue;
        task->building = counted::ptr<LevelItem>(item);
        kept.push_back(task);
    }
    tasks = std::move(kept);
}

counted::ptr<BoardItem> BrokeManager::FindItemByTag(const IBoardQueries& board, const std::string& tag)
{
    for (const counted::ptr<BoardItem>& item : board.GetItems())
        if (item->GetTag() == tag)
            return item;
    return {};
}

void BrokeManager::OnEvent(Event* event)
{
    switch (event->GetId()) {
    case GameEventId::kBuildingFinished:
    case GameEventId::kBuildingUpgraded:
        OnBuildingReady(EventTextOf(*event));
        break;
    case GameEventId::kEarthquakeEnded:
        OnQuakeEnded();
        break;
    default:
        break;
    }
}

void BrokeManager::OnBuildingReady(const std::string& tag)
{
    if (tasks.empty())
        return;
    for (size_t i = 0; i < tasks.size(); i++) {
        if (tasks[i]->buildingTag != tag)
            continue;
        tasks[i]->enabled = true;
        // Only the first ready building sets the index; later ones wait until SelectNext reaches
        // them.
        if (currentIndex == -1)
            currentIndex = static_cast<int32_t>(i);
        break;
    }
    // A running clock is left alone, so a building finished midway does not push back the task
    // already being timed.
    if (!active)
        Restart();
}

// Starts the clock again from 0, so due times count from the latest restart and not from the
// level's start. If no task qualifies, active keeps its value.
void BrokeManager::Restart()
{
    for (const counted::ptr<BrokeTask>& task : tasks) {
        if (task->enabled && task->count > 0 && task->building->GetBuildingStatus() != kStatusBroken) {
            active = true;
            retry = false;
            scheduleClock = 0;
            return;
        }
    }
}

// Goes round the list from the task after the current one: with three tasks and index 2 it tries
// 0, 1 and then 2 itself. If none is ready, the full circle ends on the index it began with.
void BrokeManager::SelectNext()
{
    const int32_t size = static_cast<int32_t>(tasks.size());
    if (size < 2)
        return;
    for (int32_t step = 0; step < size; step++) {
        currentIndex = (currentIndex + 1) % size;
        if (IsReady(*tasks[static_cast<size_t>(currentIndex)]))
            return;
    }
}

bool BrokeManager::IsReady(const BrokeTask& task) const
{
    return task.enabled && task.count > 0 && task.building->GetBuildingStatus() == kStatusNormal;
}

bool BrokeManager::AnyReady() const
{
    for (const counted::ptr<BrokeTask>& task : tasks)
        if (IsReady(*task))
            return true;
    return false;
}

BrokeTask& BrokeManager::CurrentTask() const
{
    // Raises for an index outside the list, as for an empty pointer.
    if (currentIndex < 0 || currentIndex >= static_cast<int32_t>(tasks.size()))
        throw new counted::NullPointerException();
    return *tasks[static_cast<size_t>(currentIndex)];
}

void BrokeManager::Update(int dt)
{
    // The clock stands still while no task is ready, for example while each enabled building is
    // busy.
    if (!active || !AnyReady())
        return;
    scheduleClock += dt;
    // A used-up task or a broken building gives up its turn. A merely busy building keeps it and
    // is handled by the retry in CheckDue. A single task cannot get here, because AnyReady has
    // just found it ready.
    if (CurrentTask().count <= 0 || CurrentTask().building->GetBuildingStatus() == kStatusBroken) {
        Restart();
        SelectNext();
    }
    CheckDue(CurrentTask());
}

// Example: due 60000, clock 60010, building busy: due becomes 60060 and retry is set. If it is
// free at clock 60064, due becomes 65064 and retry is cleared; the quake starts once the clock
// reaches that. A building busy again at that moment goes back to the 50 ms retries.
void BrokeManager::CheckDue(BrokeTask& task)
{
    if (scheduleClock < task.dueTime)
        return;
    auto* building = dynamic_cast<Building*>(RawPtr(task.building));
    if (building && building->IsBreakable()) {
        if (retry) {
            task.dueTime = scheduleClock + kGraceMs;
            retry = false;
        } else {
            // Stopped before the quake, so that Update cannot start another one while the board
            // shakes.
            active = false;
            StartQuake();
        }
        return;
    }
    retry = true;
    task.dueTime = scheduleClock + kRetryMs;
}

Building* BrokeManager::CurrentBuildingByTag() const
{
    return dynamic_cast<Building*>(RawPtr(FindItemByTag(*board, CurrentTask().buildingTag)));
}

void BrokeManager::StartQuake()
{
    if (!AnyReady())
        return;
    // Workers are no longer sent to it while the board shakes.
    if (Building* building = CurrentBuildingByTag())
        building->breakPending = true;
    board->StartEarthquake(kQuakeAmplitude);
}

// Any ready task lets the current task's building break, ready or not.
void BrokeManager::OnQuakeEnded()
{
    if (!AnyReady())
        return;
    BrokeTask& task = CurrentTask();
    if (Building* building = CurrentBuildingByTag()) {
        building->Break();
        building->breakPending = false;
    }
    // A break is used up even when the tag no longer finds a building, and the count never drops
    // below 0 here.
    if (task.count > 0)
        task.count--;
    Restart();
    SelectNext();
}
