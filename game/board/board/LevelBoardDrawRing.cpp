/*
 * Draws the ring around the highlighted item and picks the cel that shows whether the item can be
 * acted on. DrawSelectionRing filters out items without a usable ring, asks SelectionCel for the
 * state, records it in highlightActionable and then draws one or two rings.
 */
#include "game/board/board/LevelBoard.h"

#include "framework/media/VelaImage.h"
#include "game/board/managers/IUnitsRoster.h"
#include "game/board/stock/Resources.h"
#include "ui/graphics/Graphics.h"

namespace {

// The ring sheet's cels.
constexpr int32_t kCelBlocked = 0;
constexpr int32_t kCelShort = 1;
constexpr int32_t kCelDoable = 2;
constexpr int32_t kCelNoWorker = 3;
// Stands for a state rather than a picture: DrawSelectionRing returns before drawing it.
constexpr int32_t kCelInactiveBuilding = 5;
// Not a cel: the item shows no ring at all.
constexpr int32_t kNoRing = -1;

void DrawRingAt(Vela::Graphics& g, Vela::VelaImage* ring, ItemPoint centre, int32_t cel)
{
    // Shifts by half the cel's size to centre it: a cel 40 wide around x 100 starts at x 80.
    g.DrawImageCell(ring, centre.x - (ring->GetCelWidth() >> 1), centre.y - (ring->GetCelHeight() >> 1), cel);
}

} // namespace

void LevelBoard::DrawSelectionRing(Vela::Graphics& g)
{
    BoardItem* item = RawPtr(highlightedItem);
    // Inactive buildings are let through so that SelectionCel can still mark them blocked.
    if (!item || !(item->IsActive() || item->GetType() == "building"))
        return;
    const int32_t size = item->GetSelectionSize();
    if (size < 0 || size >= static_cast<int32_t>(selectionImages.size()))
        return;
    Vela::VelaImage* ring = selectionImages[static_cast<size_t>(size)];
    if (!ring)
        return;
    const int32_t cel = SelectionCel(*item);
    if (cel == kNoRing)
        return;
    // Set before the next return, so an inactive building clears the flag although it gets no
    // ring; the earlier returns leave the old value.
    highlightActionable = cel == kCelDoable;
    if (cel == kCelInactiveBuilding)
        return;
    g.PushState();
    g.SetTintImages(false);
    g.SetAlpha(255);
    DrawRingAt(g, ring, item->GetSelectionCentre(), cel);
    if (ItemPoint farEnd; item->GetSecondSelectionCentre(farEnd))
        DrawRingAt(g, ring, farEnd, cel);
    g.PopState();
}

// An unreachable animal shows the blocked cel like any other item, so the
// ring never promises a walk that cannot happen; the animals' own flag does
// not grey out the animal it stands for.
int32_t LevelBoard::SelectionCel(const BoardItem& item)
{
    const std::string type = item.GetType();
    if (type == "res_generator") {
        const GeneratorFacts facts = item.GetGeneratorFacts();
        if (item.GetSubtype() == "bush" && !facts.productPresent)
            return kNoRing;
    }
    if (type == "animal")
        return item.IsAccessible() ? kCelDoable : kCelBlocked;
    int32_t cel = kCelDoable;
    if (type == "building" && !item.IsActive()) {
        cel = kCelInactiveBuilding;
    } else {
        const ResourceAmounts needs = item.GetNeeds();
        auto* units = dynamic_cast<IUnitsRoster*>(RawPtr(GetUnitsManager()));
        // A shortage wins over a missing worker when both apply. Without a Resources instance the
        // item counts as short, and without a roster as having no free worker.
        if (!Resources::HasInstance()
            || !Resources::Instance().HasEnough(needs.food, needs.wood, needs.stones, needs.gold, needs.water))
            cel = kCelShort;
        else if (!units || units->GetFreeUnitsCount() == 0)
            cel = kCelNoWorker;
    }
    // Comes last because it overrides every cel chosen above, including that of an inactive
    // building.
    if (!item.IsAccessible() || QueryAnimalsManagerFlag())
        cel = kCelBlocked;
    return cel;
}
