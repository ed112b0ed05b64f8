#pragma once

#include "ui/dialogs/NDialog.h"

#include <string>

namespace Vela {
class NText;
}

// A yes-or-no question by string-table key. The question closes, then the
// answer ("yes" or "no") goes with the request id to the receiver. Enter and
// Escape do nothing: the player must choose.
class YesNoDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "YesNoMenu";

    // The receiver is not owned and may be null (the question then only
    // closes). Raises counted::NullPointerException when the layout has no
    // "idHeaderText".
    YesNoDlg(Vela::VelaAppBase* application, const std::string& questionId, const std::string& requestId,
             Vela::IDialogResult* receiver);

    void ButtonReleased(Vela::ButtonWidget* button) override;

    const std::string& GetRequestId() const { return requestId; }

private:
    void Answer(const std::string& answer);

    std::string requestId;
    Vela::NText* header = nullptr;
};
