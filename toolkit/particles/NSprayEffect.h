#pragma once

#include "framework/util/IMoveItem.h"

#include <string>
#include <vector>

namespace SprayParticles {
class ISprayEmitterInstance;
class ISprayFile;
} // namespace SprayParticles

namespace Vela {
class CGraphics_Vela;
class Graphics;
} // namespace Vela

// One playing particle-library effect ("res/fx/<name>.spray"), positioned,
// updated and drawn like any moving item. The file is read at the first
// start after SetEffect. Once it has had particles and has none left, the
// effect stops by itself. Without a particle library it stays unloaded and
// shows nothing. Main thread only.
class NSprayEffect : public Vela::IMoveItem {
public:
    NSprayEffect();
    ~NSprayEffect() override;
    NSprayEffect(const NSprayEffect&) = delete;
    NSprayEffect& operator=(const NSprayEffect&) = delete;

    void Draw(Vela::Graphics* graphics) override { Render(graphics); }
    void Update(int dtMs) override;
    bool IsAlive() const override { return active; }
    // Loads when not loaded (a broken or missing file, or a name that is not
    // a plain name, is fatal); then emitting and active, clocks at 0.
    void Start() override;
    virtual bool IsEmitting() const { return active && emitting; }

    // Points the effect at a file by name (letters, digits and '_') and
    // places it; gives up a file loaded before. Nothing is read yet.
    void SetEffect(const std::string& name, float x, float y);
    void Stop();
    // Where emitters make new particles from the next update on.
    void SetPosition(float x, float y);
    // Off: no new particles; those alive live out, then the effect stops.
    void SetEmitting(bool on) { emitting = on; }
    void Render(Vela::Graphics* graphics);

    bool IsLoaded() const { return loaded; }
    const std::string& GetPath() const { return path; }
    float GetX() const { return x; }
    float GetY() const { return y; }

private:
    void LoadFile();
    void CreateEmitters();
    void ReleaseFile();
    void ResetClocks();
    void ResetEmitters();

    float x = 0;
    float y = 0;
    float z = 0;
    // Seconds; double so that long-lived effects keep their step.
    double lastLiveTime = 0;
    double time = 0;
    double previousTime = 0;
    bool active = false;
    bool emitting = false;
    Vela::CGraphics_Vela* device = nullptr;
    SprayParticles::ISprayFile* file = nullptr;
    bool loaded = false;
    std::string name;
    std::string path;
    std::vector<SprayParticles::ISprayEmitterInstance*> emitters;
};
