#pragma once

#include "framework/util/CountedPtr.h"
#include "ui/dialogs/XmlControl.h"

#include <map>
#include <string>
#include <vector>

namespace Vela {

class IDialog;
class Widget;

// What every widget built from "res/xml/dialogs.xml" carries beside its
// widget class: its description, the dialog that owns it, and its own child
// controls with a recursive lookup by id. A dialog is one too (its owner is
// null), and so is a column panel.
class NControl {
public:
    NControl() = default;
    virtual ~NControl();
    NControl(const NControl&) = delete;
    NControl& operator=(const NControl&) = delete;

    // This control's children first, then each child's subtree in order;
    // an empty pointer when no control has the id.
    counted::ptr<NControl> FindControl(const std::string& id) const;
    // The widget part of the control, null when it has none.
    Widget* AsWidget();

    IDialog* owner = nullptr;
    counted::ptr<XmlControl> description;
    // Child controls; the first control registered under an id keeps it.
    std::map<std::string, counted::ptr<NControl>> controlsById;
    std::vector<counted::ptr<NControl>> controls;

protected:
    // Empty pointers are ignored.
    void AppendChild(const counted::ptr<NControl>& control, const std::string& id);
    void PrependChild(const counted::ptr<NControl>& control, const std::string& id);
    void ReleaseChildren();
};

} // namespace Vela
