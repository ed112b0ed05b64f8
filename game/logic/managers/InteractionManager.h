#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/managers/IInteractionRules.h"
#include "game/board/stock/BaseManager.h"
#include "game/items/LevelItem.h"

#include <cstdint>
#include <string>
#include <vector>

// Turns the player's mouse on the level board into game actions and hover
// feedback: picks the item under the pointer (over-images first), decides
// whether a click can start something, answers a refused one with a cross,
// hands clicks to the units manager and keeps the highlighted item and the
// tooltip current; over fog it shows the episode's tip. Board pixels.
class InteractionManager : public BaseManager, public IInteractionRules {
public:
    using ItemPtr = counted::ptr<BoardItem>;

    // Registers with the events manager (raises counted::NullPointerException
    // when there is none).
    InteractionManager();
    ~InteractionManager() override;

    // IInteractionRules: the board's presses (any button) and moves.
    void OnMouseDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    bool CanInteract(const BoardItem* item) override;
    void TooltipDropped() override { ForgetTooltip(); }
    void OnEvent(Event* event) override;

    // The over-image's item at the point, else the topmost visible item hit;
    // empty when none.
    ItemPtr PickItem(int x, int y) const;
    // The kind tags a click can start work on (the animal has its own
    // branch), for whoever must know what the player is meant to click.
    static const std::vector<std::string>& ClickableKinds();

    int32_t GetLastX() const { return lastX; }
    int32_t GetLastY() const { return lastY; }
    const ItemPtr& GetHoveredItem() const { return hoveredItem; }
    bool IsTooltipPinned() const { return tooltipPinned; }
    const std::wstring& GetTooltipText() const { return tooltipText; }

protected:
    // Where accepted or refused clicks on clickable kinds go: the units
    // manager sends a worker or shows what is missing.
    virtual void PassClickToUnits(const ItemPtr& item);
    // A click on an animal kicks it.
    virtual void KickAnimal(const ItemPtr& item);

private:
    bool IsClickable(const std::string& kind) const;
    bool CanInteractWithKind(const LevelItem& item, const std::string& kind);
    bool ShowFogTip(int x, int y, bool pinned);
    void HandleRefusal(const LevelItem& item, int x, int y);
    void ShowClickTooltip(const ItemPtr& item, LevelItem& levelItem);
    void ShowHoverTooltip(const ItemPtr& item, LevelItem& levelItem);
    void ForgetTooltip();
    bool IsCellUnderFogged(int x, int y) const;
    bool BuildingHasPendingWork(const LevelItem& item) const;
    bool AnimalActive() const;

    int32_t lastX = 0;
    int32_t lastY = 0;
    ItemPtr hoveredItem;
    bool tooltipPinned = false;
    std::wstring tooltipText;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    std::vector<std::string> clickableKinds;
};
