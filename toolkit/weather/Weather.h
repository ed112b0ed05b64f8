#pragma once

#include "framework/media/VelaTriVertex.h"
#include "framework/util/AvArray.h"

#include <array>
#include <memory>
#include <vector>

class Particle;

namespace Vela {
class Graphics;
class VelaImage;
} // namespace Vela

// The weather kinds a level may have.
enum enWeather : int {
    kWeatherRain = 1,
    kWeatherSnow = 2,
    kWeatherSand = 3,
    kWeatherAsh = 4,
    kWeatherCloudsAny = 5,  // the upper or the middle band, chosen per spell
    kWeatherCloudsHigh = 6, // the upper band
    kWeatherCloudsLow = 7,  // the lower band
};

// Timed spells of rain, snow, sand, ash or clouds over the 1024 x 718 board:
// a random pause, then a spell that emits from a fixed pool of particles at
// a rising rate, darkens (or lightens) the board and, for rain and sand,
// loops a sound; the spell ends once its time is over and its last particle
// has died. Nothing is allocated while it runs. Main thread only.
class Weather {
public:
    static constexpr int kPoolSize = 2048;

    Weather();
    virtual ~Weather();
    Weather(const Weather&) = delete;
    Weather& operator=(const Weather&) = delete;

    // Times in milliseconds. A pause maximum of 0 means no weather at all.
    // Kinds outside 1..7 are left out; with none left a spell is rain. The
    // five weather images must be loaded (a resource error otherwise).
    void Init(const Vela::AvArray<enWeather>& kinds, int duration, int pauseMinimum, int pauseMaximum, int latency);
    virtual void Draw(Vela::Graphics* graphics);
    virtual void Update(int dtMs);

    bool IsActive() const { return active; }
    int GetKind() const { return kind; }
    int GetInterval() const { return interval; }
    int GetWait() const { return wait; }
    float GetDarkness() const { return darkness; }
    int GetLiveCount() const;
    const Particle& GetParticle(int index) const { return *particles[static_cast<size_t>(index)]; }

private:
    void Reset();
    void StartSpell(int newKind);
    void EndSpell();
    void Emit();
    void SpawnOne();
    Particle* NextDead();
    void SetUpParticle(Particle& particle, float x, float y);
    void DrawDarkness(Vela::Graphics* graphics);
    void DrawParticles(Vela::Graphics* graphics);
    bool AnyAlive() const;

    Vela::AvArray<enWeather> kinds;
    std::array<std::unique_ptr<Particle>, kPoolSize> particles;
    std::array<Vela::VelaImage*, 5> images {};
    Vela::VelaImage* currentImage = nullptr;
    int emitted = 0;
    int minimumInterval = 1;
    int interval = 30;
    int elapsed = 0;
    int spellDuration = 0;
    bool active = false;
    float cloudBand = 0;
    int cursor = 0;
    int kind = kWeatherRain;
    int latency = 0;
    int pauseMinimum = 0;
    int pauseMaximum = 0;
    int duration = 0;
    int wait = 0;
    float darkness = 0;
    std::vector<Vela::VelaTriVertex> vertices;
};
