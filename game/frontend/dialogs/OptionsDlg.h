#pragma once

#include "ui/dialogs/NDialog.h"

namespace Vela {
class NCheckbox;
}

// The options: full screen, mute, custom cursor and effects boxes applied
// together by OK (Cancel drops them); sound and music sliders that change
// the volumes at once (top of the slider is full volume); the high scores;
// the next language, offered only from the main menu and only when the game
// has several.
class OptionsDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "OptionsDlg";

    // Raises counted::NullPointerException when the layout lacks a box,
    // slider or the OK, Cancel or high-score button.
    OptionsDlg(Vela::VelaAppBase* application, bool openedFromGame);

    // Filled from the current settings when it joins the widget tree.
    void AddedToManager(Vela::WidgetManager* newManager) override;
    // Shown again over the closed high scores, the buttons keep their rules.
    void SetVisible(bool on) override;
    void CheckboxChecked(Vela::Checkbox* box, bool checked) override;
    void SliderValueChanged(Vela::Slider* slider, double value) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;

    bool IsOpenedFromGame() const { return openedFromGame; }

private:
    void FillFromSettings();
    void ShowRowButtons();
    void ShowHighscoresButton();
    void ShowLanguageButton();
    void ArrangeRow();
    void Apply();
    void NextLanguage();

    bool openedFromGame;
    Vela::NCheckbox* fullscreenBox;
    Vela::NCheckbox* muteBox;
    Vela::NCheckbox* cursorBox;
    Vela::NCheckbox* effectsBox;
    // Where the layout puts the two buttons of the high-score row.
    int highscoresX = 0;
    int languageX = 0;
};
