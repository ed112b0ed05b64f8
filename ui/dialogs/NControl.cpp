/*
 * Holds a control's children twice, in a vector that keeps their order and in a map for lookup by
 * id, with a counted reference in each.
 */
#include "ui/dialogs/NControl.h"

#include "ui/widgets/Widget.h"

namespace Vela {

NControl::~NControl()
{
    ReleaseChildren();
    description.Release();
}

counted::ptr<NControl> NControl::FindControl(const std::string& id) const
{
    auto found = controlsById.find(id);
    if (found != controlsById.end())
        return found->second;
    // The children's own ids were covered by the map above, so the recursion looks only at what
    // lies below each child.
    for (const counted::ptr<NControl>& child : controls) {
        counted::ptr<NControl> nested = child->FindControl(id);
        if (nested.IsValid())
            return nested;
    }
    return {};
}

Widget* NControl::AsWidget()
{
    return dynamic_cast<Widget*>(this);
}

void NControl::AppendChild(const counted::ptr<NControl>& control, const std::string& id)
{
    if (!control.IsValid())
        return;
    // With a duplicate id, emplace keeps the earlier entry, yet the new control still joins the
    // vector and so takes part in every walk over the children.
    controlsById.emplace(id, control);
    controls.push_back(control);
}

void NControl::PrependChild(const counted::ptr<NControl>& control, const std::string& id)
{
    if (!control.IsValid())
        return;
    controlsById.emplace(id, control);
    controls.insert(controls.begin(), control);
}

void NControl::ReleaseChildren()
{
    controls.clear();
    controlsById.clear();
}

} // namespace Vela
