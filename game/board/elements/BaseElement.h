#pragma once

#include "game/board/elements/GameObject.h"
#include "toolkit/flood/NCell.h"

#include <cstdint>
#include <string>

namespace Vela {
class Graphics;
}

// Anything that stands on the board and is drawn in its row order: items
// and units. It carries the kind strings the board and the units dispatch
// on (exact, case-sensitive comparisons), its cells and its hit rectangle.
// Coordinates: cells are 16 pixels; SetCell takes (column, row).
class BaseElement : public GameObject {
public:
    BaseElement() = default;

    // "LevelItem", "Unit" ... (for logs and dispatch by class family).
    virtual std::string GetClassName() const = 0;
    ~BaseElement() override = default;
    // The cell whose row orders drawing.
    virtual NCell GetDrawCell() const { return drawCell; }
    // Anchor cell; the base keeps the draw cell equal to it.
    virtual void SetCell(int32_t column, int32_t row);
    virtual void SetCenterCell(int32_t column, int32_t row);
    // Pixel point inside the hit rectangle (strictly); a hidden element is
    // hit only while accessible.
    virtual bool HitTest(int32_t x, int32_t y) const;
    virtual void Draw(Vela::Graphics* graphics);
    // Drawn after every element of the board.
    virtual void DrawAbove(Vela::Graphics* graphics);
    // Draw without motion effects (items draw without their sway).
    virtual void DrawPlain(Vela::Graphics* graphics);
    // Drawn right after Draw: rings, marks and signs.
    virtual void DrawOverlay(Vela::Graphics* graphics);
    virtual bool IsAccessible() const { return accessible; }
    virtual void SetHidden(bool flag) { hidden = flag; }
    virtual bool IsOverItem() const { return overItem; }
    virtual bool IsMobile() const { return false; }
    virtual bool IsSelectionOver() const { return false; }

    const NCell& GetCell() const { return cell; }
    const NCell& GetStoredCenterCell() const { return centerCell; }
    bool IsKind(const std::string& text) const { return kindTag == text; }
    bool IsSubKind(const std::string& text) const { return subKind == text; }

    std::string kindTag = "_none_";
    std::string subKind;
    NCell cell;
    NCell centerCell;
    NCell drawCell;
    std::string templateName;
    std::string templateType;
    std::string templateSubtype;
    bool accessible = false;
    bool hidden = false;
    bool drawnOnTop = false;
    bool overItem = false;
    int32_t centerX = 0;
    int32_t centerY = 0;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    int32_t halfWidthSquared = 0;
    int32_t halfHeightSquared = 0;
};
