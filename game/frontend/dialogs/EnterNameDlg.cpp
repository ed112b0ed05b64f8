/*
 * Takes a name in the dialog and reports it to the receiver as "ok" once CheckName accepts it.
 */
#include "game/frontend/dialogs/EnterNameDlg.h"

#include "game/frontend/dialogs/FrontEnd.h"

#include "framework/resources/ResourceAccess.h"
#include "ui/dialogs/IDialogResult.h"

EnterNameDlg::EnterNameDlg(Vela::VelaAppBase* application, const std::string& request, const std::wstring& name,
                           Vela::IDialogResult* receiver)
    : NameDlg(application, kLayout, request, receiver), startName(name)
{
    if (IsMandatory() && startName.empty())
        startName = Vela::GetStringById("DEFAULT_USER_NAME");
    // Copied after the default is filled in, so an empty mandatory name counts the default as its
    // own.
    if (request == "edit")
        ownName = startName;
    Field().SetName(startName);
}

void EnterNameDlg::Ok()
{
    if (!CheckName())
        return;
    // Answered before closing, while the receiver can still read the entered name from this
    // dialog.
    if (resultListener)
        resultListener->OnDialogResult(this, request, "ok");
    CloseDialog(*this);
}
