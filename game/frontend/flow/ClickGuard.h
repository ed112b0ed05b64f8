#pragma once

// A popup over the level opens in the middle of the player's clicks on the
// board: a press that comes sooner after it shows than anyone can see it was
// meant for the board, and never works its buttons.
class ClickGuard {
public:
    static constexpr int kGuardMs = 400;

    // The popup has been on screen this much longer.
    void Shown(int ms) { shownMs += ms; }
    // Long enough on screen for a press to be meant for the popup.
    bool Seen() const { return shownMs >= kGuardMs; }
    void Pressed() { pressSeen = Seen(); }
    // Whether the release ends a press made at the popup; the press is used up.
    bool Released()
    {
        const bool seen = pressSeen;
        pressSeen = false;
        return seen;
    }

private:
    int shownMs = 0;
    bool pressSeen = false;
};
