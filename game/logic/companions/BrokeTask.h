#pragma once

#include "framework/util/CountedPtr.h"
#include "game/items/LevelItem.h"

#include <cstdint>
#include <string>

// One scheduled break of the level's break schedule: which building, when on
// the schedule clock (ms) and how many times it may still be broken.
class BrokeTask {
public:
    BrokeTask() = default;
    virtual ~BrokeTask() = default;

    // Not enabled, no building yet.
    void Init(const std::string& tag, int32_t dueMs, int32_t breaks);

    int32_t dueTime = 0;
    std::string buildingTag;
    // Set once the building was built or upgraded during the level.
    bool enabled = false;
    counted::ptr<LevelItem> building;
    int32_t count = 0;
};
