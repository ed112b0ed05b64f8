/*
 * Fills in a schedule entry; BrokeManager later attaches its building and enables it.
 */
#include "game/logic/companions/BrokeTask.h"

void BrokeTask::Init(const std::string& tag, int32_t dueMs, int32_t breaks)
{
    buildingTag = tag;
    dueTime = dueMs;
    count = breaks;
    enabled = false;
    building.Release();
}
