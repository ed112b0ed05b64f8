#include "ui/dialogs/controls/NColumnPanel.h"

#include "ui/dialogs/ControlAttributes.h"
#include "ui/dialogs/ControlFactory.h"
#include "ui/dialogs/NDialog.h"

namespace Vela {

NColumnPanel::NColumnPanel(const counted::ptr<XmlControl>& control, IDialog* owner)
{
    this->owner = owner;
    description = control;
    mouseVisible = false;
    Configure(*control->GetStyle());
}

NColumnPanel::~NColumnPanel()
{
    RemoveChildrenFromDialog();
}

void NColumnPanel::Configure(const XmlStyle& style)
{
    name = description->GetId();
    const Rect relative = ControlAttributes::DialogRect(*this, style, nullptr);
    originX = relative.x;
    originY = relative.y;
    Resize(ControlAttributes::OnScreen(*this, relative));
    gap = style.GetParamInt("gap");
    vAlign = style.GetParamInt("valign");
    hAlign = style.GetParamInt("halign");
    ReleaseChildren();
    BuildChildren();
}

Point NColumnPanel::DialogOffset() const
{
    const Widget* dialog = owner ? owner->GetNDialog() : nullptr;
    return dialog ? Point { dialog->x, dialog->y } : Point {};
}

void NColumnPanel::BuildChildren()
{
    for (const counted::ptr<XmlControl>& child : description->GetChildren())
        AppendChild(CreateControl(child, owner), child->GetId());
    LayOut();
}

int NColumnPanel::ChildX(const Widget& child) const
{
    switch (hAlign) {
    case -1:
        return originX;
    case 0:
        return originX + (width - child.width) / 2;
    case 1:
        return originX + width - child.width;
    default:
        // The child's own x was placed on the screen; as a child of the
        // dialog's widget it counts from the dialog.
        return child.x - DialogOffset().x;
    }
}

void NColumnPanel::LayOut()
{
    if (controls.empty())
        return;
    int total = gap * (static_cast<int>(controls.size()) - 1);
    for (const counted::ptr<NControl>& child : controls)
        total += child->AsWidget()->height;
    int offset = 0;
    if (vAlign == 0)
        offset = (height - total) / 2;
    else if (vAlign == 1)
        offset = height - total;
    for (const counted::ptr<NControl>& child : controls) {
        Widget* widget = child->AsWidget();
        // Written directly: laying out is not a move to be drawn.
        widget->x = ChildX(*widget);
        widget->y = originY + offset;
        offset += widget->height + gap;
    }
}

void NColumnPanel::AddedToManager(WidgetManager* newManager)
{
    Widget::AddedToManager(newManager);
    Widget* dialog = owner ? owner->GetNDialog() : nullptr;
    if (!dialog)
        return;
    for (const counted::ptr<NControl>& child : controls)
        dialog->AddWidget(child->AsWidget());
}

void NColumnPanel::RemovedFromManager(WidgetManager* oldManager)
{
    Widget::RemovedFromManager(oldManager);
    RemoveChildrenFromDialog();
}

void NColumnPanel::RemoveChildrenFromDialog()
{
    // Each child leaves whatever widget holds it; the dialog itself is not
    // asked, as it may be going away.
    for (const counted::ptr<NControl>& child : controls)
        if (Widget* widget = child->AsWidget(); widget && widget->parent)
            widget->parent->RemoveWidget(widget);
}

void NColumnPanel::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Widget::Resize(newX, newY, newWidth, newHeight);
    // The children count from the dialog: they move only when the panel
    // moves within its dialog, not when the dialog carries both along.
    const Point dialog = DialogOffset();
    const int dx = x - dialog.x - originX;
    const int dy = y - dialog.y - originY;
    originX += dx;
    originY += dy;
    if (dx == 0 && dy == 0)
        return;
    for (const counted::ptr<NControl>& child : controls)
        if (Widget* widget = child->AsWidget())
            widget->Resize(widget->x + dx, widget->y + dy, widget->width, widget->height);
}

} // namespace Vela
