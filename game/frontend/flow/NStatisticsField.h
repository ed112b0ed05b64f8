#pragma once

#include "toolkit/particles/MoveableItemsArray.h"
#include "ui/dialogs/NControl.h"
#include "ui/widgets/Widget.h"

namespace Vela {
class NDialog;
}

// The statistics popup's particle bursts, one per counted line, drawn over
// the whole screen. It takes no mouse presses, and steps and draws only
// while its dialog is visible.
class NStatisticsField : public Vela::Widget, public Vela::NControl {
public:
    static constexpr const char* kId = "idStatField";
    static constexpr const char* kBurstEffect = "ExplosionStat";
    static constexpr int kStepMs = 10;

    // The dialog is not owned and must outlive the field.
    NStatisticsField(const char* id, Vela::NDialog* parentDialog);

    // Starts a burst at the screen point (a broken effect file is fatal).
    void AddBurst(float x, float y);
    size_t GetBurstCount() const { return bursts.GetCount(); }

    void Update() override;
    void Draw(Vela::Graphics* graphics) override;

private:
    bool ParentVisible() const;

    Vela::NDialog* parentDialog;
    MoveableItemsArray bursts;
};
