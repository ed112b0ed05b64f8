#include "toolkit/effects/EffectsLayer.h"

#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "toolkit/effects/ELParticle.h"
#include "toolkit/effects/IEffectsLayerBoard.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "toolkit/particles/GameSound.h"
#include "toolkit/particles/NSprayEffect.h"

#include <cmath>

namespace {

constexpr float kStartDrop = 58;      // comets start this far below the point
constexpr float kScreenMiddle = 384;  // above it comets start downwards
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

// Rows of "IMG_SH_BONUS" by bonus kind.
int BonusRow(int bonusKind)
{
    switch (bonusKind) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 4;
    case 5: return 3;
    default: return 0;
    }
}

NSprayEffect* StartedEffect(const std::string& name, float x, float y)
{
    auto* effect = new NSprayEffect();
    effect->SetEffect(name, x, y);
    effect->Start();
    return effect;
}

} // namespace

EffectsLayer::EffectsLayer()
{
    Resize(0, 0, 1024, 768);
    mouseVisible = false;
    hasTransparencies = true;
}

EffectsLayer::~EffectsLayer()
{
    particles.DeleteAll();
    effects.DeleteAll();
}

void EffectsLayer::Draw(Vela::Graphics* graphics)
{
    particles.Draw(graphics);
    effects.Draw(graphics);
}

void EffectsLayer::MouseDown(int, int, int, int) {}

void EffectsLayer::UpdateItems(int dtMs)
{
    particles.Update(dtMs);
    effects.Update(dtMs);
}

void EffectsLayer::DeleteAll()
{
    // A landed comet stays in the array until the next update: only the
    // comets still flying hold the rocket loop.
    if (cometsInFlight > 0)
        gamesound::StopCycled("SND_ROCKET");
    cometsInFlight = 0;
    particles.DeleteAll();
    effects.DeleteAll();
}

void EffectsLayer::AddSprayEffect(const std::string& name, float x, float y)
{
    effects.Add(StartedEffect(name, x, y));
}

// Steps every comet shares up to its target: the rocket loop, the trail at
// the start point, the random start direction.
ELParticle* EffectsLayer::MakeComet(const char* trail, float x, float y, float targetX, float targetY)
{
    auto* comet = new ELParticle();
    // One loop for all the comets in the air: it starts with the first and
    // stops when the last lands.
    if (cometsInFlight++ == 0)
        gamesound::PlayCycled("SND_ROCKET");
    const float startY = y + kStartDrop;
    comet->effect = StartedEffect(trail, x, startY);
    comet->deathListener = this;
    comet->x = comet->startX = x;
    comet->y = comet->startY = startY;
    comet->targetX = targetX;
    comet->targetY = targetY;
    const float speed = Vela::RandFloat(10, 15) * 35;
    const float turn = Vela::RandFloat(0, 180);
    const float direction = (startY < kScreenMiddle ? turn : -turn) * kRadiansPerDegree;
    comet->startVx = std::cos(direction) * speed;
    comet->startVy = std::sin(direction) * speed;
    return comet;
}

void EffectsLayer::Launch(ELParticle* comet)
{
    comet->ax = 0;
    comet->ay = 0;
    comet->pull = 1500;
    comet->damping = 0.98f;
    comet->angularSpeed = 0;
    comet->spinWobbleAmplitude = 0;
    comet->spinWobbleFrequency = 0;
    comet->scaleSpeed = 0;
    comet->fadeInSpeed = 0;
    comet->startScale = 1;
    comet->alpha = 1;
    comet->wobbleAmplitude = comet->teleportComet ? 8.0f : 16.0f;
    comet->wobbleFrequency = 16;
    comet->Respawn();
    particles.Add(comet);
}

void EffectsLayer::LaunchTaskComet(const std::string& tag, float x, float y, float targetX, float targetY)
{
    ELParticle* comet = MakeComet("CometTask", x, y, targetX, targetY);
    comet->taskComet = true;
    comet->tag = tag;
    Launch(comet);
}

// The slot is asked for first: a comet that cannot land is not launched at
// all, so neither the rocket loop nor the trail is started for it.
void EffectsLayer::LaunchBonusComet(int bonusKind, int bonusTime, float x, float y)
{
    float slotX = 0;
    float slotY = 0;
    if (!board || !board->ReserveBonusSlot(bonusKind, slotX, slotY))
        return;
    ELParticle* comet = MakeComet("CometBonus", x, y, slotX, slotY);
    comet->bonusComet = true;
    comet->bonusKind = bonusKind;
    comet->bonusTime = bonusTime;
    comet->image = Vela::GetImageById("IMG_SH_BONUS", true);
    comet->cell = BonusRow(bonusKind);
    Launch(comet);
}

void EffectsLayer::LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY)
{
    ELParticle* comet = MakeComet("CometTeleport", x, y, targetX, targetY + kStartDrop);
    comet->teleportComet = true;
    comet->tag = tag;
    Launch(comet);
}

// Runs inside the comets' update: what is added here waits in the arrays'
// pending lists for their next update.
void EffectsLayer::OnParticleDeath(Particle* particle)
{
    auto* comet = dynamic_cast<ELParticle*>(particle);
    if (!comet)
        return;
    if (NSprayEffect* trail = comet->TakeEffect()) {
        trail->SetEmitting(false);
        effects.Add(trail);
    }
    if (comet->bonusComet)
        ArriveBonus(*comet);
    else if (comet->taskComet)
        ArriveTask(*comet);
    else if (comet->teleportComet)
        ArriveTeleport(*comet);
    if (cometsInFlight > 0 && --cometsInFlight == 0)
        gamesound::StopCycled("SND_ROCKET");
}

void EffectsLayer::ArriveBonus(const ELParticle& comet)
{
    gamesound::PlayByName("SND_BONUS_ON_PANEL");
    AddSprayEffect("ExplosionBonus", comet.targetX, comet.targetY);
    if (board)
        board->ActivateBonus(comet.bonusKind, comet.bonusTime);
    if (comet.bonusKind == 1)
        gamesound::PlayByName("SND_BONUS_ACCELERATION");
    else if (comet.bonusKind == 2)
        gamesound::PlayByName("SND_BONUS_CLOCK");
    EventsManager::Instance()->PostEvent(GameEventId::kBonusCometArrived, this, 0);
}

void EffectsLayer::ArriveTask(const ELParticle& comet)
{
    gamesound::PlayByName("SND_TASK_ON_PANEL");
    AddSprayEffect("ExplosionTask", comet.targetX, comet.targetY);
    EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, this, comet.tag, 0);
}

void EffectsLayer::ArriveTeleport(const ELParticle& comet)
{
    AddSprayEffect("CometTeleportBoom", comet.targetX, comet.targetY);
    if (board)
        board->ShowItemByTag(comet.tag);
}
