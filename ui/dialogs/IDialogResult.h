#pragma once

#include <string>

namespace Vela {

class NDialog;

// Receives a game dialog's answer (for example request "first_profile",
// answer "ok"). The base dialog never calls it.
class IDialogResult {
public:
    virtual ~IDialogResult() = default;

    virtual void OnDialogResult(NDialog* dialog, std::string requestId, std::string answer) = 0;
};

} // namespace Vela
