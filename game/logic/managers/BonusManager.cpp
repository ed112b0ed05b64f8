/*
 * Passes the right to produce round a queue of bonus generators. StartTurns fills the queue from
 * the sorted list and flags its front; a produced bonus moves that front to the back or out, and
 * the end of the bonus flags the next one. With A holding two bonuses and B one, the order is A,
 * B, A.
 */
#include "game/logic/managers/BonusManager.h"

#include "framework/app/FatalError.h"
#include "game/board/board/LevelBoard.h"
#include "game/items/ResGenerator.h"
#include "game/logic/managers/EventItems.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

BonusManager::~BonusManager()
{
    if (!listening)
        return;
    EventsManager::Leave(this);
}

void BonusManager::Init(LevelBoard* owner)
{
    BaseManager::Init(owner);
    generators.clear();
    turnQueue.clear();
    const bool timed = board->GetHost().IsTimedMode();
    bool uninitialised = false;
    for (const LevelBoard::ItemPtr& item : board->GetItems()) {
        ResGenerator* generator = dynamic_cast<ResGenerator*>(RawPtr(item));
        if (!generator || !generator->IsTypeAndSubtype("res_generator", "bonusgen") || generator->bonusCount <= 0)
            continue;
        // No clock bonus where there is no clock.
        if (timed || generator->GetGameValue("resources") != "clock1")
            generators.push_back(counted::ptr<ResGenerator>(item));
        // Zero stands for a missing index, so an index written as 0 is fatal too. Clock generators
        // left out above are checked as well.
        uninitialised = uninitialised || generator->GetIntGameValue("index") == 0;
    }
    if (uninitialised)
        Vela::FatalError("One or more BonusGenerators has uninitialized field 'index'");
    // Generators with equal indexes keep the order they have on the board.
    std::stable_sort(generators.begin(), generators.end(), [](const auto& a, const auto& b) {
        return a->GetIntGameValue("index") < b->GetIntGameValue("index");
    });
    if (!listening)
        EventsManager::Instance()->AddListener(this);
    listening = true;
}

void BonusManager::OnEvent(Event* event)
{
    switch (event->GetId()) {
    case GameEventId::kLevelRunning:
        StartTurns();
        break;
    case GameEventId::kBonusGenerated:
        OnGeneratorProduced(*event);
        break;
    case GameEventId::kBonusExpired:
        GiveTurnToFront();
        break;
    default:
        break;
    }
}

void BonusManager::StartTurns()
{
    turnQueue = generators;
    GiveTurnToFront();
}

void BonusManager::GiveTurnToFront()
{
    // The queue runs empty once all bonuses are used up, and the end of the last bonus then flags
    // nobody.
    if (!turnQueue.empty())
        turnQueue.front()->turnFlag = true;
}

void BonusManager::OnGeneratorProduced(const Event& event)
{
    const counted::ptr<BoardItem> sender = EventSenderItem(event, board);
    auto* generator = dynamic_cast<ResGenerator*>(RawPtr(sender));
    if (!generator)
        return;
    generator->turnFlag = false;
    // Only the generator whose turn it is uses up a bonus and moves the queue; another one merely
    // loses its flag.
    if (turnQueue.empty() || RawPtr(turnQueue.front()) != generator)
        return;
    // Holds its own reference, as the erase removes the queue's.
    counted::ptr<ResGenerator> front = turnQueue.front();
    turnQueue.erase(turnQueue.begin());
    if (--front->bonusCount > 0)
        turnQueue.push_back(front);
}
