/*
 * Shows one text from the string table until the player dismisses it with OK, Enter or Escape. The
 * text is looked up once, on construction, and Build has to run before it so that the header
 * control can be found.
 */
#include "game/frontend/dialogs/MsgDlg.h"

#include "game/frontend/dialogs/FrontEnd.h"

#include "framework/resources/ResourceAccess.h"
#include "game/frontend/dialogs/ControlLookup.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NText.h"

MsgDlg::MsgDlg(Vela::VelaAppBase* application, const std::string& textId) : NDialog(application, kLayout, nullptr)
{
    Build();
    RequireControl<Vela::NText>(*this, "idHeaderText").SetText(Vela::GetStringById(textId));
}

void MsgDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idOkBtn")
        CloseDialog(*this);
}

void MsgDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && (value == "escape" || value == "enter"))
        CloseDialog(*this);
}
