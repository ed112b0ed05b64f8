#pragma once

// A shipped level's board on the real items and logic managers, with the
// game's resource manifest read and the software back end to draw on. The
// rigs built on it choose the scene, the resource groups and the managers;
// the test's folder (the source root, or content of its own) is set first.

#include "framework/media/MediaHost.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/logic/LogicMakers.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/DrawnScreen.h"
#include "toolkit/events/EventsManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

class ShippedBoardBase {
protected:
    // The screen, the manifest, the stock, the events and the makers.
    void OpenBoardWorld(int width, int height)
    {
        mainThread();
        ASSERT_TRUE(screen.Open(kRendererDirect3D9, width, height));
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        new EventsManager();
        new Resources();
        RegisterItemMakers();
        RegisterLogicManagers();
        SetItemWorld(&world);
    }
    // The board on its scene, at the screen's size, before a level is on it.
    void StandBoard(std::unique_ptr<LevelScene> scene, int width, int height)
    {
        board = std::make_unique<LevelBoard>([this] { return now; }, &boardHost);
        board->AdoptScene(std::move(scene));
        board->Resize(0, 0, width, height);
    }
    // The board, the stock and the events go; the screen, the manifest and
    // the pictures loaded stay, so the next level opens without decoding
    // them again.
    void ClearBoard()
    {
        board.reset();
        Resources::ReleaseInstance();
        testing::DropEventsManager();
        new EventsManager();
        new Resources();
        now = kStartTime;
    }
    // Safe after an open that stopped half way.
    void CloseBoardWorld()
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
    static constexpr uint32_t kStartTime = 1000;
    uint32_t now = kStartTime;
};

} // namespace k3test
