/*
 * Keeps four check boxes to one choice and converts between it and a record's flags. Check
 * notifies the listener, whose report must reach OnChecked for the other boxes to be cleared.
 */
#include "game/frontend/dialogs/ModeBoxes.h"

#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/profiles/ProfileRecord.h"
#include "ui/dialogs/controls/NCheckbox.h"

#include <algorithm>

ModeBoxes::ModeBoxes(const Vela::NControl& dialog)
{
    // Same order as the Mode enum, which indexes the boxes.
    const char* ids[4] = { "idNormalBox", "idEasyBox", "idHardBox", "idRelaxBox" };
    for (size_t i = 0; i < boxes.size(); i++)
        boxes[i] = &RequireControl<Vela::NCheckbox>(dialog, ids[i]);
}

void ModeBoxes::CheckModeOf(const ProfileRecord& record)
{
    // A timed record with both easy and hard set checks the easy box.
    if (!record.timed)
        Check(kRelax);
    else if (record.easy)
        Check(kEasy);
    else if (record.hard)
        Check(kHard);
    else
        Check(kNormal);
}

void ModeBoxes::Check(Mode mode)
{
    boxes[mode]->SetChecked(true, true);
}

bool ModeBoxes::OnChecked(Vela::Checkbox* box, bool checked)
{
    if (std::find(boxes.begin(), boxes.end(), box) == boxes.end())
        return false;
    // Written directly: a notification here would come straight back.
    if (checked)
        for (Vela::Checkbox* other : boxes)
            other->checked = false;
    // Also undoes a clearing: with checked false the loop is skipped and the box goes back on.
    box->checked = true;
    for (Vela::Checkbox* each : boxes)
        each->MarkDirty();
    return true;
}

void ModeBoxes::WriteModeTo(ProfileRecord& record) const
{
    const bool relax = IsChecked(kRelax);
    const bool hard = IsChecked(kHard);
    const bool easy = IsChecked(kEasy);
    // Relax alone gives timed false; relax together with hard would give true.
    record.timed = !(relax && !easy && !hard);
    record.hard = hard;
    record.easy = easy;
}

bool ModeBoxes::IsChecked(Mode mode) const
{
    return boxes[mode]->checked;
}
