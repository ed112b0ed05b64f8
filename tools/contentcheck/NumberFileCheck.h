#pragma once

#include "tools/contentcheck/FaultList.h"

// The numbers of the files around the levels, by the rules the game's own
// readers apply (ContentNumberRules): the globals, the episode map's points
// and decorations, the comics pages and the achievements; and the comics
// stories, each of which must come to a last page.
class NumberFileCheck {
public:
    static void Run(FaultList& faults);

private:
    static void CheckGlobals(FaultList& faults);
    static void CheckMap(FaultList& faults);
    static void CheckComics(FaultList& faults);
    static void CheckAchievements(FaultList& faults);
};
