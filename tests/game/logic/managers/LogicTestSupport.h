#pragma once

#include "framework/app/GlobalValues.h"
#include "game/items/ItemMakers.h"
#include "game/items/LevelBoardWorld.h"
#include "game/logic/managers/LevelManager.h"
#include "tests/game/board/board/BoardFakes.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

namespace k3test {

// The front end with the play modes and the cycled sounds the managers use.
class LogicHost : public RecordingHost {
public:
    bool IsEasyMode() override { return easy; }
    bool IsHardMode() override { return hard; }
    void PlayCycledSound(const std::string& id) override { calls.push_back("cycled " + id); }
    void StopCycledSound(const std::string& id) override { calls.push_back("stop cycled " + id); }
    bool easy = false;
    bool hard = false;
};

// Records every event delivered, as "id" or "id:value".
class EventRecorder : public EventListener {
public:
    EventRecorder() { EventsManager::Instance()->AddListener(this); }
    void OnEvent(Event* event) override
    {
        ids.push_back(event->GetId());
        values.push_back(event->GetValue());
    }
    // The ids among `wanted` in the order they came.
    std::vector<int32_t> Only(std::initializer_list<int32_t> wanted) const
    {
        std::vector<int32_t> out;
        for (int32_t id : ids)
            for (int32_t w : wanted)
                if (id == w)
                    out.push_back(id);
        return out;
    }
    void Clear()
    {
        ids.clear();
        values.clear();
    }
    std::vector<int32_t> ids;
    std::vector<int32_t> values;
};

// A real board with the real level manager (reading the test's score
// globals), real items and the board tests' fakes for the other managers.
class LogicBoardTest : public BoardTest {
protected:
    LogicBoardTest()
    {
        globals.Load(std::string(K3_SOURCE_ROOT) + "/tests/game/logic/managers/fixtures/score_globals.xml");
        ManagerMakerTable::Register(ManagerSlot::Level, [this] {
            level = new LevelManager(&globals);
            return counted::ptr<BaseManager>(level);
        });
        board->SetHost(&logicHost);
    }

    // Ticks until `ms` passed, in steps of at most `step`, delivering events.
    void Run(int ms, int step = 10)
    {
        for (int done = 0; done < ms; done += step) {
            Tick(static_cast<uint32_t>(std::min(step, ms - done)));
        }
    }
    // The level runs (event 84 delivered).
    void StartRunning()
    {
        Post(GameEventId::kLevelRunning);
        EventsManager::Instance()->ProcessEvents();
    }
    void Deliver() { EventsManager::Instance()->ProcessEvents(); }

    Vela::GlobalValues globals;
    LogicHost logicHost;
    LevelManager* level = nullptr;
};

} // namespace k3test
