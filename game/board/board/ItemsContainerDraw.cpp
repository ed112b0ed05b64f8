/*
 * Draws the container's elements bucket by bucket, in passes whose order decides what covers what.
 * ForEachElement walks the buckets, and the drawing methods hand it a callback that picks elements
 * by template type or by their own flags. Ground features and links have layers of their own, so
 * DrawNormalRows leaves those types out of its main pass. The normal and valley rows bracket their
 * passes with MergeUnits and UnmergeUnits, which must stay paired.
 */
#include "game/board/board/ItemsContainer.h"

#include "game/board/board/LevelBoard.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, 4> kLinkTypes = {"rope", "ladder", "teleport", "bridge"};
// Holds every entry of kLinkTypes plus afterfire. A type added to the links alone would be drawn
// by DrawLinkLayer and again by DrawNormalRows.
constexpr std::array<const char*, 5> kLayerTypes = {"afterfire", "rope", "ladder", "teleport", "bridge"};
constexpr std::array<const char*, 4> kGroundSubtypes = {"crater", "sands", "crack", "swamp"};

template <size_t N>
bool IsOneOf(const std::string& text, const std::array<const char*, N>& list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* entry) { return text == entry; });
}

bool IsGroundObstacle(const BaseElement& element)
{
    return element.templateType == "obstacle" && IsOneOf(element.templateSubtype, kGroundSubtypes);
}

bool IsHighlighted(const BaseElement& element, const BoardItem* highlighted)
{
    return highlighted && static_cast<const BaseElement*>(highlighted) == &element;
}

} // namespace

bool ItemsContainer::IsGroundFeature(const BaseElement& element)
{
    return IsGroundObstacle(element) || element.templateType == "afterfire";
}

bool ItemsContainer::IsLinkType(const std::string& type)
{
    return IsOneOf(type, kLinkTypes);
}

bool ItemsContainer::IsLayerType(const std::string& type)
{
    return IsOneOf(type, kLayerTypes);
}

template <typename Visit>
void ItemsContainer::ForEachElement(Visit visit)
{
    for (size_t index = 0; index < buckets.size(); index++) {
        // The bucket is copied, so a visit that adds or removes elements there does not disturb
        // the running loop.
        const List bucket = buckets[index];
        for (const Element& element : bucket)
            visit(*element); // an empty entry raises
    }
}

void ItemsContainer::DrawGroundLayer(Vela::Graphics& graphics)
{
    ForEachElement([&](BaseElement& element) {
        if (IsGroundFeature(element))
            element.Draw(&graphics);
    });
}

void ItemsContainer::DrawLinkLayer(Vela::Graphics& graphics)
{
    ForEachElement([&](BaseElement& element) {
        if (IsLinkType(element.templateType))
            element.Draw(&graphics);
    });
}

void ItemsContainer::DrawRows(Vela::Graphics& graphics, bool snapshot)
{
    if (snapshot)
        DrawSnapshotRows(graphics);
    else
        DrawNormalRows(graphics);
}

void ItemsContainer::DrawNormalRows(Vela::Graphics& graphics)
{
    MergeUnits();
    // Without a board nothing is selected, so IsHighlighted stays false and the board calls below
    // are not reached. The counted copy holds the item while the rows are drawn.
    const counted::ptr<BoardItem> highlighted = board ? board->GetSelectedItem() : counted::ptr<BoardItem>();
    const BoardItem* selected = RawPtr(highlighted);
    // The ring of an item whose selection is drawn under it goes right after
    // it, so the rows below cover the ring as they cover the item.
    ForEachElement([&](BaseElement& element) {
        // Over-items wait for the later passes. Afterfires and links belong to their own layers,
        // and craters, sands, cracks and swamps to the ground layer.
        if (!element.IsOverItem() && !IsLayerType(element.templateType) && !IsGroundObstacle(element))
            element.Draw(&graphics);
        if (IsHighlighted(element, selected) && !element.IsSelectionOver())
            board->DrawSelectionRing(graphics);
    });
    ForEachElement([&](BaseElement& element) {
        // Over-items that stand still are drawn after all the rows, so they cover them. Mobile
        // ones are left to the units loop below, which draws on top of these.
        if (!element.IsOverItem() || element.IsMobile())
            return;
        element.Draw(&graphics);
        if (IsHighlighted(element, selected))
            board->DrawSelectionRing(graphics);
    });
    for (const Element& unit : List(units))
        if (unit->IsOverItem())
            unit->Draw(&graphics);
    ForEachElement([&](BaseElement& element) { element.DrawAbove(&graphics); });
    UnmergeUnits();
}

void ItemsContainer::DrawSnapshotRows(Vela::Graphics& graphics)
{
    ForEachElement([&](BaseElement& element) {
        // Afterfires pass this test, unlike in the normal rows: only ground obstacles are held
        // back. There is no MergeUnits here, and no ring.
        if (!IsGroundObstacle(element))
            element.DrawPlain(&graphics);
    });
}

void ItemsContainer::DrawOverlays(Vela::Graphics& graphics)
{
    ForEachElement([&](BaseElement& element) {
        // A hidden element still gets its overlay when it is accessible; only one that is hidden
        // and not accessible is skipped.
        if (!element.hidden || element.IsAccessible())
            element.DrawOverlay(&graphics);
    });
}

void ItemsContainer::DrawBounds(Vela::Graphics& graphics)
{
    graphics.SetColor(Vela::Color(255, 0, 0));
    // Boxes are kept as a centre and half sizes, while DrawRect takes a corner and full sizes:
    // centre 100 with half width 16 gives left edge 84 and width 32.
    auto outline = [&](int32_t centreX, int32_t centreY, int32_t halfWidth, int32_t halfHeight) {
        graphics.DrawRect(centreX - halfWidth, centreY - halfHeight, halfWidth * 2, halfHeight * 2);
    };
    ForEachElement([&](BaseElement& element) {
        outline(element.centerX, element.centerY, element.halfWidth, element.halfHeight);
        const auto* item = dynamic_cast<const BoardItem*>(&element);
        // The cast gives null for elements that are not board items, and the box is read only when
        // GetSecondHitBox reports one.
        if (ItemBox second; item && item->GetSecondHitBox(second))
            outline(second.centreX, second.centreY, second.halfWidth, second.halfHeight);
    });
}

void ItemsContainer::DrawValleyRows(Vela::Graphics& graphics, bool groundPass)
{
    // IsGroundFeature splits the elements between the two passes, so a full picture takes one call
    // of each. Links have no layer here and are drawn with the rows.
    if (groundPass) {
        DrawGroundLayer(graphics);
        return;
    }
    MergeUnits();
    ForEachElement([&](BaseElement& element) {
        if (!IsGroundFeature(element))
            element.Draw(&graphics);
    });
    ForEachElement([&](BaseElement& element) { element.DrawAbove(&graphics); });
    UnmergeUnits();
}
