#pragma once

#include "game/board/levels/ItemTemplate.h"
#include "tools/contentcheck/FaultList.h"

#include <string>
#include <vector>

class LevelItem;

// Everything a player is meant to click must be big enough to hit without
// hunting for it on a 1024 x 768 screen: each template of each level's
// episode, made as the game makes it, whose kind takes clicks, must be hit
// over at least kLeast pixels across and down. The item itself is asked
// where it is hit, so a kind with a hit test of its own is measured as the
// player meets it: a box made from the tiles is grown to the least by the
// template reader, so what falls short is a template's own <bounds> or an
// item's own hit test. One whose hit test answers nowhere (taken only
// through its over-image) is left alone. Needs the makers registered and a
// FatalAsException alive; templates that cannot be made are the item
// making check's to report.
class ClickTargetCheck {
public:
    static constexpr int kLeast = kLeastHitPixels;
    // levels: level file names without ".xml" ("level01", "level_valley").
    static void Run(const std::vector<std::string>& levels, FaultList& faults);

    // The longest runs of hit pixels across and down through the item.
    struct Extent {
        int width = 0;
        int height = 0;
    };
    // enough > 0: an item whose runs are both that long about its centre
    // is not measured further, so only the extent of one that falls short
    // is exact. Measuring every template's whole area was half the time of
    // a check.
    static Extent Measure(const LevelItem& item, int enough = 0);

private:
    // The runs within `reach` pixels of the item's centre each way.
    static Extent MeasureSquare(const LevelItem& item, int reach);
};
