#pragma once

#include "toolkit/particles/IParticleDeathListener.h"
#include "toolkit/particles/MoveableItemsArray.h"
#include "ui/widgets/Widget.h"

#include <string>

class ELParticle;
class IEffectsLayerBoard;

// A see-through full-screen layer over the game screen that plays comets
// and one-shot particle-library effects. A comet starts on the board, flies
// off in a random direction and curves into its target: the task list, its
// bonus slot, or another point of the board; on arrival the layer plays an
// explosion and a sound and does what the arrival means. The owner calls
// UpdateItems every tick. Main thread only.
class EffectsLayer : public Vela::Widget, public IParticleDeathListener {
public:
    EffectsLayer();
    ~EffectsLayer() override;

    void Draw(Vela::Graphics* graphics) override;
    void MouseDown(int localX, int localY, int button, int clickCount) override;
    void OnParticleDeath(Particle* particle) override;
    // The comets, then the effects.
    virtual void UpdateItems(int dtMs);

    // Points in screen pixels; the comet starts 58 px below (x, y).
    void LaunchTaskComet(const std::string& tag, float x, float y, float targetX, float targetY);
    // Not launched (nothing at all happens) when the kind has no free slot.
    void LaunchBonusComet(int bonusKind, int bonusTime, float x, float y);
    void LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY);
    // A started particle-library effect at (x, y), kept until it ends.
    void AddSprayEffect(const std::string& name, float x, float y);
    // Every comet and effect goes at once, none arriving: a level that ends
    // leaves nothing flying into the next one.
    void DeleteAll();

    // Not owned; the layer needs it for bonus and teleport comets.
    IEffectsLayerBoard* board = nullptr;

    size_t GetCometCount() const { return particles.GetCount(); }
    size_t GetEffectCount() const { return effects.GetCount(); }

private:
    ELParticle* MakeComet(const char* trail, float x, float y, float targetX, float targetY);
    void Launch(ELParticle* comet);
    void ArriveBonus(const ELParticle& comet);
    void ArriveTask(const ELParticle& comet);
    void ArriveTeleport(const ELParticle& comet);

    MoveableItemsArray particles;
    MoveableItemsArray effects;
    int cometsInFlight = 0;
};
