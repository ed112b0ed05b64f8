#pragma once

namespace Vela {

// The game's dialog manager as a dialog sees it. The application hands it
// out through VelaAppBase::GetIDialogManager, whose untyped pointer must be
// an IDialogManager*.
class IDialogManager {
public:
    virtual ~IDialogManager() = default;

    // Goes back to the previous popup or screen after a dialog closed itself.
    virtual void BackToPrevDialog() = 0;
};

} // namespace Vela
