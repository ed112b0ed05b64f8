/*
 * Runs the life of the level's animal as a loop between a timer and events. The running level
 * starts the spawn timer; when it fires, OnGenerate places an animal and announces it. The event
 * that the animal has left takes it off the board and resumes the timer, unless the level is over.
 * TakeLevelData or SetParams must have supplied the cells, templates and periods before the timer
 * starts.
 */
#include "game/logic/managers/AnimalsManager.h"

#include "framework/util/MersenneTwister.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/Animal.h"
#include "game/items/Octopus.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

namespace {

// Ids 85 to 88 all end the level's play; 88 has no name of its own.
constexpr int32_t kLastLevelEndEvent = 88;

} // namespace

AnimalsManager::~AnimalsManager()
{
    if (listening)
        EventsManager::Leave(this);
}

void AnimalsManager::SetParams(const std::string& animal, const std::string& tooltipId, int32_t leastPeriod,
                               int32_t mostPeriod, int32_t shotCount, int32_t delay, const std::vector<NCell>& cells,
                               const LevelDescription& level)
{
    animalTemplate = animal;
    tooltip = tooltipId;
    periodMin = leastPeriod;
    periodMax = mostPeriod;
    shots = shotCount;
    firstDelay = delay;
    allowedCells = cells;
    templates = level.templates;
    // Without the listener the timer would have nobody to tell, and OnGenerate would not be
    // reached.
    spawnTimer.listener = this;
    spawnTimer.Init(firstDelay, firstDelay, periodMin, periodMax);
}

void AnimalsManager::TakeLevelData(const LevelDescription& level)
{
    std::vector<NCell> cells;
    for (const LevelDescription::Cell& cell : level.animalCells)
        cells.push_back({ cell.row, cell.column });
    SetParams(level.animalName, level.animalTooltip, level.animalGenMinMs, level.animalGenMaxMs,
              level.animalShotsCount, level.animalLatencyMs, cells, level);
}

void AnimalsManager::Init(LevelBoard* owner)
{
    // The base comes first because the shaded setting below is read through the board.
    BaseManager::Init(owner);
    if (!listening)
        EventsManager::Instance()->AddListener(this);
    listening = true;
    shaded = board->GetLevelSettingString("shaded_animals") == "true";
}

void AnimalsManager::Update(int dt)
{
    spawnTimer.Update(dt);
    if (currentAnimal.IsValid())
        currentAnimal->Update(dt);
}

void AnimalsManager::OnEvent(Event* event)
{
    switch (event->GetId()) {
    case GameEventId::kLevelRunning:
        spawnTimer.Start();
        break;
    case GameEventId::kTasksDone:
    case GameEventId::kLevelWon:
    case GameEventId::kLevelOver:
    case kLastLevelEndEvent:
        // The animal on the board stays until it goes; no other follows.
        levelOver = true;
        spawnTimer.Stop();
        break;
    // The item is taken off the board while currentAnimal still refers to it, and only then is the
    // reference dropped. With no current animal there is nothing to remove, and the timer is left
    // alone.
    case GameEventId::kAnimalLeft:
        if (!currentAnimal.IsValid())
            break;
        board->RemoveItem(counted::ptr<BoardItem>(currentAnimal));
        if (!levelOver)
            spawnTimer.Resume();
        currentAnimal.Reset();
        break;
    default:
        break;
    }
}

// Worked out anew for each spawn, since the cells that can be reached may change during play.
std::vector<NCell> AnimalsManager::ReachableCells() const
{
    std::vector<NCell> reached;
    for (const NCell& cell : allowedCells)
        if (board->GetFlood().IsReached(cell.row, cell.column))
            reached.push_back(cell);
    return reached;
}

// The spawn timer stopped when it fired: it runs again only when the animal
// has gone, or at once when no allowed cell is reachable yet.
void AnimalsManager::OnGenerate()
{
    const std::vector<NCell> cells = ReachableCells();
    if (cells.empty()) {
        spawnTimer.Resume();
        return;
    }
    // The early return above keeps the upper bound from becoming -1. Three reachable cells give an
    // index from 0 to 2.
    const NCell cell = cells[static_cast<size_t>(Vela::RandInt(0, static_cast<int32_t>(cells.size()) - 1))];
    currentAnimal = MakeAnimal(cell);
    Animal* animal = counted::PtrDynamicCast<Animal>(currentAnimal);
    const NCell castle = board->GetCastle()->GetAnchorCell();
    // Picks the frame set by the side the castle is on: castle column 8 and animal column 3 give
    // 1; an equal or smaller castle column gives 0.
    animal->SetFrameSet(castle.column > cell.column ? 1 : 0);
    board->PlaceItem(counted::ptr<BoardItem>(currentAnimal));
    animal->Appear();
    if (animal->IsSubtype("viking"))
        board->GetHost().PlaySound("SND_VIKING_ANIMAL");
    // Posted last, so that a listener asking GetCurrentAnimal, as the tutorial does for its arrow,
    // finds the new animal already placed.
    EventsManager::Instance()->PostEvent(GameEventId::kAnimalArrived, EventPointer(currentAnimal), 0);
}

counted::ptr<LevelItem> AnimalsManager::MakeAnimal(const NCell& cell)
{
    Animal* animal = animalTemplate == "octopuss" ? new Octopus() : new Animal();
    counted::ptr<LevelItem> made(animal);
    // The animal is set up like an item from the level data, from an entry holding just its name
    // and place. Columns become x and rows y: row 4, column 7 gives x "7" and y "4".
    counted::ptr<ItemTemplate> entry(new ItemTemplate());
    entry->name = animalTemplate;
    entry->attributes["x"] = std::to_string(cell.column);
    entry->attributes["y"] = std::to_string(cell.row);
    animal->SetBoard(board);
    animal->Init(templates, entry);
    animal->shaded = shaded;
    return made;
}

counted::ptr<BoardItem> AnimalsManager::GetCurrentAnimal()
{
    return currentAnimal;
}

bool AnimalsManager::HasActiveAnimal()
{
    return currentAnimal.IsValid() && currentAnimal->IsActive();
}
