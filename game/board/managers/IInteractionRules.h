#pragma once

class BoardItem;

// What the board asks of its interaction manager.
class IInteractionRules {
public:
    virtual ~IInteractionRules() = default;
    // Board pixels.
    virtual void OnMouseDown(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    // A click on the item would start something.
    virtual bool CanInteract(const BoardItem* item) = 0;
    // The board took the tooltip away at once: the next hover shows one
    // anew, over the same item too.
    virtual void TooltipDropped() {}
};
