/*
 * Reads the running settings into the controls of the options dialog and writes them back. Joining
 * the widget tree fills the controls; after that the boxes only hold a choice until Apply, while a
 * slider move goes to the player at once. Being shown again repeats only the button rules, so
 * boxes not yet applied keep their state. OK, Enter and Escape all lead to Apply, and the Cancel
 * button closes without it.
 */
#include "game/frontend/dialogs/OptionsDlg.h"

#include "framework/app/VelaAppBase.h"
#include "framework/media/NPlayer.h"
#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NCheckbox.h"
#include "ui/dialogs/controls/NSlider.h"
#include "ui/widgets/WidgetManager.h"

namespace {

void ShowControl(Vela::Widget& widget, bool show)
{
    widget.SetVisible(show);
    widget.SetDisabled(!show);
}

} // namespace

// Members are set up in the order the header declares them, so the fullscreen lookup runs first
// and carries the Built call the later lookups rely on.
OptionsDlg::OptionsDlg(Vela::VelaAppBase* application, bool openedFromGame)
    : NDialog(application, kLayout, nullptr),
      openedFromGame(openedFromGame),
      fullscreenBox(&RequireControl<Vela::NCheckbox>(Built(*this), "idFullscreenBox")),
      muteBox(&RequireControl<Vela::NCheckbox>(*this, "idMuteSoundBox")),
      cursorBox(&RequireControl<Vela::NCheckbox>(*this, "idCursorBox")),
      effectsBox(&RequireControl<Vela::NCheckbox>(*this, "idEffectsBox"))
{
    // These results are dropped: the lookups are here so that a layout lacking one of these
    // controls fails now and not at the first use.
    RequireControl<Vela::NSlider>(*this, "idSound");
    RequireControl<Vela::NSlider>(*this, "idMusic");
    RequireControl<Vela::NButton>(*this, "idOk");
    RequireControl<Vela::NButton>(*this, "idCancel");
    // Read before ArrangeRow can move the button; afterwards its x no longer tells the layout's
    // place.
    highscoresX = RequireControl<Vela::NButton>(*this, "idHighscores").x;
    if (auto* language = FindControlAs<Vela::NButton>(*this, "idLanguage"))
        languageX = language->x;
    SetColor(0, Vela::Color { 0, 0, 0, 255 });
    SetColor(1, Vela::Color { 0, 0, 0, 255 });
}

void OptionsDlg::AddedToManager(Vela::WidgetManager* newManager)
{
    NDialog::AddedToManager(newManager);
    FillFromSettings();
    ShowRowButtons();
}

void OptionsDlg::ShowRowButtons()
{
    ShowHighscoresButton();
    ShowLanguageButton();
    // Arranging comes last because it reads the visibility the two calls before it set.
    ArrangeRow();
}

void OptionsDlg::FillFromSettings()
{
    Vela::NPlayer* player = Vela::NPlayer::Instance();
    fullscreenBox->SetChecked(application && !application->IsWindowed(), false);
    muteBox->SetChecked(player->IsMuted(), false);
    cursorBox->SetChecked(application && application->IsCustomCursor(), false);
    effectsBox->SetChecked(application && application->IsEffectsOn(), false);
    // The sliders run against the volumes: the top is the loudest.
    RequireControl<Vela::NSlider>(*this, "idSound").SetValue(1.0 - player->GetSoundVolume());
    RequireControl<Vela::NSlider>(*this, "idMusic").SetValue(1.0 - player->GetMusicVolume());
}

// The relaxed mode keeps no scores until one is made: no table to show.
void OptionsDlg::ShowHighscoresButton()
{
    ProfileManager* profiles = CurrentProfiles();
    // Without a profile manager the button stays; in the relaxed mode a first score of 0 counts as
    // an empty table.
    const bool empty = profiles && !profiles->GetRecord().timed && profiles->GetModeScores()[0].score == 0;
    ShowControl(RequireControl<Vela::NButton>(*this, "idHighscores"), !empty);
}

// Languages change only from the main menu, and only when there are several.
void OptionsDlg::ShowLanguageButton()
{
    if (auto* language = FindControlAs<Vela::NButton>(*this, "idLanguage"))
        ShowControl(*language, !openedFromGame && application && application->HasSeveralLanguages());
}

void OptionsDlg::SetVisible(bool on)
{
    NDialog::SetVisible(on);
    if (on)
        ShowRowButtons();
}

// The high scores and the language share a row: one of them alone stands in
// the row's middle rather than beside an empty slot.
void OptionsDlg::ArrangeRow()
{
    Vela::NButton& highscores = RequireControl<Vela::NButton>(*this, "idHighscores");
    auto* language = FindControlAs<Vela::NButton>(*this, "idLanguage");
    const auto place = [this](Vela::Widget& button, bool alone, int layoutX) {
        // Alone, a button 120 wide in a dialog 400 wide at x 100 goes to 100 + (400 - 120) / 2 =
        // 240; with both shown it returns to the layout's x.
        const int left = alone ? x + (width - button.width) / 2 : layoutX;
        button.Resize(left, button.y, button.width, button.height);
    };
    place(highscores, !language || !language->visible, highscoresX);
    if (language)
        place(*language, !highscores.visible, languageX);
}

void OptionsDlg::CheckboxChecked(Vela::Checkbox*, bool)
{
    MarkDirty();
}

void OptionsDlg::SliderValueChanged(Vela::Slider* slider, double value)
{
    // The inverse of FillFromSettings: a slider at 0.25 means volume 0.75. Cancel does not undo
    // this change.
    const float volume = static_cast<float>(1.0 - value);
    if (slider->name == "idSound")
        Vela::NPlayer::Instance()->SetSoundVolume(volume);
    else if (slider->name == "idMusic")
        Vela::NPlayer::Instance()->SetMusicVolume(volume);
}

void OptionsDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    const std::string& id = button->name;
    if (id == "idOk")
        Apply();
    else if (id == "idCancel")
        CloseDialog(*this);
    else if (id == "idHighscores")
        Dialogs().OpenHighscores();
    else if (id == "idLanguage")
        NextLanguage();
}

void OptionsDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    // Escape applies the boxes just as Enter does; the Cancel button is the way to drop them.
    if (type == "keycode" && (value == "escape" || value == "enter"))
        Apply();
}

void OptionsDlg::Apply()
{
    if (application) {
        // Only a real change switches the display: a switch resets the device.
        const bool windowed = !fullscreenBox->checked;
        if (application->IsWindowed() != windowed)
            application->SetWindowed(windowed);
        Vela::NPlayer::Instance()->SetMuted(muteBox->checked);
        application->SetCustomCursor(cursorBox->checked);
        if (cursorBox->checked)
            UseCustomCursorImages();
        else if (application->services)
            application->services->showSystemCursor();
        application->SetEffects(effectsBox->checked);
    }
    // Reached without an application too, so the dialog still closes when there was nothing to
    // apply the boxes to.
    Dialogs().BackToPrevDialog();
    RemoveDialog(*this);
}

void OptionsDlg::NextLanguage()
{
    if (!application)
        return;
    // The new language is loaded before the texts are refreshed; the other way round the widgets
    // would take up the old strings again.
    application->LoadNextLanguage();
    if (Vela::WidgetManager* widgets = WidgetsOf(application))
        widgets->RefreshTexts();
}
