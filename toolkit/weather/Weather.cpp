/*
 * Runs the weather as a cycle driven by Update: wait, emit particles for the spell's duration,
 * then let the last ones die before a new pause is drawn. Emission turns elapsed time into
 * particles taken from a fixed pool, and SetUpParticle gives each its motion according to the
 * current kind. Init has to come first, as it fetches the images and the timings. Drawing only
 * reads what Update left: the darkness, the kind, the current image and the live particles.
 */
#include "toolkit/weather/Weather.h"

#include "framework/app/VelaAppBase.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "toolkit/particles/GameSound.h"
#include "toolkit/particles/Particle.h"
#include "ui/graphics/Graphics.h"

#include <cmath>

namespace {

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
constexpr int kBoardWidth = 1024;
constexpr int kBoardHeight = 718;
// Milliseconds between particles when a spell starts; Emit shortens it from there.
constexpr int kFirstInterval = 30;

const char* const kImageIds[5] = { "IMG_SH_RAINDROP", "IMG_SH_SNOWFLAKE", "IMG_SH_SAND", "IMG_SH_CLOUD",
                                   "IMG_SH_VOLCANO" };

bool IsClouds(int kind)
{
    return kind >= kWeatherCloudsAny && kind <= kWeatherCloudsLow;
}

// Index into the images by kind: rain, snow, sand, clouds, ash.
size_t ImageIndex(int kind)
{
    // Rain has no case of its own and takes the default branch, here and in MinimumInterval.
    switch (kind) {
    case kWeatherSnow: return 1;
    case kWeatherSand: return 2;
    case kWeatherAsh: return 4;
    default: return IsClouds(kind) ? 3 : 0;
    }
}

int MinimumInterval(int kind)
{
    // The shortest gap in milliseconds, so a smaller number means denser weather: sand levels off
    // at 50 particles a second, rain at 1000.
    switch (kind) {
    case kWeatherSnow: return 6;
    case kWeatherSand: return 20;
    case kWeatherAsh: return 5;
    default: return IsClouds(kind) ? 20 : 1;
    }
}

void Aim(Particle& particle, float directionDegrees, float speed)
{
    // 0 degrees points along +x and 90 along +y, which is down the board.
    const float direction = directionDegrees * kRadiansPerDegree;
    particle.startVx = std::cos(direction) * speed;
    particle.startVy = std::sin(direction) * speed;
}

// The drifting kinds share the wobble: spin 3 Hz by 45 degrees (clouds
// none), sideways 6 px at 3.
void Wobble(Particle& particle, bool spin)
{
    particle.spinWobbleFrequency = spin ? 3.0f : 0.0f;
    particle.spinWobbleAmplitude = spin ? 45.0f * kRadiansPerDegree : 0.0f;
    particle.wobbleAmplitude = 6;
    particle.wobbleFrequency = 3;
    particle.wobblePhase = 0;
}

} // namespace

Weather::Weather()
{
    // The pool is filled once with dead particles. The other methods dereference every slot
    // without a null test, so no slot may ever be emptied.
    for (std::unique_ptr<Particle>& particle : particles) {
        particle = std::make_unique<Particle>();
        particle->Kill();
    }
    // A particle's quad is two triangles, six vertices. With room for the whole pool,
    // DrawParticles never has to grow the vector.
    vertices.reserve(size_t(kPoolSize) * 6);
}

// Defined here because the header only declares Particle, and destroying the unique_ptrs needs the
// complete type.
Weather::~Weather() = default;

void Weather::Init(const Vela::AvArray<enWeather>& newKinds, int newDuration, int newPauseMinimum,
                   int newPauseMaximum, int newLatency)
{
    Reset();
    for (size_t i = 0; i < images.size(); i++)
        images[i] = Vela::GetImageById(kImageIds[i], true);
    currentImage = images[0];
    kinds.Clear();
    for (enWeather each : newKinds)
        if (each >= kWeatherRain && each <= kWeatherCloudsLow)
            kinds.PushBack(each);
    duration = newDuration;
    pauseMinimum = newPauseMinimum;
    pauseMaximum = newPauseMaximum;
    latency = newLatency;
    // The first spell comes after the latency; the random pause applies only between spells.
    wait = latency;
}

void Weather::Reset()
{
    // Leaves kind, wait and interval alone. EndSpell depends on that, as it reads kind after the
    // reset to know which sound to stop.
    emitted = 0;
    active = false;
    elapsed = 0;
    darkness = 0;
    for (std::unique_ptr<Particle>& particle : particles)
        particle->Kill();
    cursor = 0;
}

void Weather::Update(int dtMs)
{
    if (!active) {
        if (darkness > 0)
            darkness -= dtMs / 1000.0f;
        wait -= dtMs;
        // The spell only starts in this call; its first time step and particles come with the next
        // Update.
        if (wait <= 0) {
            enWeather rain = kWeatherRain;
            StartSpell(kinds.GetRandom(rain));
        }
        return;
    }
    if (elapsed < spellDuration) {
        elapsed += dtMs;
        // Rises by 2 a second, so it is full after about half a second, and fades at half that
        // rate once emission has ended. The last step may pass 1 or 0 slightly.
        if (darkness < 1)
            darkness += 2.0f * dtMs / 1000.0f;
        Emit();
    } else {
        if (darkness > 0)
            darkness -= dtMs / 1000.0f;
        // The spell, with its sound, lasts beyond its duration until the pool is dead. After
        // EndSpell there is nothing left to move, hence the return.
        if (!AnyAlive()) {
            EndSpell();
            return;
        }
    }
    for (std::unique_ptr<Particle>& particle : particles)
        particle->Update(dtMs);
}

// The spell time not yet turned into particles becomes one particle per
// interval; the interval shrinks by 1 ms per particle down to the kind's.
void Weather::Emit()
{
    // Time left over stays owed for the next frame. With interval 30 and 60 ms owed, one particle
    // takes 30 and the interval drops to 29; the remaining 30 pay for a second, and 1 ms is
    // carried on. When the pool is full the time is spent all the same, so no burst follows later.
    int owed = elapsed - emitted;
    while (owed > interval) {
        emitted += interval;
        owed -= interval;
        SpawnOne();
        if (interval > minimumInterval)
            interval--;
    }
}

void Weather::StartSpell(int newKind)
{
    // Levels without weather settings never get weather.
    if (pauseMaximum == 0)
        return;
    minimumInterval = MinimumInterval(newKind);
    spellDuration = duration;
    if (newKind == kWeatherRain)
        gamesound::PlayCycled("SND_RAIN");
    else if (newKind == kWeatherSand)
        gamesound::PlayCycled("SND_SANDSTORM");
    // Top of the band in pixels, to which SetUpParticle adds a scaled y. The upper band puts
    // clouds at about -25 to 334, the middle one at 333 to 692 and the lower one at 524 to 704.
    if (newKind == kWeatherCloudsAny)
        cloudBand = Vela::RandInt(0, 1) == 0 ? 0.0f : 358.0f;
    else if (newKind == kWeatherCloudsHigh)
        cloudBand = 0;
    else if (newKind == kWeatherCloudsLow)
        cloudBand = 537;
    interval = kFirstInterval;
    kind = newKind;
    // Must precede setting active, because Reset clears it. It also kills the whole pool, so live
    // particles are all of the new kind.
    Reset();
    active = true;
}

void Weather::EndSpell()
{
    Reset();
    if (kind == kWeatherRain)
        gamesound::StopCycled("SND_RAIN");
    else if (kind == kWeatherSand)
        gamesound::StopCycled("SND_SANDSTORM");
    wait = Vela::RandInt(pauseMinimum, pauseMaximum);
}

Particle* Weather::NextDead()
{
    // The search goes on from where the last one stopped instead of from slot 0, and gives up
    // after one full lap, when all particles are alive.
    for (int looked = 0; looked < kPoolSize; looked++) {
        Particle* particle = particles[static_cast<size_t>(cursor)].get();
        cursor = (cursor + 1) % kPoolSize;
        if (!particle->IsAlive())
            return particle;
    }
    return nullptr;
}

void Weather::SpawnOne()
{
    Particle* particle = NextDead();
    if (!particle)
        return;
    float x = Vela::RandFloat(-10, 1014);
    const float y = Vela::RandFloat(-50, 668);
    // These kinds drift towards +x, so they start 100 pixels further left, some of them beyond the
    // board's edge.
    if (kind == kWeatherSand || IsClouds(kind))
        x -= 100;
    SetUpParticle(*particle, x, y);
    particle->dieAtZeroScale = true;
    currentImage = images[ImageIndex(kind)];
    particle->image = currentImage;
    // Comes last, once the start values and the image are in place.
    particle->Respawn();
}

void Weather::SetUpParticle(Particle& particle, float x, float y)
{
    using Vela::RandFloat;
    using Vela::RandInt;
    particle.startX = x;
    particle.startY = y;
    // Particles are reused, so values from an earlier life must be overwritten: snow taking a
    // former raindrop would otherwise keep its acceleration.
    particle.ax = 0;
    particle.ay = 0;
    particle.angularSpeed = 0;
    if (kind == kWeatherRain) {
        particle.lifetime = RandInt(1000, 1500);
        const float speed = RandFloat(35, 70) * 6;
        // The slant grows towards the left: about 89.8 degrees at x = 1014, nearly straight down,
        // and about 77.3 at x = -10.
        const float direction = 90 - ((kBoardWidth - x + 10) / kBoardWidth) * 12.5f;
        Aim(particle, direction, speed);
        // Acceleration points against the motion, so drops slow down as they fall.
        particle.ax = std::cos(direction * kRadiansPerDegree) * -150;
        particle.ay = std::sin(direction * kRadiansPerDegree) * -150;
        particle.startAngle = -direction * kRadiansPerDegree;
        // Drops that start lower are smaller: g is 0 at y = -50 and 0.5 at y = 668, giving scales
        // of 0.95 to 1 and 0.45 to 0.5.
        const float g = (y + 50) / kBoardHeight * 0.5f;
        particle.startScale = RandFloat(0.95f - g, 1 - g);
        particle.fadeInSpeed = 8;
        particle.fadeOutSpeed = 2;
        // 420 is the top speed, 70 * 6, so the fastest drop shrinks at the full 1.5 and the
        // slowest at 0.75. The other kinds scale their shrinking by their own top speed in the
        // same way.
        particle.scaleSpeed = speed / 420 * -1.5f;
        particle.spinWobbleFrequency = 0;
        particle.wobbleFrequency = 0;
    } else if (kind == kWeatherSnow || kind == kWeatherAsh) {
        particle.lifetime = kind == kWeatherSnow ? RandInt(5000, 6000) : RandInt(1000, 1500);
        const float speed = RandFloat(7, 15) * 5;
        Aim(particle, RandFloat(45, 135), speed);
        particle.startAngle = -45 * kRadiansPerDegree;
        particle.startScale = RandFloat(0.85f, 1);
        particle.fadeInSpeed = kind == kWeatherSnow ? 8.0f : 4.0f;
        // Ash keeps the fade-out speed its pool particle last had.
        if (kind == kWeatherSnow)
            particle.fadeOutSpeed = 2;
        Wobble(particle, true);
        particle.scaleSpeed = speed / 75 * -0.4f;
    } else if (kind == kWeatherSand) {
        particle.lifetime = RandInt(5000, 6000);
        const float speed = RandFloat(7, 15) * 20;
        Aim(particle, RandFloat(-25, 25), speed);
        particle.startAngle = -45 * kRadiansPerDegree;
        particle.startScale = RandFloat(0.75f, 0.95f);
        particle.fadeInSpeed = 4;
        particle.fadeOutSpeed = 4;
        Wobble(particle, true);
        particle.scaleSpeed = speed / 300 * -0.2f;
    } else {
        particle.lifetime = RandInt(5000, 6000);
        const float speed = RandFloat(7, 15) * 1.6666666f;
        Aim(particle, 0, speed);
        // Replaces the startY set above: y is squeezed to half its spread, or a quarter for the
        // lower band, and moved into the band.
        particle.startY = cloudBand + y * (kind == kWeatherCloudsLow ? 0.25f : 0.5f);
        particle.startAngle = 0;
        particle.startScale = RandFloat(0.75f, 0.95f);
        particle.fadeInSpeed = 4;
        particle.fadeOutSpeed = 4;
        Wobble(particle, false);
        particle.scaleSpeed = speed / 25 * -0.2f;
    }
}

bool Weather::AnyAlive() const
{
    for (const std::unique_ptr<Particle>& particle : particles)
        if (particle->IsAlive())
            return true;
    return false;
}

int Weather::GetLiveCount() const
{
    int count = 0;
    for (const std::unique_ptr<Particle>& particle : particles)
        count += particle->IsAlive() ? 1 : 0;
    return count;
}

void Weather::Draw(Vela::Graphics* graphics)
{
    // Only drawing stops when effects are off; Update still runs the spells and their sounds.
    if (Vela::gVelaAppBase && !Vela::gVelaAppBase->IsEffectsOn())
        return;
    if (darkness > 0)
        DrawDarkness(graphics);
    if (active)
        DrawParticles(graphics);
}

// Rain and ash darken the board, snow lightens it; sand and clouds leave it.
void Weather::DrawDarkness(Vela::Graphics* graphics)
{
    const Vela::Color previous = graphics->GetColor();
    // Rounded to the nearest whole alpha: full darkness gives 40 of 255, half gives 20.
    const int level = static_cast<int>(darkness * 40 + 0.5f);
    int alpha = 0;
    if (kind == kWeatherRain || kind == kWeatherAsh) {
        alpha = level;
        graphics->SetColor(Vela::Color(0, 0, 0, alpha));
    } else if (kind == kWeatherSnow) {
        alpha = level;
        graphics->SetColor(Vela::Color(255, 255, 255, alpha));
        graphics->SetDrawMode(Vela::kDrawModeAdditive);
    }
    // Sand and clouds leave alpha at 0 and so fill nothing, although darkness rises for them too.
    if (alpha > 0)
        graphics->FillRect(0, 0, kBoardWidth, kBoardHeight);
    graphics->SetDrawMode(Vela::kDrawModeNormal);
    graphics->SetColor(previous);
}

// One triangle call for every live particle, all with the current image.
void Weather::DrawParticles(Vela::Graphics* graphics)
{
    graphics->PushState();
    graphics->SetColor(Vela::Color(255, 255, 255, 255));
    graphics->SetTintImages(true);
    graphics->SetLinearFilter(true);
    vertices.clear();
    Vela::VelaTriVertex quad[6];
    for (const std::unique_ptr<Particle>& particle : particles)
        if (particle->ComputeQuad(quad))
            vertices.insert(vertices.end(), quad, quad + 6);
    // A single image is enough for the batch, since the kind changes only in StartSpell, which
    // kills all earlier particles.
    if (!vertices.empty())
        graphics->DrawTexturedTriangles(currentImage, vertices.data(), static_cast<int>(vertices.size() / 3));
    graphics->PopState();
}
