#pragma once

#include <string>

namespace Vela {

class ButtonWidget;

// The yes and no buttons of a message dialog, with the dialog's name.
class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void DialogButtonPressed(const std::string&, ButtonWidget*) {}
    virtual void DialogButtonReleased(const std::string&, ButtonWidget*) {}
};

} // namespace Vela
