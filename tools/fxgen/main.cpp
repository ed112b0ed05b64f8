// Writes every particle effect the game plays into <folder>/<name>.spray.
// Effects are built from a few families (fire, smoke, bursts, trails) so a
// change of taste is made in one place; the output is the same on each run.
// Each effect is a group of its own (--list, --only Volcano).
#include "tools/genargs/GeneratorArgs.h"
#include "tools/palette/Palette.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Emitter {
    std::string name;
    std::string texture;
    std::string blend = "alpha";
    double rate = 0;
    int burst = 0;
    double duration = 0;
    int max = 100;
    double lifeMin = 1, lifeMax = 1;
    double speedMin = 0, speedMax = 0;
    double direction = 0, spread = 360;
    double gravityX = 0, gravityY = 0;
    double drag = 0;
    double area = 0;
    double sizeStart = 8, sizeEnd = 8;
    double turnMin = 0, turnMax = 360;
    double spinMin = 0, spinMax = 0;
    std::string colourStart = "ffffffff", colourEnd = "ffffff00";
};

struct Effect {
    std::string name;
    std::vector<Emitter> emitters;
};

// The sprite recipes effects pick from; a file carries only those it uses.
const std::vector<std::pair<std::string, std::string>> kTextures = {
    { "glow", "texture glow 32 glow\n" },
    { "disc", "texture disc 16 disc\n" },
    { "ring", "texture ring 32 ring\n" },
    { "spark", "texture spark 32 spark\n" },
    { "puff", "texture puff 32 puff\n" },
    { "flame", "texture flame 32 flame\n" },
};

// An emitter's colour as the effect files write it ("rrggbb").
std::string Hex(palette::Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Write(const Effect& effect)
{
    std::string out = "# " + effect.name + " (written by tools/fxgen)\nspray 1\n";
    for (const auto& [name, line] : kTextures) {
        for (const Emitter& e : effect.emitters) {
            if (e.texture == name) {
                out += line;
                break;
            }
        }
    }
    for (const Emitter& e : effect.emitters) {
        out += "emitter " + e.name + "\n";
        out += "  texture " + e.texture + "\n  blend " + e.blend + "\n";
        if (e.rate > 0)
            out += "  rate " + Number(e.rate) + "\n";
        if (e.burst > 0)
            out += "  burst " + std::to_string(e.burst) + "\n";
        if (e.duration > 0)
            out += "  duration " + Number(e.duration) + "\n";
        out += "  max " + std::to_string(e.max) + "\n";
        out += "  life " + Number(e.lifeMin) + " " + Number(e.lifeMax) + "\n";
        out += "  speed " + Number(e.speedMin) + " " + Number(e.speedMax) + "\n";
        out += "  angle " + Number(e.direction) + " " + Number(e.spread) + "\n";
        out += "  gravity " + Number(e.gravityX) + " " + Number(e.gravityY) + "\n";
        out += "  drag " + Number(e.drag) + "\n  area " + Number(e.area) + "\n";
        out += "  size " + Number(e.sizeStart) + " " + Number(e.sizeEnd) + "\n";
        if (e.turnMin != 0 || e.turnMax != 360)
            out += "  turn " + Number(e.turnMin) + " " + Number(e.turnMax) + "\n";
        out += "  spin " + Number(e.spinMin) + " " + Number(e.spinMax) + "\n";
        out += "  colour " + e.colourStart + " " + e.colourEnd + "\n";
        out += "end\n";
    }
    return out;
}

// Rising flames over a glowing base; scale 1 is a building-sized fire.
std::vector<Emitter> Fire(double scale)
{
    Emitter flame{ .name = "flame", .texture = "glow", .blend = "add" };
    flame.rate = 40 * scale;
    flame.max = static_cast<int>(80 * scale) + 10;
    flame.lifeMin = 0.7, flame.lifeMax = 1.1;
    flame.speedMin = 30 * scale, flame.speedMax = 55 * scale;
    flame.direction = -90, flame.spread = 25;
    flame.gravityY = -40 * scale;
    flame.area = 6 * scale;
    flame.sizeStart = 24 * scale, flame.sizeEnd = 8 * scale;
    flame.colourStart = "ffa030a0", flame.colourEnd = "c0200000";
    Emitter ember{ .name = "ember", .texture = "disc", .blend = "add" };
    ember.rate = 6 * scale;
    ember.max = 30;
    ember.lifeMin = 0.8, ember.lifeMax = 1.4;
    ember.speedMin = 20 * scale, ember.speedMax = 50 * scale;
    ember.direction = -90, ember.spread = 50;
    ember.area = 8 * scale;
    ember.sizeStart = 3, ember.sizeEnd = 1;
    ember.colourStart = "ffe080ff", ember.colourEnd = "ff400000";
    return { flame, ember };
}

// Slow grey puffs drifting up and growing; tint and scale vary the source.
Emitter Smoke(const std::string& name, double scale, const std::string& colour)
{
    Emitter smoke{ .name = name, .texture = "puff" };
    smoke.rate = 6 * scale + 2;
    smoke.max = 60;
    smoke.lifeMin = 2.0, smoke.lifeMax = 3.0;
    smoke.speedMin = 10 * scale, smoke.speedMax = 22 * scale;
    smoke.direction = -90, smoke.spread = 25;
    smoke.gravityX = 4;
    smoke.area = 3 * scale;
    smoke.sizeStart = 10 * scale, smoke.sizeEnd = 34 * scale;
    smoke.spinMin = -30, smoke.spinMax = 30;
    smoke.colourStart = colour + "a0", smoke.colourEnd = colour + "00";
    return smoke;
}

// One cell of a burning field: hundreds of these tile a zone, one per cell,
// so each is sparse and dim on its own. A charred, ember-lit bed (alpha
// blended, so overlapping beds settle on its colour instead of adding up to
// white), a wisp of smoke, a few short upright tongues of flame and an
// ember now and then; only where flames happen to meet does it flare.
// The bed's glow is round, so turning it would show nothing: kept upright,
// its quads are drawn as rectangles, the most of a zone's pixels at the
// least cost.
std::vector<Emitter> FireField()
{
    Emitter bed{ .name = "bed", .texture = "glow" };
    bed.rate = 1, bed.max = 4;
    bed.lifeMin = 2.2, bed.lifeMax = 3.2;
    bed.area = 5;
    bed.sizeStart = 30, bed.sizeEnd = 32;
    bed.turnMin = 0, bed.turnMax = 0;
    bed.colourStart = "2e0a04ff", bed.colourEnd = "3a0c04b0";
    Emitter smoke = Smoke("smoke", 0.5, Hex(palette::kSmokeAsh));
    smoke.rate = 0.7, smoke.max = 3;
    smoke.lifeMin = 1.5, smoke.lifeMax = 2.4;
    smoke.area = 6;
    smoke.sizeStart = 8, smoke.sizeEnd = 22;
    smoke.colourStart = "3a302c50";
    Emitter flame{ .name = "flame", .texture = "flame", .blend = "add" };
    flame.rate = 5, flame.max = 7;
    flame.lifeMin = 0.5, flame.lifeMax = 0.8;
    flame.speedMin = 10, flame.speedMax = 20;
    flame.direction = -90, flame.spread = 20;
    flame.gravityY = -20;
    flame.area = 7;
    flame.sizeStart = 18, flame.sizeEnd = 6;
    flame.turnMin = -12, flame.turnMax = 12;
    flame.colourStart = "ff9428b8", flame.colourEnd = "b0100000";
    Emitter ember{ .name = "ember", .texture = "disc", .blend = "add" };
    ember.rate = 1, ember.max = 3;
    ember.lifeMin = 1.0, ember.lifeMax = 1.6;
    ember.speedMin = 10, ember.speedMax = 25;
    ember.direction = -90, ember.spread = 60;
    ember.gravityY = -5;
    ember.area = 7;
    ember.sizeStart = 2, ember.sizeEnd = 1;
    ember.colourStart = "ffc050ff", ember.colourEnd = "ff300000";
    return { bed, smoke, flame, ember };
}

// A one-off ring of particles flying out and fading, with a flash.
std::vector<Emitter> Burst(int count, double reach, const std::string& colour, const std::string& texture)
{
    Emitter flash{ .name = "flash", .texture = "glow", .blend = "add" };
    flash.burst = 1, flash.max = 1;
    flash.lifeMin = 0.3, flash.lifeMax = 0.3;
    flash.sizeStart = reach * 0.8, flash.sizeEnd = reach * 1.6;
    flash.colourStart = "ffffffff", flash.colourEnd = colour + "00";
    Emitter bits{ .name = "bits", .texture = texture, .blend = "add" };
    bits.burst = count, bits.max = count;
    bits.duration = 0.05;
    bits.lifeMin = 0.5, bits.lifeMax = 0.9;
    bits.speedMin = reach * 0.8, bits.speedMax = reach * 1.6;
    bits.drag = 1.5;
    bits.sizeStart = 10, bits.sizeEnd = 3;
    bits.spinMin = -180, bits.spinMax = 180;
    bits.colourStart = colour + "ff", bits.colourEnd = colour + "00";
    return { flash, bits };
}

// A glowing head whose sparks stay behind as the owner moves it.
std::vector<Emitter> Trail(const std::string& colour)
{
    Emitter head{ .name = "head", .texture = "glow", .blend = "add" };
    head.rate = 60, head.max = 40;
    head.lifeMin = 0.12, head.lifeMax = 0.2;
    head.sizeStart = 26, head.sizeEnd = 18;
    head.colourStart = "ffffffff", head.colourEnd = colour + "80";
    Emitter sparks{ .name = "sparks", .texture = "spark", .blend = "add" };
    sparks.rate = 90, sparks.max = 150;
    sparks.lifeMin = 0.4, sparks.lifeMax = 0.8;
    sparks.speedMin = 5, sparks.speedMax = 25;
    sparks.area = 4;
    sparks.sizeStart = 14, sparks.sizeEnd = 2;
    sparks.spinMin = -200, sparks.spinMax = 200;
    sparks.colourStart = colour + "ff", sparks.colourEnd = colour + "00";
    return { head, sparks };
}

// Gentle motes rising from a spot: shimmer, progress, a place being born.
Emitter Motes(const std::string& colour, double rate, double area, double duration)
{
    Emitter motes{ .name = "motes", .texture = "spark", .blend = "add" };
    motes.rate = rate, motes.max = 120;
    motes.duration = duration;
    motes.lifeMin = 0.8, motes.lifeMax = 1.4;
    motes.speedMin = 10, motes.speedMax = 30;
    motes.direction = -90, motes.spread = 40;
    motes.area = area;
    motes.sizeStart = 10, motes.sizeEnd = 2;
    motes.spinMin = -90, motes.spinMax = 90;
    motes.colourStart = colour + "ff", motes.colourEnd = colour + "00";
    return motes;
}

// Ground dust kicked up sideways.
Emitter Dust(double rate)
{
    Emitter dust{ .name = "dust", .texture = "puff" };
    dust.rate = rate, dust.max = 80;
    dust.lifeMin = 1.2, dust.lifeMax = 2.0;
    dust.speedMin = 8, dust.speedMax = 30;
    dust.direction = -90, dust.spread = 160;
    dust.gravityY = 6, dust.drag = 0.6;
    dust.area = 14;
    dust.sizeStart = 8, dust.sizeEnd = 26;
    dust.spinMin = -40, dust.spinMax = 40;
    dust.colourStart = "c8b08a90", dust.colourEnd = "c8b08a00";
    return dust;
}

// A water spout: droplets thrown up that fall back.
Emitter Spout(double rate)
{
    Emitter water{ .name = "water", .texture = "disc" };
    water.rate = rate, water.max = 150;
    water.lifeMin = 0.9, water.lifeMax = 1.3;
    water.speedMin = 70, water.speedMax = 110;
    water.direction = -90, water.spread = 20;
    water.gravityY = 160;
    water.area = 3;
    water.sizeStart = 5, water.sizeEnd = 3;
    water.colourStart = "d0f0ffe0", water.colourEnd = "80c0ff00";
    return water;
}

// A lone fire blocking a road: it must read as fire on the pale road, where
// added light burns out to white. So the bed is charred and opaque, the
// tongues of flame are blended over it in their own orange and red, and
// only the small hot heart is added light, yellow against the dark bed.
// About two cells tall from its point at the foot of the flames.
std::vector<Emitter> RoadFire()
{
    Emitter bed{ .name = "bed", .texture = "glow" };
    bed.rate = 3, bed.max = 6;
    bed.lifeMin = 1.4, bed.lifeMax = 2.0;
    bed.area = 5;
    bed.sizeStart = 28, bed.sizeEnd = 30;
    bed.turnMin = 0, bed.turnMax = 0;
    bed.colourStart = "2a0804f0", bed.colourEnd = "3a0c04a0";
    Emitter flame{ .name = "flame", .texture = "flame" };
    flame.rate = 30, flame.max = 36;
    flame.lifeMin = 0.8, flame.lifeMax = 1.1;
    flame.speedMin = 22, flame.speedMax = 34;
    flame.direction = -90, flame.spread = 12;
    flame.gravityY = -30;
    flame.area = 8;
    flame.sizeStart = 24, flame.sizeEnd = 10;
    flame.turnMin = -10, flame.turnMax = 10;
    flame.colourStart = "ff8a20f8", flame.colourEnd = "d8300000";
    Emitter heart{ .name = "heart", .texture = "glow", .blend = "add" };
    heart.rate = 10, heart.max = 8;
    heart.lifeMin = 0.3, heart.lifeMax = 0.5;
    heart.speedMin = 8, heart.speedMax = 14;
    heart.direction = -90, heart.spread = 20;
    heart.area = 4;
    heart.sizeStart = 14, heart.sizeEnd = 5;
    heart.colourStart = "ffd050c0", heart.colourEnd = "ff600000";
    Emitter smoke = Smoke("smoke", 0.5, Hex(palette::kSmokeSoot));
    smoke.rate = 1.5, smoke.max = 5;
    smoke.lifeMin = 1.2, smoke.lifeMax = 1.8;
    smoke.sizeStart = 6, smoke.sizeEnd = 16;
    smoke.colourStart = Hex(palette::kSmokeSoot) + "70";
    Emitter ember{ .name = "ember", .texture = "disc", .blend = "add" };
    ember.rate = 2, ember.max = 4;
    ember.lifeMin = 0.8, ember.lifeMax = 1.2;
    ember.speedMin = 15, ember.speedMax = 30;
    ember.direction = -90, ember.spread = 50;
    ember.area = 6;
    ember.sizeStart = 2, ember.sizeEnd = 1;
    ember.colourStart = "ffc050ff", ember.colourEnd = "ff300000";
    return { bed, smoke, flame, heart, ember };
}

template <typename... Parts>
std::vector<Emitter> Join(Parts... parts)
{
    std::vector<Emitter> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

std::vector<Emitter> One(Emitter e)
{
    return { e };
}

Emitter Renamed(Emitter e, const std::string& name)
{
    e.name = name;
    return e;
}

std::vector<Effect> AllEffects()
{
    Emitter blacksmithSparks = Renamed(Motes(Hex(palette::kFlameAmber), 8, 4, 0), "sparks");
    blacksmithSparks.speedMin = 30, blacksmithSparks.speedMax = 70, blacksmithSparks.gravityY = 120;
    blacksmithSparks.lifeMin = 0.6;
    Emitter lava = Renamed(Spout(30), "lava");
    lava.blend = "add", lava.texture = "glow", lava.sizeStart = 10, lava.sizeEnd = 4;
    lava.colourStart = "ffa020ff", lava.colourEnd = "c0200000";
    Emitter firework = Burst(60, 70, Hex(palette::kSparkBlue), "spark")[1];
    Emitter blockerDust = Dust(60);
    blockerDust.duration = 0.4;
    Emitter fishSplash = Spout(80);
    fishSplash.duration = 0.3;
    firework.gravityY = 40;
    return {
        { "CometTask", Trail(Hex(palette::kSparkGold)) },
        { "CometBonus", Trail(Hex(palette::kSparkGreen)) },
        { "CometTeleport", Trail(Hex(palette::kMagicViolet)) },
        { "ExplosionBonus", Burst(40, 80, Hex(palette::kSparkGreen), "spark") },
        { "ExplosionTask", Burst(40, 80, Hex(palette::kSparkGold), "spark") },
        { "CometTeleportBoom", Burst(50, 90, Hex(palette::kMagicViolet), "ring") },
        { "Teleport", Join(Burst(30, 50, Hex(palette::kMagicViolet), "spark"), One(Renamed(Motes(Hex(palette::kMagicLilac), 60, 10, 0.4), "motes"))) },
        { "SaluteVictoryBlue", { Burst(60, 70, Hex(palette::kSparkBlue), "spark")[0], firework } },
        { "FireZone", FireField() },
        { "FireZoneBig", Fire(1.6) },
        { "FireRoad", RoadFire() },
        { "FireBuilding", Join(Fire(1.2), One(Smoke("smoke", 1.0, Hex(palette::kSmokeHeavy)))) },
        { "FireWreckBig", Join(Fire(1.1), One(Smoke("smoke", 1.2, Hex(palette::kSmokeSoot)))) },
        { "FireWreckMedium", Join(Fire(0.7), One(Smoke("smoke", 0.8, Hex(palette::kSmokeSoot)))) },
        { "FireFlower", Fire(0.4) },
        { "TreeSmoke", One(Smoke("smoke", 0.8, Hex(palette::kSmokeGrey))) },
        { "BrandSmoke", One(Smoke("smoke", 1.0, Hex(palette::kSmokeDark))) },
        { "BrandSmokeSmall", One(Smoke("smoke", 0.5, Hex(palette::kSmokeMid))) },
        { "BrockenSmoke", One(Smoke("smoke", 1.3, Hex(palette::kSmokeBrown))) },
        { "Brewery", One(Smoke("steam", 0.7, Hex(palette::kSteam))) },
        { "Blacksmith", { Smoke("smoke", 0.6, Hex(palette::kSmokeDark)), blacksmithSparks } },
        { "Volcano", { Smoke("smoke", 2.0, Hex(palette::kSmokeVolcano)), lava } },
        { "GeyserCave", { Spout(40), Smoke("steam", 0.9, Hex(palette::kSteamCold)) } },
        { "DustStonepit", One(Dust(10)) },
        { "BuildProgress", One(Motes(Hex(palette::kSparkCream), 12, 16, 0)) },
        { "BuildingEnd", Join(Burst(50, 70, Hex(palette::kSparkCream), "spark"), One(Motes(Hex(palette::kSparkCream), 80, 24, 0.3))) },
        { "BrockenFlash", Burst(30, 60, Hex(palette::kWhite), "disc") },
        { "BlockerOut", Join(Burst(25, 50, Hex(palette::kDust), "puff"), One(blockerDust)) },
        { "StatueBorn", Join(Burst(40, 60, Hex(palette::kWhite), "spark"), One(Motes(Hex(palette::kSparkStraw), 60, 20, 0.5))) },
        { "ResourceBorn", Burst(20, 40, Hex(palette::kSparkMint), "spark") },
        { "AnimalBorn", Burst(24, 45, Hex(palette::kSparkPale), "spark") },
        { "FireFish", Join(One(fishSplash), Burst(20, 50, Hex(palette::kFlameRed), "glow")) },
        { "ExplosionStat", Burst(60, 100, Hex(palette::kFlameOrange), "spark") },
    };
}

} // namespace

int main(int argc, char** argv)
{
    GeneratorArgs args;
    if (!args.Parse(argc, argv, false))
        return 2;
    const std::vector<Effect> effects = AllEffects();
    std::vector<std::string> names;
    for (const Effect& effect : effects)
        names.push_back(effect.name);
    if (const auto answered = args.ListOrRefuse(names))
        return *answered;
    const std::filesystem::path folder = args.folder;
    std::filesystem::create_directories(folder);
    for (const Effect& effect : effects) {
        if (!args.Wants(effect.name))
            continue;
        std::ofstream out(folder / (effect.name + ".spray"), std::ios::binary | std::ios::trunc);
        out << Write(effect);
        if (!out) {
            std::fprintf(stderr, "k3_fxgen: cannot write %s\n", effect.name.c_str());
            return 1;
        }
    }
    return 0;
}
