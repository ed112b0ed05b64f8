#pragma once

#include "ui/dialogs/NControl.h"
#include "ui/widgets/Widget.h"

namespace Vela {

class IDialog;

// The layout container of the XML dialogs (type "vpanel"): builds the
// controls described inside it and stacks them in one column with a fixed
// gap, the column aligned vertically in the panel and each control
// horizontally. Its children belong to the same dialog and, while the panel
// is shown, are children of the dialog's widget (in dialog coordinates).
// It draws nothing and takes no mouse input.
class NColumnPanel : public Widget, public NControl {
public:
    NColumnPanel(const counted::ptr<XmlControl>& description, IDialog* owner);
    ~NColumnPanel() override;

    void BuildChildren();
    void RemoveChildrenFromDialog();

    void AddedToManager(WidgetManager* newManager) override;
    void RemovedFromManager(WidgetManager* oldManager) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;

    using Widget::Resize;

    int gap = 0;
    int vAlign = 0; // 0 centred, 1 bottom, other top
    int hAlign = 0; // -1 left, 0 centred, 1 right, other: the child's own x
    // The panel's position in its dialog.
    int originX = 0;
    int originY = 0;

private:
    void Configure(const XmlStyle& style);
    void LayOut();
    int ChildX(const Widget& child) const;
    // The dialog's position on the screen; 0, 0 without an owner.
    Point DialogOffset() const;
};

} // namespace Vela
