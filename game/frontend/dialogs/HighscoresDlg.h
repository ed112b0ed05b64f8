#pragma once

#include "ui/dialogs/NDialog.h"

// The seven best entries of the current mode's high-score group, name and
// score per row ("idN1".."idN7", "idV1".."idV7"); an entry of score 0 shows
// as an empty row. OK, Enter or Escape close it.
class HighscoresDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "HighscoresMenu";
    static constexpr int kRows = 7;

    // Raises counted::NullPointerException when the layout lacks a row.
    explicit HighscoresDlg(Vela::VelaAppBase* application);

    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;

private:
    void FillRows();
};
