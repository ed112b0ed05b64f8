#pragma once

#include "ui/dialogs/NDialog.h"

#include <string>

class NMapField;

// The map screen (screen 4): the episode map with a dot per level, where
// the player picks a level (double click, Enter or the start button), goes
// to the valleys or back to the main menu. The map field is made when the
// dialog is about to show, behind the layout's buttons.
class MapDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "MapMenu";

    explicit MapDlg(Vela::VelaAppBase* application);

    void OnBeforeShow() override;
    void OnShow() override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;

    // The selected level, unless it is a blocked bonus level.
    void StartSelectedLevel();
    // index: the level number - 1.
    void OpenLevel(int index);

    // Null before the dialog is shown.
    NMapField* GetField() const { return field; }

private:
    void CentreBackButton();

    NMapField* field = nullptr;
};
