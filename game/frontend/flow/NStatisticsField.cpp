/*
 * Runs and draws particle bursts over a dialog. AddBurst starts a burst and hands it to the array,
 * which Update then moves on by a fixed 10 ms per call. While the dialog is hidden the bursts
 * stand still and are not drawn.
 */
#include "game/frontend/flow/NStatisticsField.h"

#include "toolkit/particles/NSprayEffect.h"
#include "ui/dialogs/NDialog.h"

NStatisticsField::NStatisticsField(const char* id, Vela::NDialog* parentDialog) : parentDialog(parentDialog)
{
    owner = parentDialog;
    name = id;
    // Only a picture: presses go to the dialog and its button under it.
    mouseVisible = false;
    Resize(0, 0, 1024, 768);
}

bool NStatisticsField::ParentVisible() const
{
    return parentDialog && parentDialog->visible;
}

void NStatisticsField::AddBurst(float x, float y)
{
    auto* burst = new NSprayEffect();
    burst->SetEffect(kBurstEffect, x, y);
    burst->Start();
    bursts.Add(burst);
}

void NStatisticsField::Update()
{
    if (!ParentVisible())
        return;
    Widget::Update();
    bursts.Update(kStepMs);
    MarkDirty();
}

void NStatisticsField::Draw(Vela::Graphics* graphics)
{
    if (ParentVisible())
        bursts.Draw(graphics);
}
