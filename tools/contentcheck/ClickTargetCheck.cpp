/*
 * Measures how large an area of each clickable template answers to a click and reports those below
 * the least size. Run loads each level, makes an item from each template not yet seen in that
 * episode, and hands it to Measure. The measuring asks the item's HitTest pixel by pixel, first in
 * a small square about the centre and in the full reach only if that does not settle it.
 */
#include "tools/contentcheck/ClickTargetCheck.h"

#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/LevelDescription.h"
#include "game/logic/managers/InteractionManager.h"
#include "tools/contentcheck/FatalAsException.h"

#include <algorithm>
#include <set>

namespace {

constexpr const char* kTemplatesFile = "res/xml/levels/templates.xml";
// Far enough round the item's centre for the largest building's bar.
constexpr int kReach = 96;

bool TakesClicks(const LevelItem& item)
{
    const std::vector<std::string>& kinds = InteractionManager::ClickableKinds();
    return std::find(kinds.begin(), kinds.end(), item.GetKindTag()) != kinds.end();
}

// The item as the game would make it from the template; null when it makes
// none or cannot be made.
counted::ptr<BoardItem> Make(const LevelDescription& level, const counted::ptr<ItemTemplate>& record)
{
    // Any exception counts as "not made", so one bad template does not stop the run.
    try {
        return CreateItemFromTemplate(nullptr, level, false, record);
    } catch (...) {
        return {};
    }
}

} // namespace

void ClickTargetCheck::Run(const std::vector<std::string>& levels, FaultList& faults)
{
    // Holds "episode/template" keys, so a template met again in a later level of the same episode
    // is skipped. The key goes in before the item is made, so a template that fails is not retried
    // either.
    std::set<std::string> measured;
    for (const std::string& name : levels) {
        LevelDescription level;
        std::vector<std::string> ignored; // the level checks report these
        level.CollectContentErrors(&ignored);
        try {
            if (!level.LoadLevelFile(name))
                continue;
        } catch (const FatalAsException::ContentFatal&) {
            continue;
        }
        for (const auto& [templateName, record] : level.templates) {
            if (!measured.insert(level.episodeSection + "/" + templateName).second)
                continue;
            const counted::ptr<BoardItem> made = Make(level, record);
            const LevelItem* item = made.IsValid() ? counted::PtrDynamicCast<LevelItem>(made) : nullptr;
            if (!item || !TakesClicks(*item))
                continue;
            const Extent extent = Measure(*item, kLeast);
            // A width of 0 means that no pixel was hit at all, which is no fault here; otherwise
            // both runs must reach kLeast.
            if (extent.width == 0 || (extent.width >= kLeast && extent.height >= kLeast))
                continue;
            faults.Add(kTemplatesFile, "template '" + templateName + "' of episode '" + level.episodeSection
                                           + "' is hit over " + std::to_string(extent.width) + " x "
                                           + std::to_string(extent.height) + " pixels, less than "
                                           + std::to_string(kLeast) + " each way (widen its <bounds>)");
        }
    }
}

ClickTargetCheck::Extent ClickTargetCheck::Measure(const LevelItem& item, int enough)
{
    // Runs inside a square are runs of the whole area too: a square about
    // the centre that already holds both is proof enough.
    if (enough > 0) {
        // The square spans 2 * enough + 1 pixels each way, so a run of the wanted length fits: for
        // 40 it is 81 pixels wide.
        const Extent near = MeasureSquare(item, enough);
        if (near.width >= enough && near.height >= enough)
            return near;
    }
    return MeasureSquare(item, kReach);
}

ClickTargetCheck::Extent ClickTargetCheck::MeasureSquare(const LevelItem& item, int reach)
{
    Extent extent;
    // One running count per column, kept from row to row, so a single pass finds the vertical runs
    // along with the horizontal ones.
    std::vector<int> down(size_t(2 * reach + 1), 0);
    for (int y = item.centerY - reach; y <= item.centerY + reach; y++) {
        int across = 0;
        for (int i = 0; i <= 2 * reach; i++) {
            const bool hit = item.HitTest(item.centerX - reach + i, y);
            // A miss sets the run back to 0: hit, hit, miss, hit counts 1, 2, 0, 1 and leaves a
            // width of 2. The longest row and the longest column need not cross.
            across = hit ? across + 1 : 0;
            down[size_t(i)] = hit ? down[size_t(i)] + 1 : 0;
            extent.width = std::max(extent.width, across);
            extent.height = std::max(extent.height, down[size_t(i)]);
        }
    }
    return extent;
}
