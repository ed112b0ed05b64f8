/*
 * Reads the typed name from the dialog and passes it on with the request and the answer; without a
 * dialog or a matching edit field the name stays empty.
 */
#include "game/frontend/app/ProfileDialogAnswers.h"

#include "game/frontend/profiles/ProfileManager.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/controls/NEdit.h"

void ProfileDialogAnswers::OnDialogResult(Vela::NDialog* dialog, std::string requestId, std::string answer)
{
    std::wstring name;
    if (dialog) {
        counted::ptr<Vela::NControl> field = dialog->FindControl(kNameField);
        if (auto* edit = field.IsValid() ? dynamic_cast<Vela::NEdit*>(field.operator->()) : nullptr)
            name = edit->text;
    }
    profiles.OnDialogResult(requestId, answer, name);
}
