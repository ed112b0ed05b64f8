#pragma once

namespace SprayParticles {

// One playing emitter. Particles live in world space: moving the emitter
// leaves the ones already made where they are.
class ISprayEmitterInstance {
public:
    // Kills every particle and rewinds the emission, as if just created.
    virtual void Reset() = 0;
    // Draws the live particles through the library's device (nothing without one).
    virtual void Render() = 0;
    // Advances by delta seconds (time = the caller's clock, seconds) with the
    // emitter at (x, y); emit false makes no new particles and lets the
    // others live out.
    virtual void Move(float time, float delta, float x, float y, float z, bool emit) = 0;
    // Called for every emitter of an effect before any of them moves.
    virtual void Prepare(float time, float delta) = 0;
    // Non-zero while any particle lives.
    virtual int HasLiveParticles() const = 0;
    // Frees the instance (flags: pass 1); the pointer is dead afterwards.
    virtual void Release(int flags) = 0;

protected:
    virtual ~ISprayEmitterInstance() = default;
};

} // namespace SprayParticles
