#pragma once

// A shipped level on the real board: its items, logic managers and level
// scene, with the level screen's pictures loaded and the software back end
// to draw on. The test's folder (the source root, or content of its own)
// is set before Open.

#include "framework/media/MediaHost.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/logic/LogicMakers.h"
#include "tests/framework/MediaTestSupport.h"
#include "tests/game/board/board/BoardFakes.h"
#include "tests/support/DrawnScreen.h"
#include "tests/ui/graphics/DrawingFixture.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace k3test {

class ShippedLevelRig {
protected:
    void Open(int number, const std::string& file, int width, int height)
    {
        mainThread();
        ASSERT_TRUE(screen.Open(kRendererDirect3D9, width, height));
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        for (const wchar_t* group : { L"LEVELS_SHARED", L"EP01", L"LEVELS_MEADOW", L"INGAME_INTERFACE" })
            ASSERT_TRUE(media.resources->LoadResources(group));
        new EventsManager();
        new Resources();
        RegisterItemMakers();
        RegisterLogicManagers();
        SetItemWorld(&world);
        board = std::make_unique<LevelBoard>([this] { return now; }, &boardHost);
        // The real scene, so the level's ground lies under its items.
        board->AdoptScene(std::make_unique<LevelScene>(number, silence));
        board->Resize(0, 0, width, height);
        counted::ptr<LevelDescription> level(new LevelDescription());
        ASSERT_TRUE(level->LoadLevelFile(file));
        board->InitLevel(number, level);
        EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
        Tick(10);
    }
    void Close()
    {
        board.reset();
        SetItemWorld(nullptr);
        ItemMakerTable::Clear();
        ManagerMakerTable::Clear();
        Resources::ReleaseInstance();
        testing::DropEventsManager();
        screen.Close();
    }

    void Tick(uint32_t ms)
    {
        now += ms;
        board->Update();
    }
    // The board drawn and read back as 0xRRGGBB (K3_KEEP_READBACK=<folder>
    // keeps it as <name>.png).
    std::vector<uint32_t> Frame(const std::string& name)
    {
        return screen.Frame(name, [this](Vela::Graphics& g) { board->Draw(&g); });
    }

    DrawnScreen screen;
    TestHost media;
    RecordingHost boardHost;
    struct : PictureSounds {
        void Play(const std::string&) override {}
    } silence;
    LevelBoardWorld world;
    std::unique_ptr<LevelBoard> board;
    uint32_t now = 1000;
};

} // namespace k3test
