#pragma once

#include "tools/contentcheck/FaultList.h"

class ContentIndex;
class LevelDescription;

#include <string>
#include <vector>

// The whole content validator over the content root that is the current
// folder: the levels, templates and tutorial (LevelContentCheck), the items
// made through the factory and the room their clicks get (ClickTargetCheck),
// the manifest's files, the dialog layouts, the effect scripts and particle
// files, the comics, map, achievements, breaking schedule and logo screen,
// and the names the code uses. Items are made by the makers registered in
// ItemMakerTable, so register the game's first.
// Never ends the process: content the game would die over is one more fault.
class ContentCheck {
public:
    // Whether a run draws every text of each language in its box and holds
    // the terms (TextFitCheck, GlossaryCheck): most of a run's time, and
    // nothing the other checks look at depends on them, so a caller that
    // checks the references alone, many times over, leaves them out.
    enum class Texts { Checked, Skipped };

    // codeNamesPath: the list k3_codenames wrote; empty leaves the code's
    // names unchecked. True when no fault was found.
    bool Run(const std::string& codeNamesPath, Texts texts = Texts::Checked);
    // Only the level files, the templates and the tutorial.
    bool RunLevels();
    const std::vector<std::string>& Faults() const { return faults.Lines(); }
    // What is worth knowing and is no fault: the road objects that close the
    // way to a task item.
    const std::vector<std::string>& Notes() const { return notes; }
    // Each kind of item the game makes with the levels that meet it, one
    // line a kind (KindTable); a kind no level meets is also a fault.
    const std::vector<std::string>& KindLines() const { return kindLines; }

private:
    void CheckLevelFiles();
    void CheckLevelGrounds(const ContentIndex& index);
    void CheckKinds();
    void CheckRaidDrums(const std::string& name, const LevelDescription& level);
    std::vector<std::string> LevelNames();

    FaultList faults;
    std::vector<std::string> notes;
    std::vector<std::string> kindLines;
};
