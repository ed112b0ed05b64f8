#pragma once

#include <array>

namespace Vela {
class Checkbox;
class NControl;
}

class ProfileRecord;

// The four game-mode check boxes of a dialog ("idNormalBox", "idEasyBox",
// "idHardBox", "idRelaxBox") acting as one choice: checking one clears the
// others, and the checked one cannot be cleared.
class ModeBoxes {
public:
    enum Mode { kNormal = 0, kEasy = 1, kHard = 2, kRelax = 3 };

    // Raises counted::NullPointerException when the dialog lacks a box.
    explicit ModeBoxes(const Vela::NControl& dialog);

    // Checks the box of the record's mode: relaxed, easy, hard, else normal.
    void CheckModeOf(const ProfileRecord& record);
    // Checks one box (with notification, so a listener sees the choice).
    void Check(Mode mode);
    // The check-box listener's report, kept to one choice; false when the
    // box is none of the four.
    bool OnChecked(Vela::Checkbox* box, bool checked);
    // The record's mode flags for the checked boxes: timed unless only the
    // relaxed one is, hard and easy as their boxes.
    void WriteModeTo(ProfileRecord& record) const;
    bool IsChecked(Mode mode) const;

private:
    std::array<Vela::Checkbox*, 4> boxes{};
};
