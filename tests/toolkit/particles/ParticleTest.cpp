/*
 * Steps single particles and a container of movable items by hand and checks the state they reach,
 * so time here is the sum of the milliseconds passed to Update. A particle is set up through its
 * public fields, started by Respawn, moved on by Update and turned into six vertices by
 * ComputeQuad. Deaths go to a listener that several particles can share, which shows who died and
 * in what order. The container test uses items that count their own updates, draws and deletions.
 */
#include "framework/media/VelaImage.h"
#include "framework/util/MersenneTwister.h"
#include "tests/support/SprayRig.h"
#include "toolkit/particles/IParticleDeathListener.h"
#include "toolkit/particles/MoveableItemsArray.h"
#include "toolkit/particles/Particle.h"
#include "toolkit/particles/TargetParticle.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Keeps the pointers in order of death, so a test can see a death told twice or not at all. They
// are compared, not followed.
struct DeathCounter : IParticleDeathListener {
    void OnParticleDeath(Particle* particle) override { deaths.push_back(particle); }
    std::vector<Particle*> deaths;
};

// Steps in 10 ms until the particle dies; the age at which it died (-1 when
// it outlives the limit).
int AgeAtDeath(Particle& particle, int limitMs = 10000)
{
    // The age counts from this call, not from the particle's birth, and is taken before the fatal
    // step: death in the first step gives 0, in the fiftieth 490.
    for (int age = 0; age < limitMs; age += 10) {
        particle.Update(10);
        if (!particle.IsAlive())
            return age;
    }
    return -1;
}

TEST(Particle, FadesOutInItsLastHalfSecondOrFromTheGivenShareOfItsLife)
{
    Particle last500;
    last500.lifetime = 2000;
    last500.fadeOutSpeed = 2;
    // At 100 per second one 10 ms step is enough to fill alpha to 1, so the fade-in does not
    // disturb the figures below.
    last500.fadeInSpeed = 100;
    last500.Respawn();
    float alphaBefore = 0;
    for (int age = 0; age < 1500; age += 10) {
        last500.Update(10);
        alphaBefore = last500.alpha;
    }
    EXPECT_FLOAT_EQ(alphaBefore, 1.0f) << "full until fading starts at 1500";
    last500.Update(10);
    EXPECT_NEAR(last500.alpha, 0.98f, 1e-4) << "2 per second from age 1500";
    // The particle is already 1510 ms old here and the helper counts from 0 again, hence the sum:
    // about 490 more makes 2000.
    const int diedAt = AgeAtDeath(last500);
    EXPECT_NEAR(1510 + diedAt, 2000, 10);

    // The share takes over from the fade-out speed: alpha = (life - age) / life / share.
    Particle share;
    share.lifetime = 2000;
    share.fadeInSpeed = 100;
    share.Respawn();
    share.fadeOutStart = 0.5f; // after Respawn, which clears it
    std::vector<std::pair<int, float>> seen;
    for (int age = 0; age <= 2000 && share.IsAlive(); age += 10) {
        // Alpha follows from the age before the step: at 1000 it is 1000 / 2000 / 0.5 = 1, at 1500
        // it is 500 / 2000 / 0.5 = 0.5.
        const int before = share.age;
        share.Update(10);
        if (before == 1000 || before == 1500)
            seen.push_back({ before, share.alpha });
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0].second, 1.0f);
    EXPECT_FLOAT_EQ(seen[1].second, 0.5f);
    EXPECT_FALSE(share.IsAlive()) << "alpha reaches 0 at age 2000";
}

TEST(Particle, DiesAtZeroScaleOnceAndKillTellsNobody)
{
    DeathCounter listener;
    Particle shrinking;
    shrinking.deathListener = &listener;
    // A life this long keeps the end-of-life fade away, so that the shrinking alone kills the
    // particle.
    shrinking.lifetime = 100000;
    shrinking.dieAtZeroScale = true;
    shrinking.scaleSpeed = -2;
    shrinking.Respawn();
    // Each step takes 0.02 off the scale, so 1 is used up in 50 steps and the last of them starts
    // at 490.
    EXPECT_NEAR(AgeAtDeath(shrinking), 490, 10) << "scale 1 at -2 per second";
    shrinking.Update(10);
    EXPECT_EQ(listener.deaths, std::vector<Particle*> { &shrinking }) << "told once, dead ones do nothing";

    Particle killed;
    killed.deathListener = &listener;
    killed.Respawn();
    killed.Kill();
    EXPECT_FALSE(killed.IsAlive());
    // The one entry is still the shrinking particle's; Kill has added none.
    EXPECT_EQ(listener.deaths.size(), 1u);
}

TEST(Particle, MovesWithTheNewVelocityAndItsQuadTurnsWithTheAngle)
{
    Vela::VelaImage image;
    const std::vector<uint32_t> pixels(4 * 2, 0xFFFFFFFFu);
    image.SetBits(pixels.data(), 4, 2);
    Particle particle;
    particle.image = &image;
    particle.lifetime = 10000;
    particle.startX = 10;
    particle.startVy = 100;
    particle.ay = 1000;
    particle.fadeInSpeed = 50;
    particle.Respawn();
    // Over 0.1 s the velocity becomes 100 + 1000 x 0.1 = 200 and y becomes 200 x 0.1 = 20. Moving
    // with the old velocity would give 10.
    particle.Update(100);
    EXPECT_FLOAT_EQ(particle.vy, 200);
    EXPECT_FLOAT_EQ(particle.y, 20) << "the velocity after acceleration moves it";

    Vela::VelaTriVertex quad[6];
    // The 4 x 2 picture is centred on (10, 20), so the quad spans x 8..12 and y 19..21.
    ASSERT_TRUE(particle.ComputeQuad(quad));
    EXPECT_EQ(quad[0].color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(quad[0].x, 8);
    EXPECT_FLOAT_EQ(quad[0].y, 19);
    EXPECT_FLOAT_EQ(quad[4].x, 12) << "bottom-right, second triangle";
    EXPECT_FLOAT_EQ(quad[5].u, 0);
    EXPECT_FLOAT_EQ(quad[5].v, 1);

    // ComputeQuad reads the fields as they stand, so no Update is needed. The alpha byte is cut,
    // not rounded: 0.5 x 255 = 127.5 gives 127.
    particle.angle = 3.14159265f / 2;
    particle.alpha = 0.5f;
    ASSERT_TRUE(particle.ComputeQuad(quad));
    EXPECT_EQ(quad[0].color >> 24, 127u);
    // A quarter turn: (-2, -1) goes to (-1, 2) about the centre (10, 20).
    EXPECT_NEAR(quad[0].x, 9, 0.1);
    EXPECT_NEAR(quad[0].y, 22, 0.1);

    particle.Kill();
    EXPECT_FALSE(particle.ComputeQuad(quad));
}

TEST(TargetParticle, ArrivesWithinReachAndDiesAtOnceWhenItOvershoots)
{
    DeathCounter listener;
    // Homing (within 50 px) but farther than the distance last seen: dead.
    TargetParticle overshooting;
    overshooting.deathListener = &listener;
    overshooting.x = overshooting.startX = 30;
    overshooting.Respawn();
    // The particle is 30 px away, more than the 20 px noted here, which counts as having flown
    // past.
    overshooting.lastDistance = 20;
    overshooting.Update(10);
    EXPECT_FALSE(overshooting.IsAlive());
    EXPECT_EQ(overshooting.alpha, 0);

    TargetParticle arriving;
    arriving.deathListener = &listener;
    arriving.targetX = 500;
    arriving.targetY = 300;
    arriving.x = arriving.startX = 100;
    arriving.y = arriving.startY = 300;
    arriving.startVx = 0;
    arriving.startVy = -300;
    arriving.pull = 1500;
    arriving.damping = 0.98f;
    arriving.Respawn();
    EXPECT_NEAR(arriving.startDistance, 400, 20) << "the fast distance, a few per cent off";
    EXPECT_FLOAT_EQ(arriving.alpha, 1) << "a target particle starts opaque";
    int steps = 0;
    // The cap, 10 s of steps, ends the test even if the particle circles its target for good.
    while (arriving.IsAlive() && steps < 1000) {
        arriving.Update(10);
        steps++;
    }
    EXPECT_LT(steps, 1000) << "it curves into its target";
    EXPECT_NEAR(arriving.x, 500, 50);
    EXPECT_NEAR(arriving.y, 300, 50);
    // An overshoot is reported just like an arrival, and each of the two deaths once.
    EXPECT_EQ(listener.deaths, (std::vector<Particle*> { &overshooting, &arriving }));
}

// An item that counts its updates and can run something inside one.
struct CountingItem : Vela::IMoveItem {
    // The counter is borrowed: it must outlive the item, whose destructor adds to it. Null means
    // nobody counts.
    explicit CountingItem(int* deleted = nullptr) : deleted(deleted) {}
    ~CountingItem() override
    {
        if (deleted)
            ++*deleted;
    }
    void Draw(Vela::Graphics*) override { draws++; }
    void Update(int) override
    {
        updates++;
        if (during)
            during();
    }
    bool IsAlive() const override { return alive; }
    void Start() override {}

    int updates = 0;
    int draws = 0;
    bool alive = true;
    int* deleted;
    std::function<void()> during;
};

TEST(MoveableItemsArray, ItemsAddedDuringAnUpdateWaitAndDeadSlotsAreReused)
{
    int deleted = 0;
    MoveableItemsArray array;
    auto* first = new CountingItem(&deleted);
    auto* second = new CountingItem(&deleted);
    auto* late = new CountingItem(&deleted);
    bool added = false;
    // This item is updated in every pass, so the flag is needed: adding the same pointer twice
    // would give it two slots and two deletions.
    first->during = [&] {
        if (!added)
            array.Add(late);
        added = true;
    };
    array.Add(first);
    array.Add(second);
    array.Update(10);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(late->updates, 0) << "added during the update: waits for the next";
    array.Update(10);
    EXPECT_EQ(late->updates, 1);

    // The array owns its items, so this pointer must not be used after the next update.
    second->alive = false;
    array.Update(10);
    EXPECT_EQ(deleted, 1) << "a dead item is deleted by the next update";
    EXPECT_EQ(array.GetCount(), 2u);
    auto* refill = new CountingItem(&deleted);
    array.Add(refill);
    array.Update(10);
    EXPECT_EQ(refill->updates, 1);
    EXPECT_EQ(array.GetCount(), 3u) << "the hole was filled, nothing appended";

    late->alive = false;
    Vela::Graphics screen;
    array.Draw(&screen);
    EXPECT_EQ(first->draws, 1);
    EXPECT_EQ(late->draws, 0) << "dead items are not drawn";
    array.DeleteAll();
    // One was deleted by the update, the other three by DeleteAll, including the one that was dead
    // but not yet swept.
    EXPECT_EQ(deleted, 4);
}

} // namespace
