/*
 * Advances a sprite step by step and turns its state into a draw call or a textured quad. Respawn
 * resets the state, Update moves it on until Die ends it, and the drawing methods read the result
 * without changing it. Reaching the lifetime does not end a particle by itself: it dies when
 * fading brings alpha to 0, or when its scale runs out if dieAtZeroScale is set.
 */
#include "toolkit/particles/Particle.h"

#include "framework/media/VelaImage.h"
#include "framework/util/MersenneTwister.h"
#include "toolkit/drawn/FastMath.h"
#include "toolkit/particles/IParticleDeathListener.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/Transform.h"

namespace {

// Alpha 0..1 as a byte, 255 from 1 up.
int AlphaByte(float alpha)
{
    // There is no lower clamp because callers have already turned away alpha of 0 or less; 0.5
    // gives 127.
    return alpha >= 1 ? 255 : static_cast<int>(alpha * 255);
}

} // namespace

void Particle::Respawn()
{
    dead = false;
    ResetToStart();
    spinWobble = 0;
    spinSign = Vela::RandFloat(-1, 1) < 0 ? -1.0f : 1.0f;
}

void Particle::ResetToStart()
{
    angle = startAngle;
    x = startX;
    y = startY;
    scale = startScale;
    vx = startVx;
    vy = startVy;
    // A respawned particle starts invisible, so it needs an update with some fade-in before it
    // shows.
    alpha = 0;
    fadeOutStart = 0;
    spinWobble = 0;
    age = 0;
}

void Particle::Kill()
{
    dead = true;
    alpha = 0;
}

void Particle::NotifyDeath()
{
    if (deathListener)
        deathListener->OnParticleDeath(this);
}

void Particle::Die()
{
    // The state is final before the listener runs, and Update returns right after, so a listener
    // that respawns the particle keeps it alive.
    dead = true;
    alpha = 0;
    NotifyDeath();
}

void Particle::FadeIn(float seconds)
{
    if (alpha < 1) {
        alpha += seconds * fadeInSpeed;
        if (alpha > 1)
            alpha = 1;
    }
}

void Particle::Update(int dtMs)
{
    if (dead)
        return;
    // Age grows at the end of the update, so the wobbles of the first one are computed at time 0.
    const float t = static_cast<float>(age) / 1000.0f;
    const float s = static_cast<float>(dtMs) / 1000.0f;
    if (spinWobbleFrequency != 0)
        spinWobble = FastSin(spinWobbleFrequency * t) * spinWobbleAmplitude;
    if (wobbleFrequency != 0)
        sideWobble = FastSin(t * wobbleFrequency + wobblePhase) * wobbleAmplitude;
    angle += angularSpeed * s;
    // Velocity changes before position: from rest with ax 100 and a step of 0.1 s, vx becomes 10
    // and x already moves by 1.
    vx += s * ax;
    vy += s * ay;
    x += s * vx;
    y += s * vy;
    scale += s * scaleSpeed;
    if (dieAtZeroScale && scale <= 0) {
        Die();
        return;
    }
    // With a lifetime of 2000, fading starts at age 1500 when fadeOutStart is 0, and at age 1000
    // when it is 0.5.
    const bool fading = (fadeOutStart == 0 && age >= lifetime - 500)
        || (fadeOutStart > 0 && static_cast<float>(age) >= fadeOutStart * static_cast<float>(lifetime));
    if (fading) {
        // With a share, alpha follows age: for 0.5 and a lifetime of 2000 it is 1 at age 1000, 0.5
        // at 1500 and 0 at 2000. Without one it drops by fadeOutSpeed per second, so at speed 1 a
        // full alpha takes a second and outlasts the lifetime by about 500 ms.
        if (fadeOutStart > 0)
            alpha = static_cast<float>(lifetime - age) / static_cast<float>(lifetime) / fadeOutStart;
        else
            alpha -= s * fadeOutSpeed;
        if (alpha <= 0) {
            Die();
            return;
        }
    } else {
        FadeIn(s);
    }
    age += dtMs;
}

void Particle::DrawThrough(Vela::Graphics* graphics, bool rotated)
{
    if (dead || !image || alpha <= 0 || scale <= 0)
        return;
    Vela::Transform transform;
    transform.Scale(scale, scale);
    if (rotated)
        transform.RotateRad(angle + spinWobble);
    // The alpha belongs to the shared graphics state and is put back for whatever is drawn next.
    const int previousAlpha = graphics->GetAlpha();
    graphics->SetAlpha(AlphaByte(alpha));
    graphics->DrawImageTransform(image, transform, DrawX(), y);
    graphics->SetAlpha(previousAlpha);
}

void Particle::Draw(Vela::Graphics* graphics)
{
    DrawThrough(graphics, true);
}

void Particle::DrawUnrotated(Vela::Graphics* graphics)
{
    DrawThrough(graphics, false);
}

bool Particle::ComputeQuad(Vela::VelaTriVertex* out) const
{
    if (dead || !image || alpha <= 0 || scale <= 0)
        return false;
    const float cx = DrawX();
    const float cy = y;
    const float a = angle + spinWobble;
    const float c = a == 0 ? 1.0f : FastCos(a);
    const float sn = a == 0 ? 0.0f : FastSin(a);
    const float hw = static_cast<float>(image->GetWidth()) / 2;
    const float hh = static_cast<float>(image->GetHeight()) / 2;
    // Alpha goes in the top byte over white, so alpha 0.5 gives 0x7FFFFFFF.
    const uint32_t colour = (static_cast<uint32_t>(AlphaByte(alpha)) << 24) | 0xFFFFFFu;
    const float corners[4][4] = { { -hw, -hh, 0, 0 }, { hw, -hh, 1, 0 }, { hw, hh, 1, 1 }, { -hw, hh, 0, 1 } };
    Vela::VelaTriVertex quad[4];
    for (int i = 0; i < 4; i++) {
        const float X = corners[i][0];
        const float Y = corners[i][1];
        // At a quarter turn (c 0, sn 1) and scale 1, a corner at (10, 0) from the centre lands at
        // (0, -10).
        quad[i] = Vela::VelaTriVertex { cx + scale * (X * c + Y * sn), cy + scale * (Y * c - X * sn), corners[i][2],
                                        corners[i][3], colour };
    }
    // The corners run round the quad, so both triangles share the diagonal from 0 to 2.
    const int order[6] = { 0, 1, 2, 0, 2, 3 };
    for (int i = 0; i < 6; i++)
        out[i] = quad[order[i]];
    return true;
}
