/*
 * Plays each effect in a table through the particle library for 3600 simulated frames and checks
 * how long it lives. The effect's text is read from the source tree, an EffectDriver built from it
 * advances the frames, and a RecordingDevice set on the library collects the draw calls. One
 * library and one device serve all the effects in turn, so the recorded calls are cleared before
 * the one frame that is drawn.
 */
#include "platform/particles/CSprayException.h"
#include "platform/particles/ISprayParticleLibrary.h"
#include "tests/platform/particles/EffectDriver.h"
#include "tests/platform/particles/ParticleTestDevices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace particles_test;

namespace {

// Picks the lifetime check: a Steady effect must be live in every frame, a OneShot must have its
// last live frame before frame 300.
enum class Kind { Steady, OneShot };

struct Named {
    const char* name;
    Kind kind;
};

// Every effect the game plays by name. Steady ones burn or smoke as long as
// their owner wants; one-shots end by themselves so their pools reuse them.
const Named kEffects[] = {
    { "CometTask", Kind::Steady },       { "CometBonus", Kind::Steady },        { "CometTeleport", Kind::Steady },
    { "ExplosionBonus", Kind::OneShot }, { "ExplosionTask", Kind::OneShot },    { "CometTeleportBoom", Kind::OneShot },
    { "Teleport", Kind::OneShot },       { "SaluteVictoryBlue", Kind::OneShot }, { "FireZone", Kind::Steady },
    { "StatueBorn", Kind::OneShot },     { "ResourceBorn", Kind::OneShot },     { "TreeSmoke", Kind::Steady },
    { "FireWreckBig", Kind::Steady },    { "FireWreckMedium", Kind::Steady },   { "BrandSmoke", Kind::Steady },
    { "BrandSmokeSmall", Kind::Steady }, { "BlockerOut", Kind::OneShot },       { "FireFlower", Kind::Steady },
    { "BuildProgress", Kind::Steady },   { "BuildingEnd", Kind::OneShot },      { "GeyserCave", Kind::Steady },
    { "BrockenFlash", Kind::OneShot },   { "BrockenSmoke", Kind::Steady },      { "FireBuilding", Kind::Steady },
    { "FireZoneBig", Kind::Steady },     { "DustStonepit", Kind::Steady },      { "Brewery", Kind::Steady },
    { "Blacksmith", Kind::Steady },      { "AnimalBorn", Kind::OneShot },       { "FireFish", Kind::OneShot },
    { "Volcano", Kind::Steady },         { "ExplosionStat", Kind::OneShot },    { "FireRoad", Kind::Steady },
};

TEST(EffectFiles, EveryNamedEffectLoadsDrawsAndEndsAsItsKindWants)
{
    auto* library = SprayParticles::CreateParticleLibrary(65802);
    RecordingDevice device;
    library->SetDevice(&device);
    for (const Named& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        const std::string text = ReadSourceFile(std::string(K3_FX_DIR) + "/" + effect.name + ".spray");
        ASSERT_FALSE(text.empty());
        // Lives inside the loop, so each driver is gone before the next effect loads, and the last
        // one before the library is destroyed.
        std::unique_ptr<EffectDriver> driver;
        try {
            driver = std::make_unique<EffectDriver>(library, text);
        } catch (const SprayParticles::CSprayException& e) {
            FAIL() << e.GetExceptionMessage();
        }
        // A minute of frames, emitting all along, as the game plays them.
        int lastLiveFrame = -1;
        bool drew = false;
        for (int frame = 0; frame < 3600; frame++) {
            const bool live = driver->Update(1.0f / 60.0f, 512, 384, true);
            if (live)
                lastLiveFrame = frame;
            // Emission stays on throughout, so a single dead frame fails a steady effect; the
            // assertion ends the whole test there.
            if (effect.kind == Kind::Steady) {
                ASSERT_TRUE(live) << "ran dry at frame " << frame;
            }
            // Ten frames have passed by now, which gives the effect time to emit something.
            // Clearing first keeps an earlier effect's quads from counting as this one's.
            if (frame == 10) {
                device.calls.clear();
                driver->Render();
                drew = !device.Calls("quads").empty();
            }
        }
        EXPECT_TRUE(drew);
        if (effect.kind == Kind::OneShot) {
            // 300 frames of 1/60 second are five seconds.
            EXPECT_LT(lastLiveFrame, 300) << "a one-shot is gone within five seconds";
        }
    }
    SprayParticles::DestroyParticleLibrary(library);
}

} // namespace
