#pragma once

#include "framework/media/VelaTriVertex.h"
#include "framework/util/IMoveItem.h"

#include <cstdint>

class IParticleDeathListener;

namespace Vela {
class Graphics;
class VelaImage;
} // namespace Vela

// A sprite that moves, spins, scales and fades over its lifetime, with an
// optional sine wobble sideways and in its angle. The owner fills the start
// values and brings it to life with Respawn (or Start). Positions in pixels,
// speeds per second, angles in radians, times in milliseconds.
class Particle : public Vela::IMoveItem {
public:
    Particle() = default;
    ~Particle() override = default;

    void Draw(Vela::Graphics* graphics) override;
    void Update(int dtMs) override;
    bool IsAlive() const override { return !dead; }
    void Start() override { Respawn(); }
    virtual void Respawn();
    // Dead and invisible at once; the listener is not told.
    virtual void Kill();
    virtual void ResetToStart();
    virtual void DrawUnrotated(Vela::Graphics* graphics);
    virtual void NotifyDeath();

    // The particle as two textured triangles (six vertices); false when
    // dead, without image, or with alpha or scale 0 or less.
    bool ComputeQuad(Vela::VelaTriVertex* out) const;

    Vela::VelaImage* image = nullptr; // not owned
    float spinWobble = 0;
    float spinSign = 1;
    int32_t age = 0;
    float sideWobble = 0;
    IParticleDeathListener* deathListener = nullptr; // not owned
    float startX = 0;
    float startY = 0;
    float x = 0;
    float y = 0;
    float wobbleAmplitude = 0;
    float wobbleFrequency = 0; // 0: no side wobble
    float wobblePhase = 0;
    float startVx = 0;
    float startVy = 0;
    float vx = 0;
    float vy = 0;
    float ax = 0;
    float ay = 0;
    int32_t lifetime = 0;
    float angularSpeed = 0;
    float angle = 0;
    float startAngle = 0;
    float spinWobbleAmplitude = 0;
    float spinWobbleFrequency = 0; // 0: no spin wobble
    float startScale = 1;
    float scale = 1;
    float scaleSpeed = 0;
    float alpha = 0;
    float fadeInSpeed = 1;
    float fadeOutSpeed = 1;
    // Share of the lifetime at which fading out begins; 0: the last 500 ms.
    float fadeOutStart = 0;
    bool dead = true;
    bool dieAtZeroScale = false;
    int32_t cell = 0;

protected:
    // Dead, invisible, and the listener told.
    void Die();
    void FadeIn(float seconds);
    // Where it is drawn: the position moved by the side wobble.
    float DrawX() const { return wobbleFrequency != 0 ? x + sideWobble : x; }
    void DrawThrough(Vela::Graphics* graphics, bool rotated);
};
