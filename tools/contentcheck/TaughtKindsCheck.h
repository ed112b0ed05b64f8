#pragma once

#include "tools/contentcheck/KindTable.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FaultList;
class LevelDescription;

// A player meets each kind of item first on the level whose tutorial shows
// it (a step's arrow points at an item of that kind, or "animal" at the
// level's animal) or on a later one. A kind placed on a level, or coming as
// its animal, before any step has shown it is a fault: the player is left
// to guess what it wants and does. The everyday kinds whose tooltip says
// all there is need no step (UntaughtKinds).
class TaughtKindsCheck {
public:
    // The kinds that need no tutorial step, each for its reason.
    static const std::set<KindTable::Kind>& UntaughtKinds();
    // The kinds known to be met on a level before a step shows them.
    static const std::set<std::pair<std::string, KindTable::Kind>>& AwaitingAStep();

    // Levels go in campaign order, each with its tutorial steps loaded.
    void AddLevel(const std::string& levelName, const LevelDescription& level);
    // One fault per kind and level met too early, naming the level that
    // shows the kind, if any does.
    void Report(FaultList& faults) const;

private:
    struct Early {
        std::string level;
        KindTable::Kind kind;
    };

    std::set<KindTable::Kind> MetOn(const LevelDescription& level) const;
    std::set<KindTable::Kind> ShownOn(const LevelDescription& level) const;

    std::set<std::string> checked;
    std::set<KindTable::Kind> shown;
    std::map<KindTable::Kind, std::string> shownFirstOn;
    std::vector<Early> early;
};
