/*
 * Picks the widget class for a control description by comparing its type string with a fixed chain
 * of names. NDialog::CreateControls calls it once per child description with itself as owner and
 * stores the result under the description's id.
 */
#include "ui/dialogs/ControlFactory.h"

#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NCheckbox.h"
#include "ui/dialogs/controls/NColumnPanel.h"
#include "ui/dialogs/controls/NEdit.h"
#include "ui/dialogs/controls/NImage.h"
#include "ui/dialogs/controls/NList.h"
#include "ui/dialogs/controls/NProgressBar.h"
#include "ui/dialogs/controls/NSlider.h"
#include "ui/dialogs/controls/NText.h"

namespace Vela {

namespace {

// Control must derive from NControl and have a constructor taking exactly the description and the
// owner; the new object goes straight into a counted pointer.
template <typename Control>
counted::ptr<NControl> Make(const counted::ptr<XmlControl>& description, IDialog* owner)
{
    return counted::ptr<NControl>(new Control(description, owner));
}

} // namespace

counted::ptr<NControl> CreateControl(const counted::ptr<XmlControl>& description, IDialog* owner)
{
    const std::string type = description->GetType();
    if (type == "button")
        return Make<NButton>(description, owner);
    if (type == "checkbox")
        return Make<NCheckbox>(description, owner);
    if (type == "slider")
        return Make<NSlider>(description, owner);
    if (type == "text")
        return Make<NText>(description, owner);
    if (type == "image")
        return Make<NImage>(description, owner);
    if (type == "vpanel")
        return Make<NColumnPanel>(description, owner);
    if (type == "edit")
        return Make<NEdit>(description, owner);
    if (type == "list")
        return Make<NList>(description, owner);
    if (type == "progressbar" || type == "pbar" || type == "progress")
        return Make<NProgressBar>(description, owner);
    // An unknown type is no error here: NControl::AppendChild ignores the empty pointer, so the
    // dialog is built without that control.
    return {};
}

} // namespace Vela
