/*
 * Fills a fixed table of scores once, on construction, and closes on the OK button, Enter or
 * Escape. Build comes first because FillRows looks its texts up by id. Scores that change while
 * the dialog is open do not appear.
 */
#include "game/frontend/dialogs/HighscoresDlg.h"

#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NText.h"

HighscoresDlg::HighscoresDlg(Vela::VelaAppBase* application) : NDialog(application, kLayout, nullptr)
{
    Build();
    FillRows();
}

void HighscoresDlg::FillRows()
{
    ProfileManager* profiles = CurrentProfiles();
    const ScoreEntry* group = profiles ? profiles->GetModeScores() : nullptr;
    for (int row = 1; row <= kRows; row++) {
        auto& name = RequireControl<Vela::NText>(*this, "idN" + std::to_string(row));
        auto& value = RequireControl<Vela::NText>(*this, "idV" + std::to_string(row));
        // Ids count from 1 and the array from 0, so row 7 reads group[6]: a group that is not null
        // needs at least kRows entries.
        const ScoreEntry* entry = group ? &group[row - 1] : nullptr;
        const bool shown = entry && entry->score != 0;
        name.SetText(shown ? entry->name : L"");
        value.SetText(shown ? std::to_wstring(entry->score) : L"");
    }
}

void HighscoresDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idOkBtn")
        CloseDialog(*this);
}

void HighscoresDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && (value == "escape" || value == "enter"))
        CloseDialog(*this);
}
