/*
 * Shows a picture with a text and reports when the player dismisses it. The button and both keys
 * end in Continue, so each of these ways out posts the same event.
 */
#include "game/frontend/dialogs/ItemInfoDlg.h"

#include "game/frontend/dialogs/FrontEnd.h"

#include "game/frontend/dialogs/ControlLookup.h"
#include "toolkit/events/EventsManager.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NImage.h"
#include "ui/dialogs/controls/NText.h"

ItemInfoDlg::ItemInfoDlg(Vela::VelaAppBase* application, const std::wstring& text, Vela::VelaImage* image, int cel)
    : NDialog(application, kLayout, nullptr)
{
    Build();
    auto& task = RequireControl<Vela::NText>(*this, "idTask");
    // An empty text leaves "idTask" as the layout made it.
    if (!text.empty())
        task.SetText(text);
    auto& picture = RequireControl<Vela::NImage>(*this, "idImage");
    // Only the raw pointer is stored, so the image must outlive its use here.
    picture.image = image;
    picture.cel = cel;
}

void ItemInfoDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idContinueBtn")
        Continue();
}

void ItemInfoDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && (value == "escape" || value == "enter"))
        Continue();
}

void ItemInfoDlg::Continue()
{
    CloseDialog(*this);
    EventsManager::Instance()->PostEvent(kClosedEvent, this, 0, nullptr);
}
