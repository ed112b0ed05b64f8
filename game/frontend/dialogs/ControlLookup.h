#pragma once

#include "framework/util/CountedPtr.h"
#include "ui/dialogs/NControl.h"
#include "ui/dialogs/NDialog.h"

#include <string>

// Controls of a built dialog by id and kind. The dialog keeps them alive;
// the pointers are valid until it is rebuilt or destroyed.

// Null when the layout has no control of that id and kind.
template <typename T>
T* FindControlAs(const Vela::NControl& dialog, const std::string& id)
{
    counted::ptr<Vela::NControl> found = dialog.FindControl(id);
    return found.IsValid() ? dynamic_cast<T*>(found.operator->()) : nullptr;
}

// A control the dialog cannot work without: raises
// counted::NullPointerException when the layout lacks it.
template <typename T>
T& RequireControl(const Vela::NControl& dialog, const std::string& id)
{
    T* control = FindControlAs<T>(dialog, id);
    if (!control)
        throw new counted::NullPointerException();
    return *control;
}

// The dialog, built: lets a constructor build its layout before the
// members that look its controls up are initialised.
inline Vela::NDialog& Built(Vela::NDialog& dialog)
{
    dialog.Build();
    return dialog;
}
