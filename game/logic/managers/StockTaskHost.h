#pragma once

#include "game/board/levels/LevelTaskHost.h"

// The task host of a running game: tasks read the process-wide stock, play
// through the framework and post their events to the events manager.
class StockTaskHost : public LevelTaskHost {
public:
    // 0 while no stock exists.
    int StockAmount(const std::string& resource) override;
    void PostEvent(int eventId, LevelTask* sender) override;
};
