#pragma once

#include "game/frontend/dialogs/BackdropLayers.h"
#include "ui/dialogs/NControl.h"
#include "ui/hud/RibbonTip.h"
#include "ui/widgets/Widget.h"

#include <string>

namespace Vela {
class NDialog;
class VelaImage;
}

class ProfileRecord;

// The main menu's picture behind its buttons: a sky that shimmers, the
// figures, two standing ribbons (the player's game mode and greeting) and the
// foreground over them. It takes no mouse presses and draws and moves only
// while its dialog is visible.
class NMainField : public Vela::Widget, public Vela::NControl {
public:
    static constexpr const char* kId = "idMainField";
    static constexpr int kStepMs = 10;

    // The three pictures must be loaded (a missing one raises the resource
    // error). The owner is not owned and must outlive the field.
    explicit NMainField(Vela::NDialog* ownerDialog);

    // The mode ribbon's text for the record: relaxed, easy, hard or normal,
    // tested in that order.
    static std::wstring GetModeText(const ProfileRecord& record);
    static const char* ModeTextKey(const ProfileRecord& record);
    // The greeting ribbon's text: the welcome for the player, or the one
    // for nobody yet when the name is empty.
    static std::wstring GetGreetingText(const std::wstring& playerName);
    // Both ribbons from the current player; done at every step as well.
    void RefreshPlayerTexts();

    void Update() override;
    void Draw(Vela::Graphics* graphics) override;
    void RefreshTexts() override;
    void MouseDown(int, int, int, int) override {}

    using Vela::Widget::MouseDown;

    float GetShimmer() const { return shimmer; }
    const Vela::RibbonTip& GetModeRibbon() const { return modeRibbon; }
    const Vela::RibbonTip& GetGreetingRibbon() const { return greetingRibbon; }

private:
    bool OwnerVisible() const;
    void StepShimmer();

    Vela::NDialog* ownerDialog;
    Vela::VelaImage* sky;
    Vela::VelaImage* persons;
    Vela::VelaImage* front;
    Vela::RibbonTip modeRibbon;
    Vela::RibbonTip greetingRibbon;
    // The sky only where the persons and the front leave it seen, they only
    // where they have alpha: planned on the first frame.
    BackdropLayers layers;
    bool layersTried = false;
    float shimmer = 0;
    float shimmerStep = 0;
    int updateCount = 81;
};
