#include "platform/particles/SprayEmitterInstance.h"

#include "platform/particles/SprayFileResources.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace SprayParticles {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr float kLongestStep = 60.0f; // the longest life a file may give

// lround() of a channel, without the library call four times a particle
// a frame: below 2^23 a value less its whole part is exact.
uint32_t RoundChannel(float v)
{
    if (!(v >= 0.0f && v < 8388608.0f))
        return static_cast<uint32_t>(std::lround(v));
    const auto whole = static_cast<uint32_t>(v);
    return whole + (v - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
}

uint32_t MixColour(uint32_t from, uint32_t to, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((from >> shift) & 0xFFu);
        const float b = static_cast<float>((to >> shift) & 0xFFu);
        out |= RoundChannel(a + (b - a) * t) << shift;
    }
    return out;
}

} // namespace

SprayEmitterInstance::SprayEmitterInstance(std::shared_ptr<SprayFileResources> resources, int emitterIndex, uint32_t seed)
    : resources(std::move(resources)),
      emitter(this->resources->GetDescription().emitters[static_cast<size_t>(emitterIndex)]),
      random(seed),
      // A share of a particle owed from the start, fixed by the seed: copies
      // of one steady effect started together then give birth at their own
      // moments instead of all in the same frame.
      birthPhase(static_cast<float>((seed * 2654435761u) >> 8) / 16777216.0f)
{
    Reset();
}

void SprayEmitterInstance::Reset()
{
    particles.clear();
    emittedFor = 0.0f;
    // A steady emitter shows its first particle on its first move.
    pending = emitter.rate > 0.0f ? 1.0f + birthPhase : 0.0f;
    burstDone = false;
    hasLastPosition = false;
}

void SprayEmitterInstance::Prepare(float, float)
{
    // The emitters of one effect do not act on each other, so nothing has to
    // settle before they move.
}

void SprayEmitterInstance::Move(float, float delta, float x, float y, float, bool emit)
{
    // Stepping by delta alone keeps a restarted caller clock harmless; a
    // negative or broken delta is no time at all, and a step longer than any
    // life is as good as that life (and keeps the emission count finite).
    if (!(delta > 0.0f))
        delta = 0.0f;
    delta = std::min(delta, kLongestStep);
    Age(delta);
    if (emit)
        Emit(delta, x, y);
    lastX = x;
    lastY = y;
    hasLastPosition = true;
}

void SprayEmitterInstance::Age(float delta)
{
    std::erase_if(particles, [delta](Particle& p) {
        p.age += delta;
        return p.age >= p.life;
    });
    const float keep = std::max(0.0f, 1.0f - emitter.drag * delta);
    for (Particle& p : particles) {
        p.vx = p.vx * keep + emitter.gravityX * delta;
        p.vy = p.vy * keep + emitter.gravityY * delta;
        p.x += p.vx * delta;
        p.y += p.vy * delta;
        p.angle += p.spin * delta;
    }
}

void SprayEmitterInstance::Emit(float delta, float x, float y)
{
    if (emitter.duration > 0.0f && emittedFor >= emitter.duration)
        return;
    float window = delta;
    if (emitter.duration > 0.0f)
        window = std::min(window, emitter.duration - emittedFor);
    emittedFor += delta;
    if (!burstDone) {
        for (uint32_t i = 0; i < emitter.burst; i++)
            Spawn(0.0f, x, y);
        burstDone = true;
    }
    pending += emitter.rate * window;
    const float owed = std::floor(pending);
    pending -= owed;
    const auto count = static_cast<uint32_t>(std::min(owed, static_cast<float>(emitter.max)));
    // Births spread over the step, the newest at age 0; each starts where
    // the emitter was at its birth, so a moving emitter leaves a trail.
    for (uint32_t i = 0; i < count; i++) {
        const float age = delta * static_cast<float>(count - 1 - i) / static_cast<float>(count);
        const float along = delta > 0.0f && hasLastPosition ? 1.0f - age / delta : 1.0f;
        const float fromX = hasLastPosition ? lastX : x;
        const float fromY = hasLastPosition ? lastY : y;
        Spawn(age, fromX + (x - fromX) * along, fromY + (y - fromY) * along);
    }
}

void SprayEmitterInstance::Spawn(float age, float x, float y)
{
    if (particles.size() >= emitter.max)
        return;
    Particle p{};
    p.life = Pick(emitter.life);
    if (age >= p.life)
        return;
    const float heading = (emitter.direction + (Pick({ -0.5f, 0.5f }) * emitter.spread)) * kDegrees;
    const float speed = Pick(emitter.speed);
    const float offsetAngle = Pick({ 0.0f, 2.0f * std::numbers::pi_v<float> });
    const float offset = emitter.area * std::sqrt(Pick({ 0.0f, 1.0f }));
    p.vx = std::cos(heading) * speed;
    p.vy = std::sin(heading) * speed;
    p.x = x + std::cos(offsetAngle) * offset + p.vx * age + 0.5f * emitter.gravityX * age * age;
    p.y = y + std::sin(offsetAngle) * offset + p.vy * age + 0.5f * emitter.gravityY * age * age;
    p.vx += emitter.gravityX * age;
    p.vy += emitter.gravityY * age;
    p.age = age;
    p.angle = Pick(emitter.turn);
    p.spin = Pick(emitter.spin);
    particles.push_back(p);
}

float SprayEmitterInstance::Pick(FloatRange range)
{
    if (!(range.high > range.low))
        return range.low;
    return std::uniform_real_distribution<float>(range.low, range.high)(random);
}

int SprayEmitterInstance::HasLiveParticles() const
{
    return particles.empty() ? 0 : 1;
}

void SprayEmitterInstance::Render()
{
    if (particles.empty())
        return;
    corners.resize(particles.size() * 4);
    for (size_t i = 0; i < particles.size(); i++)
        WriteQuad(particles[i], &corners[i * 4]);
    resources->DrawQuads(corners.data(), static_cast<uint32_t>(particles.size()), emitter.blend, emitter.texture);
}

void SprayEmitterInstance::WriteQuad(const Particle& p, SprayGraphics::SprayVertex* quad) const
{
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const float half = 0.5f * (emitter.size.low + (emitter.size.high - emitter.size.low) * t);
    const uint32_t colour = MixColour(emitter.colourStart, emitter.colourEnd, t);
    const float c = std::cos(p.angle * kDegrees) * half;
    const float s = std::sin(p.angle * kDegrees) * half;
    // Corners in perimeter order: (-1,-1), (1,-1), (1,1), (-1,1) turned by angle.
    constexpr float signs[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
    for (int k = 0; k < 4; k++) {
        const float dx = signs[k][0];
        const float dy = signs[k][1];
        quad[k] = { p.x + dx * c - dy * s, p.y + dx * s + dy * c, 0.0f, 1.0f, colour, (dx + 1) * 0.5f, (dy + 1) * 0.5f };
    }
}

void SprayEmitterInstance::Release(int)
{
    delete this;
}

} // namespace SprayParticles
