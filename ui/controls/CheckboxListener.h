/*
 * Receives a checkbox and a bool; the default does nothing.
 */
#pragma once

namespace Vela {

class Checkbox;

class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;

    virtual void CheckboxChecked(Checkbox*, bool) {}
};

} // namespace Vela
