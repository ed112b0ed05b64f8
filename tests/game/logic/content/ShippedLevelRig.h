#pragma once

// A shipped level on the real board: its items, logic managers and level
// scene, with the level screen's pictures loaded and the software back end
// to draw on. The test's folder (the source root, or content of its own)
// is set before Open.

#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "tests/support/ShippedBoardBase.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace k3test {

class ShippedLevelRig : protected ShippedBoardBase {
protected:
    void Open(int number, const std::string& file, int width, int height)
    {
        OpenBoardWorld(width, height);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        counted::ptr<LevelDescription> level(new LevelDescription());
        ASSERT_TRUE(level->LoadLevelFile(file));
        for (const std::wstring& group : { std::wstring(L"LEVELS_SHARED"), std::wstring(L"EP01"),
                                           Vela::ConvertToWString(level->resSection), std::wstring(L"INGAME_INTERFACE") })
            ASSERT_TRUE(media.resources->LoadResources(group));
        // The real scene, so the level's ground lies under its items.
        StandBoard(std::make_unique<LevelScene>(number, silence), width, height);
        board->InitLevel(number, level);
        EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
        Tick(10);
    }
    void Close() { CloseBoardWorld(); }
};

} // namespace k3test
