#pragma once

#include "game/board/valley/ValleyHost.h"
#include "toolkit/particles/MoveableItemsArray.h"
#include "ui/dialogs/NControl.h"
#include "ui/widgets/Widget.h"

#include <string>

// The floating ribbon texts over the valley board, a control of the valleys
// dialog as big as the screen that never takes the mouse. Ribbons stand in
// screen pixels and die when their fade-out ends.
class NRibbonsField : public Vela::Widget, public Vela::NControl, public ValleyRibbons {
public:
    static constexpr const char* kFont = "FONT_MENU_BROWN_14";

    // The parent is the owning dialog (not owned, may be null).
    NRibbonsField(const std::string& id, Vela::NControl* parent);

    // ValleyRibbons.
    void AddRibbon(const std::wstring& text, float x, float y) override;
    void UpdateRibbons(int dtMs) override;

    void Draw(Vela::Graphics* graphics) override;

    size_t GetRibbonCount() const { return ribbons.GetCount(); }

private:
    MoveableItemsArray ribbons;
};
