#pragma once

#include "framework/app/GlobalValues.h"
#include "game/items/ItemMakers.h"
#include "game/items/LevelBoardWorld.h"
#include "game/board/levels/LevelTask.h"
#include "game/logic/managers/LevelManager.h"
#include "game/logic/managers/StockTaskHost.h"
#include "tests/support/BoardFakes.h"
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

// The scene with what the managers show: comets, tooltips, crosses; the fog
// and the over-images are the test's to set.
class LogicScene : public RecordingScene {
public:
    void LaunchTaskComet(const std::string& tag, float x, float y, float toX, float toY) override
    {
        calls.push_back("comet " + tag + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " -> " +
                        std::to_string(int(toX)) + "," + std::to_string(int(toY)));
    }
    void ShowTooltipOverRect(int x, int y, int w, int h, int background, const std::wstring& text) override
    {
        calls.push_back("tip over " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " bg" + std::to_string(background));
        tipTexts.push_back(text);
    }
    void ShowTooltipAt(int x, int y, int background, const std::wstring& text) override
    {
        calls.push_back("tip at " + std::to_string(x) + "," + std::to_string(y) + " bg" + std::to_string(background));
        tipTexts.push_back(text);
    }
    void HideTooltip() override { calls.push_back("tip hide"); }
    void StartCrossEffect(float x, float y) override
    {
        calls.push_back("cross " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    bool IsCellFogged(int row, int column) override { return row < fogRows && column < fogColumns; }
    std::string GetOverImageTagAt(int x, int y) override
    {
        return x >= overLeft && x < overRight && y >= overTop && y < overBottom ? overTag : std::string();
    }
    // Calls starting with the prefix.
    std::vector<std::string> With(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }
    int fogRows = 0, fogColumns = 0;
    std::string overTag;
    int overLeft = 0, overTop = 0, overRight = 0, overBottom = 0;
    std::vector<std::wstring> tipTexts;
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
        // Content paths (the globals, the items' effect scripts) are relative
        // to the content root.
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_ROOT);
        globals.Load("tests/game/logic/managers/fixtures/score_globals.xml");
        ManagerMakerTable::Register(ManagerSlot::Level, [this] {
            level = new LevelManager(&globals);
            return counted::ptr<BaseManager>(level);
        });
        board->SetHost(&logicHost);
        board->SetScene(&logicScene);
        LevelTask::SetHost(&taskHost);
    }
    ~LogicBoardTest() override
    {
        // The board and its managers go before the host, scene and globals
        // they use.
        board.reset();
        LevelTask::SetHost(nullptr);
        std::filesystem::current_path(previousFolder);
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

    std::filesystem::path previousFolder;
    Vela::GlobalValues globals;
    LogicHost logicHost;
    LogicScene logicScene;
    StockTaskHost taskHost;
    LevelManager* level = nullptr;
};

} // namespace k3test
