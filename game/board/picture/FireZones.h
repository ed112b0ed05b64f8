#pragma once

#include <cstdint>
#include <string>

namespace Vela {
class Graphics;
}

// The lava episode's fire zones: particle-library effects kept in a pool by
// whoever wires the fog to the particle library. Main thread only.
class FireZones {
public:
    virtual ~FireZones() = default;

    // Takes an effect from the pool (a dead one again, else a new one), sets
    // it to the named effect at the board point and starts it.
    virtual void Start(const std::string& effectName, float x, float y) = 0;
    // Every effect stops emitting; its live particles burn out.
    virtual void StopEmitting() = 0;
    // The live effects only.
    virtual void Update(int32_t dtMs) = 0;
    virtual void Draw(Vela::Graphics& graphics) = 0;
    virtual void DeleteAll() = 0;
};
