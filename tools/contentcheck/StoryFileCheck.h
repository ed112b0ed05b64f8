#pragma once

#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FaultList.h"

#include <set>
#include <string>

class LevelDescription;

// The files around the levels: the comics pages (caption, pictures, next
// page), the episode map's points (one level file per point), the valley's
// achievements, the breaking schedule, the logo screen's pictures and the
// level list when there is one.
class StoryFileCheck {
public:
    static void Run(const ContentIndex& index, FaultList& faults);
    // The level files the map's points stand for ("level01" ...), in order.
    static std::vector<std::string> MapLevels(FaultList& faults);

private:
    static void CheckComics(const ContentIndex& index, FaultList& faults);
    static void CheckAchievements(FaultList& faults);
    static void CheckBrokenSchedule(FaultList& faults);
    static void CheckSplash(FaultList& faults);
    static void CheckLevelList(const ContentIndex& index, FaultList& faults);
};
