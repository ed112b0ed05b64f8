#include "game/frontend/flow/TutorialDlg.h"

#include "framework/resources/ResourceAccess.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NImage.h"
#include "ui/dialogs/controls/NText.h"

TutorialDlg::TutorialDlg(Vela::VelaAppBase* application, const std::string& imageId, const std::string& textKey)
    : NDialog(application, kLayout, nullptr)
{
    Build();
    counted::ptr<Vela::NControl> picture = FindControl("idTutorialImage");
    // A step may come without a picture (text only); a picture it names must exist.
    auto* image = picture.IsValid() ? dynamic_cast<Vela::NImage*>(picture.operator->()) : nullptr;
    if (image && !imageId.empty())
        image->image = Vela::GetImageById(imageId, true);
    counted::ptr<Vela::NControl> found = FindControl("idTutorialText");
    auto* text = found.IsValid() ? dynamic_cast<Vela::NText*>(found.operator->()) : nullptr;
    if (text && !textKey.empty())
        text->SetText(Vela::GetStringById(textKey));
}

void TutorialDlg::Update()
{
    NDialog::Update();
    if (visible)
        guard.Shown(kUpdateStepMs);
}

void TutorialDlg::ButtonPressed(Vela::ButtonWidget* button)
{
    NDialog::ButtonPressed(button);
    guard.Pressed();
}

void TutorialDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (guard.Released() && button->name == "idContinueBtn")
        CloseDialog(*this);
}

void TutorialDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && (value == "escape" || value == "enter"))
        CloseDialog(*this);
}
