#include "game/frontend/dialogs/YesNoDlg.h"

#include "game/frontend/dialogs/FrontEnd.h"

#include "framework/resources/ResourceAccess.h"
#include "game/frontend/dialogs/ControlLookup.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/IDialogResult.h"
#include "ui/dialogs/controls/NText.h"

YesNoDlg::YesNoDlg(Vela::VelaAppBase* application, const std::string& questionId, const std::string& requestId,
                   Vela::IDialogResult* receiver)
    : NDialog(application, kLayout, receiver), requestId(requestId)
{
    Build();
    header = &RequireControl<Vela::NText>(*this, "idHeaderText");
    if (!questionId.empty())
        header->SetText(Vela::GetStringById(questionId));
}

void YesNoDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idYesBtn")
        Answer("yes");
    else if (button->name == "idNoBtn")
        Answer("no");
}

// The question leaves the stack before the receiver acts: a receiver that
// opens a dialog of its own (the first-name dialog after the last player
// was removed) must find it on top, not under the closing question. The
// dialog itself lives on to the end of the frame.
void YesNoDlg::Answer(const std::string& answer)
{
    CloseDialog(*this);
    if (resultListener)
        resultListener->OnDialogResult(this, requestId, answer);
}
