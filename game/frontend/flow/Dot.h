#pragma once

#include "toolkit/drawn/Blink.h"

namespace Vela {
class Graphics;
class VelaImage;
}

// One level's point on the episode map: the check mark of its state drawn
// up and left of the point, a hit box of its own size, the selection ring
// under the mouse and a pulse while it is the selected level.
class Dot {
public:
    static constexpr int kCelUnplayed = 0;
    static constexpr int kCelCompleted = 1;
    static constexpr int kCelExpert = 2;
    static constexpr int kCelRelaxed = 3;
    static constexpr int kCelBlocked = 4;
    // The first bonus level's index (level 41).
    static constexpr int kFirstBonusIndex = 40;
    static constexpr int kBonusCount = 3;

    // index: the level number - 1; (x, y): the map point in screen pixels.
    // Throws ResourceManagerException when "IMAGE_MAP_CHECKS" or
    // "IMAGE_II_SEL_SMALL" is not loaded.
    Dot(int index, int x, int y);
    virtual ~Dot() = default;

    void Draw(Vela::Graphics* graphics);
    void UpdateBlink(int dtMs);
    // state: the level's progress state (0 not won, 1 won, 2 expert); other
    // values keep the cel. A blocked bonus level shows the blocked cel.
    void SetState(int state, bool relaxed, bool blocked);
    // Levels 41 to 43 open one after another once all 40 levels were won
    // as expert: the level's index must not exceed the opened count.
    static bool IsBonusBlocked(int index, int expertLevels, int openedLevels);
    // The same for the current player (no player: blocked bonus levels).
    bool IsBlocked() const;
    // A visible dot whose hit box holds the point strictly inside.
    bool Hits(int px, int py) const;

    int GetIndex() const { return index; }
    int GetX() const { return x; }
    int GetY() const { return y; }
    int GetCel() const { return cel; }
    int GetCentreX() const { return centreX; }
    int GetCentreY() const { return centreY; }
    int GetHalfWidth() const { return halfWidth; }
    int GetHalfHeight() const { return halfHeight; }
    const Blink& GetBlink() const { return blink; }

    bool visible = true;
    bool hovered = false;
    bool selected = false;

private:
    int x;
    int y;
    int hitWidth;
    int hitHeight;
    Vela::VelaImage* selectionImage;
    int selectionCel = 2;
    Vela::VelaImage* checksImage;
    Blink blink;
    int cel = kCelUnplayed;
    int index;
    int centreX;
    int centreY;
    int halfWidth;
    int halfHeight;
    int halfWidthSquared;
    int halfHeightSquared;
};
