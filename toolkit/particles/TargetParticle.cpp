/*
 * Flies a particle to its target in two stages: Steer pulls and damps it from afar, then Update
 * steps it straight at the target at its current speed. Alpha is tied to the distance over the
 * last 100 pixels, and the base class's lifetime fade plays no part. A carried effect is updated
 * during the flight but gets its position in Draw.
 */
#include "toolkit/particles/TargetParticle.h"

#include "framework/util/Vec2.h"
#include "toolkit/drawn/FastMath.h"
#include "toolkit/particles/NSprayEffect.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/Transform.h"

#include <algorithm>

TargetParticle::~TargetParticle()
{
    delete effect;
}

NSprayEffect* TargetParticle::TakeEffect()
{
    // Clearing the pointer keeps the destructor from deleting an effect that now belongs to the
    // caller.
    NSprayEffect* taken = effect;
    effect = nullptr;
    return taken;
}

void TargetParticle::Respawn()
{
    startDistance = FastDistance(targetX, targetY, x, y);
    Particle::Respawn();
}

void TargetParticle::ResetToStart()
{
    Particle::ResetToStart();
    // The base reset leaves alpha at 0; this particle starts fully visible instead.
    alpha = 1;
    // A huge last distance keeps the first update from looking like a move away from the target.
    lastDistance = 100000000;
}

void TargetParticle::TargetDirection(float& nx, float& ny) const
{
    Vec2 direction(targetX - x, targetY - y);
    direction.Normalize();
    nx = direction.x;
    ny = direction.y;
}

void TargetParticle::Arrive()
{
    dead = true;
    // Unlike in Die, alpha is cleared after the call, so the listener still sees the alpha the
    // particle arrived with.
    NotifyDeath();
    alpha = 0;
}

// Pull, damping (twice when close) and the move, which stops once near:
// from there on the homing step takes over.
void TargetParticle::Steer(float s, float distance)
{
    float nx = 0;
    float ny = 0;
    TargetDirection(nx, ny);
    vx *= damping;
    vy *= damping;
    // With damping 0.9 an update keeps 0.9 of the velocity, but 0.81 within three near distances,
    // 150 pixels by default.
    if (distance < 3 * nearDistance) {
        vx *= damping;
        vy *= damping;
    }
    vx += s * nx * pull;
    vy += s * ny * pull;
    if (distance > nearDistance) {
        x += s * vx;
        y += s * vy;
    }
}

void TargetParticle::Update(int dtMs)
{
    if (dead)
        return;
    const float t = static_cast<float>(age) / 1000.0f;
    const float s = static_cast<float>(dtMs) / 1000.0f;
    // Measured before any movement, so the arrival and alpha tests below judge where this update
    // began.
    const float distance = FastDistance(targetX, targetY, x, y);
    if (spinWobbleFrequency != 0)
        spinWobble = FastSin(spinWobbleFrequency * t) * spinWobbleAmplitude;
    if (wobbleFrequency != 0)
        sideWobble = FastSin(t * wobbleFrequency) * wobbleAmplitude;
    angle += angularSpeed * s;
    Steer(s, distance);
    if (effect)
        effect->Update(dtMs);
    scale += s * scaleSpeed;
    if (distance <= nearDistance) {
        const float speed = FastDistance(0, 0, vx, vy);
        float nx = 0;
        float ny = 0;
        TargetDirection(nx, ny);
        x += s * speed * nx;
        y += s * speed * ny;
        // The second test catches an overshoot: at distance 9 after 8 the particle arrives, though
        // it never came within 5.
        if (distance <= arrivalDistance || distance > lastDistance) {
            Arrive();
            return;
        }
    }
    if (distance <= 100) {
        // Taking the minimum lets alpha fall but not rise in this zone: at 40 pixels it is at most
        // 0.4.
        alpha = std::min(alpha, distance / 100);
        if (alpha <= 0) {
            Arrive();
            return;
        }
    } else {
        FadeIn(s);
    }
    age += dtMs;
    lastDistance = distance;
}

void TargetParticle::Draw(Vela::Graphics* graphics)
{
    if (dead || (!image && !effect) || alpha <= 0 || scale <= 0)
        return;
    float drawX = x;
    float drawY = y;
    if (wobbleFrequency != 0) {
        Vec2 flight(vx, vy);
        flight.Normalize();
        // The offset is at right angles to the flight: moving right with a side wobble of 4, the
        // particle is drawn at y - 4.
        drawX += sideWobble * flight.y;
        drawY -= sideWobble * flight.x;
    }
    if (effect) {
        effect->SetPosition(drawX, drawY);
        effect->Draw(graphics);
    }
    if (!image)
        return;
    Vela::Transform transform;
    transform.Scale(scale, scale);
    transform.RotateRad(angle + spinWobble);
    const int previousAlpha = graphics->GetAlpha();
    graphics->SetAlpha(alpha >= 1 ? 255 : static_cast<int>(alpha * 255));
    graphics->DrawImageTransformCell(image, transform, cell, 0, drawX, drawY);
    graphics->SetAlpha(previousAlpha);
}
