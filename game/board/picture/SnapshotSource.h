#pragma once

namespace Vela {
class Graphics;
}

// What the earthquake photographs: the board draws its still content
// (without effects) into the context it is given. The board implements it.
class SnapshotSource {
public:
    virtual ~SnapshotSource() = default;
    virtual void DrawSnapshot(Vela::Graphics& graphics) = 0;
};
