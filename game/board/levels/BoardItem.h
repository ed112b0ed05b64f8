#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/ResourceAmounts.h"
#include "game/board/elements/BaseElement.h"
#include "toolkit/flood/IWaveItem.h"
#include "toolkit/flood/NCell.h"

#include <cstdint>
#include <string>
#include <vector>

class LevelBoard;

// The object a counted pointer holds, or null, without the checked access.
template <typename T>
T* RawPtr(const counted::ptr<T>& pointer)
{
    return pointer.IsValid() ? pointer.operator->() : nullptr;
}

// A point of two 32-bit integers (pixels).
struct ItemPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ItemPoint&) const = default;
};

// A clickable box of board pixels: its centre and half sizes.
struct ItemBox {
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
};

// What a resource generator tells the board (all false / 0 for other items).
struct GeneratorFacts {
    bool isGenerator = false;
    bool bush = false;
    bool productPresent = false;
    int32_t periodMs = 0;
    int32_t elapsedMs = 0;
};

// What the board and its item factory ask of every item placed on a board.
// The item classes live above the board (game/items) and implement it; the
// factory hands new items out through this face. Items are board elements:
// the item lists and the draw order share one object. Operations with a body
// answer for an item that has no such part (no building status, no blink).
class BoardItem : public BaseElement {
public:
    BoardItem() = default;
    // A copy is a new item: its flood face points at itself.
    BoardItem(const BoardItem& other) : BaseElement(other) {}
    BoardItem& operator=(const BoardItem& other)
    {
        BaseElement::operator=(other);
        return *this;
    }
    ~BoardItem() override = default;
    std::string GetClassName() const override { return "BoardItem"; }

    // The board the item lives on; null for decorations of the episode map.
    virtual void SetBoard(LevelBoard* board) = 0;
    // True on a level board, false on the valley board and the episode map.
    virtual void SetOnLevelBoard(bool onLevelBoard) = 0;
    // Places the item at the record's "x" (column) and "y" (row) and takes
    // over the template the record names, the record's own values winning.
    virtual void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& record) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetActive(bool active) = 0;
    // Called right after the board made the item the occupant of its tile
    // cells (the board claims those itself, none for a completed item):
    // items with further cells (link ends, notify flags) register them here.
    // self is the item's own pointer.
    virtual void OccupyCells(const counted::ptr<BoardItem>& self) = 0;

    // The merged values: empty when absent; a point reads (0, 0) when absent.
    virtual std::string GetTemplateName() const = 0;
    virtual std::string GetGameValue(const std::string& key) const = 0;
    virtual std::string GetTemplateAttr(const std::string& key) const = 0;
    virtual ItemPoint GetPointTemplateAttr(const std::string& key) const = 0;

    // Drawing origins the factory settles for buildings along their upgrade
    // chain.
    virtual void SetImagePoint(ItemPoint point) = 0;
    virtual void SetAnimPoint(ItemPoint point) = 0;
    virtual void SetUnitAnimPoint(ItemPoint point) = 0;

    // Buildings only (others ignore them): the first template of the
    // building's upgrade chain (empty when its own is the first), and the
    // broken state a level may start a building in.
    virtual void SetFirstLevelTemplate(const counted::ptr<ItemTemplate>&) {}
    virtual void BreakAtStart() {}
    // A building's pass over the other items (a balloon station's upper
    // cel); nothing for the rest.
    virtual void DrawUpperPart(Vela::Graphics*) {}

    // --- What the board reads and drives while the item is on it. ---

    // The template's type and subtype, and the "tag" / "over_tag" strings.
    virtual std::string GetType() const { return templateType; }
    virtual std::string GetSubtype() const { return templateSubtype; }
    virtual std::string GetTag() const { return {}; }
    virtual std::string GetOverTag() const { return {}; }
    bool IsTypeAndSubtype(const std::string& t, const std::string& s) const { return GetType() == t && GetSubtype() == s; }

    virtual bool IsVisible() const { return true; }
    virtual bool IsActive() const { return true; }
    // The reachability flood's word: the item borders the reached area.
    virtual void SetAccessible(bool flag) { accessible = flag; }
    // The flood's view of this item (forwards to SetAccessible).
    IWaveItem* GetWaveItem() { return &waveFace; }

    // The anchor cell and the tile pattern (column, row offsets from it).
    // The draw order and the list order go by the draw cell (for level
    // items the floor row: anchor row plus the lowest tile or "floor_y").
    virtual NCell GetAnchorCell() const { return cell; }
    virtual std::vector<TileOffset> GetTiles() const { return {}; }
    // Where a worker walks to.
    virtual NCell GetCenterCell() const { return centerCell; }
    // Board pixels of the middle of the item's main picture ((0, 0) without one).
    virtual ItemPoint GetImageCenter() const { return {}; }
    // The selection ring: its size (-1 none, 0 small, 1 middle, 2 big) and
    // the board pixel it is centred on; an item with a second ring (a rope's
    // far end) gives that centre too, else false.
    virtual int32_t GetSelectionSize() const { return -1; }
    virtual ItemPoint GetSelectionCentre() const { return {}; }
    virtual bool GetSecondSelectionCentre(ItemPoint& centre) const
    {
        (void)centre;
        return false;
    }
    // A second clickable box of its own (a rope's far end), else false.
    virtual bool GetSecondHitBox(ItemBox& box) const
    {
        (void)box;
        return false;
    }

    virtual ResourceAmounts GetGives() const { return {}; }
    virtual ResourceAmounts GetNeeds() const { return {}; }
    virtual bool CanStartAction() const { return false; }
    virtual bool IsCompleted() const { return false; }
    virtual bool IsRoadObject() const { return false; }
    // Buildings: 1 broken, 2 place, 3 normal; 0 for other items.
    virtual int32_t GetBuildingStatus() const { return 0; }
    virtual bool IsWorkInProgress() const { return false; }
    virtual bool IsBrokenAtStart() const { return false; }
    // The id of the item's state machine's current state (0: none).
    virtual int32_t GetStateId() const { return 0; }
    virtual GeneratorFacts GetGeneratorFacts() const { return {}; }

    // Fades and building effects, every tick; the item's logic, while the
    // level runs. Elapsed ms.
    virtual void UpdateVisuals(int dt) { (void)dt; }
    virtual void Update(int dt) { (void)dt; }
    // The board placed the item (a resource announces itself here).
    virtual void OnPlaced() {}
    // Every item of the level exists: resolve tags, link end cells.
    virtual void LinkToBoard() {}
    // A cell the item registered on as its second object is reset.
    virtual void ReleaseLinks() {}
    // Afterfires: fade out over ms / vanish at once.
    virtual void StartHide(int ms) { (void)ms; }
    virtual void HideNow() {}
    // Restarts the attention blink (blink reset, counter and timer 0).
    virtual void RestartBlink() {}

private:
    struct WaveFace : IWaveItem {
        explicit WaveFace(BoardItem* item) : owner(item) {}
        void SetAccessible(bool flag) override { owner->SetAccessible(flag); }
        BoardItem* owner;
    };
    WaveFace waveFace{this};
};
