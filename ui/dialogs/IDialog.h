#pragma once

#include "ui/controls/CheckboxListener.h"
#include "ui/controls/Dialog.h"
#include "ui/controls/EditListener.h"
#include "ui/controls/ListListener.h"
#include "ui/controls/SliderListener.h"

#include <string>

namespace Vela {

class NControl;
class NDialog;

// The message dialog joined with every stock control's listener, so that
// each control of an XML dialog reports to the dialog that owns it. The
// listener operations do nothing unless a dialog overrides them.
class IDialog : public Dialog,
                public CheckboxListener,
                public SliderListener,
                public EditListener,
                public ListListener {
public:
    // No image, not modal, no name, texts or buttons.
    IDialog() : Dialog(nullptr, nullptr, "", false, L"", L"", L"", 0) {}

    virtual NDialog* GetNDialog() = 0;
    // sender: the control, or null for the dialog's own events ("keycode").
    virtual void OnEvent(NControl* sender, const std::string& type, const std::string& value) = 0;
};

} // namespace Vela
