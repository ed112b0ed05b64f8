#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/elements/BaseElement.h"

#include <cstdint>
#include <string>
#include <vector>

class LevelBoard;

namespace Vela {
class Graphics;
}

// The board's draw order: one bucket per board row (rows -2 to rows + 1;
// row r lives in bucket r + 2), in the order items were added, and a list of
// the moving units, which are sorted into the buckets only for one draw.
class ItemsContainer {
public:
    using Element = counted::ptr<BaseElement>;
    using List = std::vector<Element>;

    ItemsContainer() = default;
    virtual ~ItemsContainer() = default;

    // Empties and sizes the container for rows + 4 buckets.
    void Reset(int32_t rowCount, LevelBoard* owner);
    // Leaves no buckets until the next Reset.
    void Clear();
    // Units (kind tag "BUILDER", "WORKER" or "VIKING_UNIT") go to the units
    // list, anything else to its row's bucket. An empty element raises
    // counted::NullPointerException; a row without a bucket is ignored.
    void AddItem(const Element& element);
    // The first entry of the same object, looked up where AddItem put it.
    void RemoveItem(const Element& element);
    static void EraseEntry(List& list, const Element& element);

    // For a draw: the units into their rows' buckets, and out again (the
    // last entries of the same buckets, in the same order).
    void MergeUnits();
    void UnmergeUnits();

    // The drawing passes (ItemsContainerDraw.cpp), each over the buckets
    // from the top row down, each bucket in order, over a copy of it so
    // that a draw that adds or removes elements does not change the pass.
    // An empty element raises counted::NullPointerException.
    // Ground features: "afterfire" items and obstacles of the ground
    // subtypes ("crater", "sands", "crack", "swamp").
    void DrawGroundLayer(Vela::Graphics& graphics);
    // Transport links: "rope", "ladder", "teleport", "bridge".
    void DrawLinkLayer(Vela::Graphics& graphics);
    // Normal mode: the units merged in, the items row by row with the
    // board's selection ring after the highlighted one, then the over-items,
    // the units that walk over items and every element's draw-above. The
    // snapshot mode draws every element but the ground obstacles plainly.
    void DrawRows(Vela::Graphics& graphics, bool snapshot);
    // Rings, marks and signs of every element not hidden, or hidden but
    // accessible.
    void DrawOverlays(Vela::Graphics& graphics);
    // The hit box outline of every element, in red.
    void DrawBounds(Vela::Graphics& graphics);
    // The valley board's two passes: the ground features alone, or the rest
    // with the units and the draw-above pass (no over-items, no ring).
    void DrawValleyRows(Vela::Graphics& graphics, bool groundPass);

    static bool IsGroundFeature(const BaseElement& element);
    static bool IsLinkType(const std::string& type);
    // Types the main row pass leaves to the other layers.
    static bool IsLayerType(const std::string& type);
    static bool IsUnit(const BaseElement& element);
    size_t GetBucketCount() const { return buckets.size(); }
    // Null when the row has no bucket.
    const List* GetBucketOfRow(int32_t row) const;
    const List& GetBucket(size_t index) const { return buckets[index]; }
    const List& GetUnits() const { return units; }
    LevelBoard* GetBoard() const { return board; }

private:
    List* BucketOfRow(int32_t row);
    template <typename Visit>
    void ForEachElement(Visit visit);
    void DrawNormalRows(Vela::Graphics& graphics);
    void DrawSnapshotRows(Vela::Graphics& graphics);

    LevelBoard* board = nullptr;
    int32_t rows = 0;
    std::vector<List> buckets;
    List units;
};
