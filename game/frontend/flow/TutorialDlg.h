#pragma once

#include "game/frontend/flow/ClickGuard.h"
#include "ui/dialogs/NDialog.h"
#include "ui/graphics/Rect.h"

#include <string>

// One tutorial step over the level: a picture and a text; the button, Enter
// or Escape closes it and the level goes on. Until the click guard has
// passed the mouse goes through it to the board, which runs on, and
// presses the guard takes for the board's never close it. The popup stands aside from what the
// step's arrows point at: a step that hid its own subject would teach
// nothing.
class TutorialDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "TutorialMenu";
    static constexpr int kClickGuardMs = ClickGuard::kGuardMs;

    // Room kept between the popup and the screen's edge or the head-up bar.
    static constexpr int kEdgeMargin = 8;
    static constexpr int kTopMargin = 60;

    // imageId: an image that must be loaded (a missing one raises the
    // resource error); textKey: a string-table key, empty keeps the
    // layout's own text; keepClear: the screen area the step points at
    // (empty: the layout's place).
    TutorialDlg(Vela::VelaAppBase* application, const std::string& imageId, const std::string& textKey,
                const Vela::Rect& keepClear = {});

    // Where a popup laid out at `popup` goes so that it leaves `keepClear`
    // in sight: of the places at the middle, top or bottom and middle, left
    // or right of the screen, the nearest to the layout's that does not
    // cover it; when every place covers some, the one covering least.
    static Vela::Rect PlaceClearOf(const Vela::Rect& popup, const Vela::Rect& keepClear, const Vela::Rect& screen);

    void Update() override;
    void ButtonPressed(Vela::ButtonWidget* button) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;

    using NDialog::ButtonPressed;

private:
    ClickGuard guard;
};
