#pragma once

#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FaultList.h"

// Every effect script of res/animations reads the way the game reads it and
// the pictures its "setimage" actions put resolve; every particle file of
// res/fx parses.
class EffectFileCheck {
public:
    // Needs a FatalAsException alive: the script reader ends the game on faults.
    static void Run(const ContentIndex& index, FaultList& faults);

private:
    static void CheckScript(const ContentIndex& index, const std::string& name, FaultList& faults);
    static void CheckParticleFile(const std::string& path, FaultList& faults);
};
