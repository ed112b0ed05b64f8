#pragma once

#include <cstdint>

namespace Vela {

// Bits of the widget flags a tree walk carries. The manager's default is
// update | draw | clip | mouse | focus (61).
enum WidgetFlag : int32_t {
    kWidgetUpdate = 1,          // Update and UpdateFraction run
    kWidgetMarkDirty = 2,       // the container marks itself dirty on every update step
    kWidgetDraw = 4,            // Draw runs
    kWidgetClip = 8,            // drawing is clipped to the container (with its clip field)
    kWidgetMouse = 16,          // the widget and its children can be hit by the mouse
    kWidgetFocus = 32,          // the widget may keep the keyboard focus under a modal widget
    kWidgetMouseOnDisabled = 64 // disabled widgets are returned by the hit search
};

// Bits a container adds to and removes from the flags it inherits:
// effective = (inherited | add) & ~remove.
struct FlagsMod {
    int32_t add = 0;
    int32_t remove = 0;

    int32_t Apply(int32_t flags) const { return (flags | add) & ~remove; }
    bool operator==(const FlagsMod&) const = default;
};

// The flags of one walk down the tree: widgets at and above the base-modal
// widget use the over flags, those below it the under flags. isOver turns
// on when the walk reaches the base-modal widget and stays on for the rest
// of the walk.
struct ModalFlags {
    int32_t over = 0;
    int32_t under = 0;
    bool isOver = true;

    int32_t Effective() const { return isOver ? over : under; }
};

} // namespace Vela
