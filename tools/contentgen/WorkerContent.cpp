// The workers' pictures and the sounds of their work. Every picture is a
// cel sheet of the little worker of WorkerFigure: one row per facing
// (down, down-right, right ... down-left) unless the way the game draws a
// state picks fewer rows, and the row's cels in order of the loop. Work
// loops put the tool's blow on the cel the game plays its sound at.

#include "tools/contentgen/WorkerContent.h"

#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/SoundSynth.h"
#include "tools/contentgen/WorkerFigure.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using contentgen::Ping;
using contentgen::Sound;

constexpr double kTau = 2.0 * std::numbers::pi;

// The figure is posed in body units and painted this many pixels a unit,
// so a worker stands about two cells tall on the board's 16-pixel cells and
// what it carries reads at a glance.
constexpr double kFigureScale = 1.375;

// A ground point given in pixels of the cel, in the body units the
// painters place shapes in.
constexpr Point Body(double x, double y) { return { x / kFigureScale, y / kFigureScale }; }

// A figure sheet: cel size in pixels, the ground point the figure stands on
// (in body units), cels a row and the facing each row shows. The game draws
// a cel centred two pixels above its cell's top-left corner plus 8, so the
// ground point keeps its distance below the cel's middle at every size:
// 11 pixels for walkers and workers, 10 in a boat, 12 on a rope.
struct SheetPlan {
    int celW, celH;
    Point ground;
    int cels;
    std::vector<int> rowFacings;
};

const std::vector<int> kEightFacings = { 0, 1, 2, 3, 4, 5, 6, 7 };
// Right, either way up or down, left: the rows of a carried worker.
const std::vector<int> kThreeRows = { 2, 0, 6 };
const std::vector<int> kLadderRows = { 2, 4, 6 };
// Right, up, down, left.
const std::vector<int> kActionRows = { 2, 4, 0, 6 };

const SheetPlan kWalk = { 48, 64, Body(24, 43), 8, kEightFacings };
const SheetPlan kWork = { 64, 72, Body(32, 47), 8, kEightFacings };

using PosePainter = std::function<void(CelSheet&, int facing, int cel)>;

bool PaintSheet(const std::string& path, const SheetPlan& plan, const PosePainter& paint)
{
    CelSheet sheet(plan.celW, plan.celH, plan.cels, static_cast<int>(plan.rowFacings.size()));
    sheet.SetScale(kFigureScale);
    for (size_t row = 0; row < plan.rowFacings.size(); row++)
        for (int cel = 0; cel < plan.cels; cel++) {
            sheet.Cel(cel, static_cast<int>(row));
            paint(sheet, plan.rowFacings[row], cel);
        }
    return sheet.Save(path);
}

const std::pair<const char*, Load> kLoads[] = {
    { "", Load::None }, { "_bag", Load::Bag }, { "_water", Load::Water }, { "_wood", Load::Wood } };

using LoadPainter = std::function<void(CelSheet&, int facing, int cel, Load load)>;

// One sheet per load a worker carries, named after it: "pers_run.png",
// "pers_run_bag.png" and so on.
bool PaintLoadSheets(const std::string& images, const std::string& name, const SheetPlan& plan,
                     const LoadPainter& paint)
{
    bool done = true;
    for (const auto& [suffix, load] : kLoads)
        done &= PaintSheet(images + name + suffix + ".png", plan,
                           [&paint, load = load](CelSheet& sheet, int facing, int cel) {
                               paint(sheet, facing, cel, load);
                           });
    return done;
}

double Phase(int cel, int cels) { return kTau * cel / cels; }

// A few round drops or crumbs spread around a point, always the same.
void Spray(CelSheet& sheet, Point at, Rgb colour, double spread, int count, double size)
{
    for (int i = 0; i < count; i++) {
        const double angle = kTau * i / count + 0.4;
        const double reach = spread * (0.5 + 0.5 * ((i * 37) % 10) / 10.0);
        sheet.Fill(Disc(at.x + std::cos(angle) * reach, at.y + std::sin(angle) * reach * 0.7, size), colour);
    }
}

Pose Walking(int facing, int cel, Load load)
{
    Pose pose;
    pose.facing = facing;
    pose.stride = std::sin(Phase(cel, 8));
    pose.lift = 0.8 * std::abs(std::cos(Phase(cel, 8)));
    pose.rightArm = 175 + 28 * pose.stride;
    pose.leftArm = 175 - 28 * pose.stride;
    pose.load = load;
    if (load == Load::Bag)
        pose.leftArm = 15; // steadies the sack on the shoulder
    if (load == Load::Wood)
        pose.rightArm = 25;
    if (load == Load::Water)
        pose.rightArm = 172 + 6 * pose.stride;
    return pose;
}

bool WalkSheets(const std::string& images)
{
    return PaintLoadSheets(images, "pers_run", kWalk, [](CelSheet& sheet, int facing, int cel, Load load) {
        PaintFigure(sheet, Walking(facing, cel, load), kWalk.ground.x, kWalk.ground.y);
    });
}

// A swing that reaches its blow at `blow` cels of each `cycle`: the arm
// angle of each cel of the cycle, from raised to struck.
double SwingAngle(int cel, int cycle, const std::vector<double>& angles)
{
    return angles[static_cast<size_t>(cel % cycle)];
}

// The point a tool of that length strikes at, in front of a worker.
Point Ahead(int facing, Point ground, double forward)
{
    return Project(facing, ground, forward, 0, 0);
}

bool ChopAndHack(const std::string& images)
{
    bool done = true;
    SheetPlan plan = kWork;
    plan.cels = 10;
    // Two blows a loop: the axe falls on cels 2-3 and 7-8, the pick on 3 and 8.
    done &= PaintSheet(images + "pers_chop.png", plan, [&](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        pose.twoHanded = true;
        pose.tool = Tool::Axe;
        pose.lean = 1.0;
        pose.rightArm = SwingAngle(cel, 5, { 20, 60, 115, 125, 70 });
        pose.toolAngle = pose.rightArm - 25;
        PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
        if (cel % 5 == 2 || cel % 5 == 3)
            Spray(sheet, Ahead(facing, plan.ground, 11), palette::kWorkerWoodLight, 3.0, 4, 0.9);
    });
    done &= PaintSheet(images + "pers_hack.png", plan, [&](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        pose.twoHanded = true;
        pose.tool = Tool::Pick;
        pose.lean = 1.0;
        pose.rightArm = SwingAngle(cel, 5, { 60, 15, 70, 130, 110 });
        pose.toolAngle = pose.rightArm - 20;
        PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
        if (cel % 5 == 3)
            Spray(sheet, Ahead(facing, plan.ground, 11), palette::kWorkerGold, 3.5, 5, 0.8);
    });
    return done;
}

bool HammerAndTamper(const std::string& images)
{
    bool done = true;
    // One blow a loop, on cel 4.
    done &= PaintSheet(images + "pers_repair.png", kWork, [](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        pose.tool = Tool::Hammer;
        pose.lean = 1.5;
        pose.crouch = 1.0;
        pose.rightArm = SwingAngle(cel, 8, { 100, 80, 55, 40, 130, 120, 110, 105 });
        pose.leftArm = 120;
        pose.toolAngle = pose.rightArm - 35;
        PaintFigure(sheet, pose, kWork.ground.x, kWork.ground.y);
        if (cel == 4)
            Spray(sheet, Ahead(facing, kWork.ground, 8), palette::kWorkerGold, 2.5, 3, 0.7);
    });
    // A rammer that lands on cel 4 and raises dust until cel 6.
    done &= PaintSheet(images + "pers_build.png", kWork, [](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        pose.twoHanded = true;
        pose.tool = Tool::Spade;
        pose.lean = 1.0;
        pose.rightArm = SwingAngle(cel, 8, { 120, 110, 100, 95, 150, 150, 145, 130 });
        pose.lift = (cel >= 1 && cel <= 3) ? 0.8 : 0.0;
        pose.toolAngle = 175;
        PaintFigure(sheet, pose, kWork.ground.x, kWork.ground.y);
        if (cel >= 4 && cel <= 6)
            Spray(sheet, Ahead(facing, kWork.ground, 5), { 190, 170, 130 }, 2.0 + cel - 4, 5, 0.9);
    });
    return done;
}

bool DigAndGather(const std::string& images)
{
    bool done = true;
    // The spade bites on cel 5 and throws its earth on 6 and 7.
    done &= PaintSheet(images + "pers_dig.png", kWork, [](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        pose.twoHanded = true;
        pose.tool = Tool::Spade;
        pose.lean = 1.5;
        pose.rightArm = SwingAngle(cel, 8, { 110, 115, 120, 130, 140, 155, 100, 95 });
        pose.crouch = cel == 5 ? 1.5 : 0.0;
        pose.toolAngle = cel >= 6 ? 140 : 165;
        PaintFigure(sheet, pose, kWork.ground.x, kWork.ground.y);
        if (cel >= 6)
            Spray(sheet, Project(facing, kWork.ground, 3 + 3 * (cel - 5), 3, 8 + 3 * (cel - 5)), palette::kWorkerWood, 2.5, 4, 1.0);
    });
    SheetPlan plan = kWork;
    plan.cels = 6;
    // Bent over a basket: the hand picks from the ground on cels 1 and 4.
    done &= PaintSheet(images + "pers_gather.png", plan, [&](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        pose.tool = Tool::Basket;
        pose.lean = 3.0;
        pose.crouch = 2.5;
        pose.rightArm = SwingAngle(cel, 3, { 120, 165, 60 });
        pose.leftArm = 150;
        PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
        if (cel % 3 == 2) {
            const Point berry = Project(facing, plan.ground, 5, 3.5, 15);
            sheet.Fill(Disc(berry.x, berry.y, 1.2), palette::kCap);
        }
    });
    return done;
}

// The pail swings back through cels 0-9 and is thrown out on 10-11, the
// splash on 11.
void PaintThrow(CelSheet& sheet, int facing, int cel, Tool bucket, Rgb liquid, const SheetPlan& plan)
{
    Pose pose;
    pose.facing = facing;
    pose.twoHanded = true;
    pose.tool = bucket;
    pose.rightArm = cel < 10 ? 175 + 4 * cel : (cel == 10 ? 130 : 95);
    pose.lean = cel >= 10 ? 1.5 : 0.0;
    PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
    if (cel == 11) {
        Spray(sheet, Project(facing, plan.ground, 10, 0, 10), liquid, 4.0, 7, 1.1);
        const Point far = Project(facing, plan.ground, 14, 0, 6);
        sheet.Fill(Disc(far.x, far.y, 1.6), liquid);
    }
}

bool Pails(const std::string& images)
{
    bool done = true;
    SheetPlan plan = kWork;
    plan.cels = 12;
    done &= PaintSheet(images + "pers_water.png", plan, [&](CelSheet& sheet, int facing, int cel) {
        PaintThrow(sheet, facing, cel, Tool::Bucket, palette::kWorkerWater, plan);
    });
    plan.rowFacings = kThreeRows;
    done &= PaintSheet(images + "pers_blackwater.png", plan, [&](CelSheet& sheet, int facing, int cel) {
        PaintThrow(sheet, facing, cel, Tool::BlackBucket, palette::kBlackWater, plan);
    });
    return done;
}

bool ActionAndHappy(const std::string& images)
{
    bool done = true;
    SheetPlan plan = kWork;
    plan.rowFacings = kActionRows;
    // Holding something out with both hands: a gift, a key.
    done &= PaintSheet(images + "pers_action.png", plan, [&](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        pose.twoHanded = true;
        pose.tool = Tool::Gift;
        pose.lean = 1.0 + 0.5 * std::sin(Phase(cel, 8));
        pose.rightArm = 100 + 14 * std::sin(Phase(cel, 8));
        PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
    });
    plan.rowFacings = { 0 };
    // Jumping for joy, facing the player.
    done &= PaintSheet(images + "pers_happy.png", plan, [&](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        const double jump = std::max(0.0, std::sin(Phase(cel, 8)));
        pose.lift = 4.0 * jump;
        pose.rightArm = 30 - 20 * jump;
        pose.leftArm = 30 - 20 * jump;
        PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
    });
    return done;
}

bool ThrowRope(const std::string& images)
{
    SheetPlan plan = kWork;
    plan.cels = 10;
    // The coil circles over the head on cels 0-7 and flies out on 8.
    return PaintSheet(images + "pers_throw_rope.png", plan, [&](CelSheet& sheet, int facing, int cel) {
        Pose pose;
        pose.facing = facing;
        pose.tool = cel < 8 ? Tool::Rope : Tool::None;
        pose.rightArm = cel < 8 ? 20 + 15 * std::sin(Phase(cel, 8)) : (cel == 8 ? 75 : 110);
        pose.leftArm = 160;
        PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
        if (cel >= 8) {
            const Point hand = Project(facing, plan.ground, 5, 3.5, 17);
            const Point end = Project(facing, plan.ground, cel == 8 ? 16 : 11, 0, cel == 8 ? 16 : 10);
            sheet.Fill(Segment(hand.x, hand.y, end.x, end.y, 0.6), palette::kWorkerWoodLight);
        }
    });
}

// The cargo of a boat or basket, standing at a point.
void PaintCargo(CelSheet& sheet, Point at, Load load)
{
    if (load == Load::Bag) {
        sheet.Fill(Ellipse(at.x, at.y - 3, 3.2, 3.4), palette::kSack);
        sheet.Fill(Disc(at.x, at.y - 6.2, 1.0), palette::kWorkerWood);
    } else if (load == Load::Water) {
        sheet.Fill(Box(at.x - 2.5, at.y - 5, at.x + 2.5, at.y), palette::kWorkerWoodLight);
        sheet.Fill(Ellipse(at.x, at.y - 5, 2.4, 0.9), palette::kWorkerWater);
    } else if (load == Load::Wood) {
        sheet.Fill(Segment(at.x - 4, at.y - 2, at.x + 4, at.y - 3, 1.4), palette::kWorkerWood);
        sheet.Fill(Segment(at.x - 3, at.y - 4.5, at.x + 4, at.y - 5, 1.4), palette::kWorkerWood);
        sheet.Fill(Disc(at.x + 4, at.y - 3, 1.1), palette::kWorkerWoodLight);
    }
}

// A rowing boat along the facing, the worker seated in it paddling on
// alternate sides, the cargo at the stern.
bool Boats(const std::string& images)
{
    const SheetPlan plan = { 56, 56, Body(28, 38), 4, kEightFacings };
    return PaintLoadSheets(images, "pers_on_boat", plan, [&](CelSheet& sheet, int facing, int cel, Load load) {
        const Point c = plan.ground;
        for (int up = 0; up < 3; up++)
            sheet.Fill(GroundEllipse(facing, c, 13, 5.5, up), palette::kWorkerWood);
        sheet.Fill(GroundEllipse(facing, c, 11.5, 4.2, 3), { 120, 76, 40 });
        const double side = cel < 2 ? 1.0 : -1.0;
        const double sweep = (cel % 2 == 0) ? 4.0 : -4.0;
        const Point grip = Project(facing, c, 1, 0.5 * side, 12);
        const Point blade = Project(facing, c, sweep, 8 * side, 0);
        if (load != Load::None && load != Load::Water)
            PaintCargo(sheet, Project(facing, c, -8, 0, 3), load);
        Pose pose;
        pose.facing = facing;
        pose.legs = false;
        pose.lift = -3;
        pose.rightArm = 110;
        pose.leftArm = 110;
        PaintFigure(sheet, pose, c.x, c.y);
        if (load == Load::Water)
            PaintCargo(sheet, Project(facing, c, -8, 0, 3), load);
        sheet.Fill(Segment(grip.x, grip.y, blade.x, blade.y, 0.7), palette::kWorkerWoodLight);
        sheet.Fill(Ellipse(blade.x, blade.y, 1.8, 1.2), palette::kWorkerWoodLight);
    });
}

// Hanging from a runner by both hands, legs swinging.
bool Ropes(const std::string& images)
{
    const SheetPlan plan = { 48, 60, Body(24, 42), 4, kEightFacings };
    return PaintLoadSheets(images, "pers_run_rope", plan, [&](CelSheet& sheet, int facing, int cel, Load load) {
        Pose pose;
        pose.facing = facing;
        pose.lift = 4;
        pose.rightArm = 5;
        pose.leftArm = 5;
        pose.stride = 0.6 * std::sin(Phase(cel, 4));
        pose.load = load;
        PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
        const Point grip = Project(facing, plan.ground, 0, 0, 25.5);
        sheet.Fill(Box(grip.x - 5, grip.y - 0.8, grip.x + 5, grip.y + 0.8), palette::kWorkerIron);
        sheet.Fill(Disc(grip.x, grip.y - 2.2, 2.0), palette::kInkTimber);
    });
}

// Climbing: seen from behind on the way up or down, from the side on a
// leaning ladder; hands and feet take the rungs in turn.
bool Ladders(const std::string& images)
{
    const SheetPlan plan = { 48, 64, Body(24, 43), 8, kLadderRows };
    return PaintLoadSheets(images, "pers_on_ladder", plan, [&](CelSheet& sheet, int facing, int cel, Load load) {
        const double step = std::sin(Phase(cel, 8));
        Pose pose;
        pose.facing = facing;
        pose.lift = 1.0 + step;
        pose.stride = 0.5 * step;
        pose.rightArm = facing == 4 ? 20 + 20 * step : 50 + 20 * step;
        pose.leftArm = facing == 4 ? 20 - 20 * step : 50 - 20 * step;
        pose.load = load == Load::Water ? Load::Bag : load;
        PaintFigure(sheet, pose, plan.ground.x, plan.ground.y);
        if (load == Load::Water) // the pail rides on the back
            PaintCargo(sheet, Project(facing, plan.ground, -3, 0, 12 + pose.lift), load);
    });
}

// A striped balloon over a basket. Cel 0 is the balloon waiting with no one
// in it; cels 1-3 carry the worker, swaying, with what the picture's name
// says it carries.
bool Balloons(const std::string& images)
{
    bool done = true;
    for (const auto& [suffix, load] : kLoads) {
        CelSheet sheet(48, 64, 4, 1);
        for (int cel = 0; cel < 4; cel++) {
            sheet.Cel(cel, 0);
            const double sway = cel == 0 ? 0.0 : cel - 2.0;
            const Point top = { 24 + sway, 17 };
            sheet.Fill({ top.x - 17, 0, top.x + 17, 34, [top](double x, double y) {
                            const double u = (x - top.x) / 17.0;
                            const double v = (y - top.y) / 16.0;
                            return u * u + v * v <= 1.0 && std::fmod(std::asin(std::clamp(u, -1.0, 1.0)) + 4.0, 0.6) < 0.3;
                        } },
                       palette::kCap);
            sheet.Fill({ top.x - 17, 0, top.x + 17, 34, [top](double x, double y) {
                            const double u = (x - top.x) / 17.0;
                            const double v = (y - top.y) / 16.0;
                            return u * u + v * v <= 1.0 && std::fmod(std::asin(std::clamp(u, -1.0, 1.0)) + 4.0, 0.6) >= 0.3;
                        } },
                       palette::kWorkerGold);
            sheet.Fill(Box(top.x - 4, 32, top.x + 4, 36), palette::kCap);
            for (double side : { -1.0, 1.0 })
                sheet.Fill(Segment(top.x + 4 * side, 36, 24 + 7 * side, 50, 0.45), palette::kInkTimber);
            if (cel > 0) {
                Pose pose;
                pose.legs = false;
                pose.rightArm = cel == 2 ? 20 : 150;
                pose.leftArm = 150;
                PaintFigure(sheet, pose, 24 + sway * 0.5, 62);
                PaintCargo(sheet, { 30, 51 }, load);
            }
            sheet.Fill(Box(17, 50, 31, 60), palette::kWorkerWood);
            for (double y : { 53.0, 56.5 })
                sheet.Fill(Box(17, y, 31, y + 0.8), { 110, 70, 36 });
        }
        done &= sheet.Save(images + "pers_on_balloon" + suffix + ".png");
    }
    return done;
}

struct SoundFile {
    const char* file;
    double seconds;
    std::function<double(double, double)> sample;
};

const std::vector<SoundFile>& WorkSounds()
{
    static const std::vector<SoundFile> sounds = {
        { "build_repair.wav", 0.18, [](double t, double n) { return 0.6 * Ping(t, 190, 30) + 0.5 * n * std::exp(-60 * t); } },
        { "build_bridge.wav", 0.2, [](double t, double n) { return 0.45 * Ping(t, 320, 25) + 0.3 * Ping(t, 470, 35) + 0.3 * n * std::exp(-70 * t); } },
        { "build_road_wood.wav", 0.2, [](double t, double n) { return 0.5 * Ping(t, 240, 28) + 0.3 * n * std::exp(-50 * t); } },
        { "build_road_stone.wav", 0.25, [](double t, double n) { return 0.9 * n * std::exp(-18 * t) * (0.6 + 0.4 * std::sin(kTau * 40 * t)); } },
        { "gather_berry.wav", 0.12, [](double t, double) { return 0.5 * Ping(t, 880 - 1500 * t, 35); } },
        { "gather.wav", 0.16, [](double t, double n) { return 0.8 * n * std::exp(-22 * t) * std::sin(kTau * 9 * t + 1); } },
        { "water_splash.wav", 0.45, [](double t, double n) { return 1.2 * n * std::exp(-8 * t) * (1 - std::exp(-200 * t)); } },
        { "black_water_splash.wav", 0.45, [](double t, double n) { return 0.9 * n * std::exp(-7 * t) + 0.3 * Ping(t, 110, 9); } },
        { "rope.wav", 0.35, [](double t, double n) { return 1.0 * n * std::sin(std::numbers::pi * t / 0.35) * (0.5 + 0.5 * std::sin(kTau * 18 * t)); } },
        { "axe.wav", 0.14, [](double t, double n) { return 0.5 * Ping(t, 210, 30) + 0.7 * n * std::exp(-80 * t); } },
        { "hack_stones.wav", 0.22, [](double t, double) { return 0.35 * Ping(t, 2200, 22) + 0.25 * Ping(t, 3150, 30); } },
        { "hack_ice.wav", 0.28, [](double t, double) { return 0.3 * Ping(t, 2900, 14) + 0.25 * Ping(t, 4100, 18); } },
        { "hack_wood.wav", 0.14, [](double t, double n) { return 0.55 * Ping(t, 160, 26) + 0.5 * n * std::exp(-70 * t); } },
        { "dig_bog.wav", 0.28, [](double t, double n) { return 0.8 * n * std::exp(-10 * t) * (0.5 + 0.5 * std::sin(kTau * 14 * t)); } },
        { "dig_crack.wav", 0.22, [](double t, double n) { return 0.9 * n * std::exp(-14 * t) * (std::sin(kTau * 55 * t) > 0 ? 1.0 : 0.4); } },
        { "worker_out.wav", 0.22, [](double t, double) { return 0.3 * std::sin(kTau * (t < 0.1 ? 660 : 880) * t) * std::exp(-6 * t); } },
        { "worker_in.wav", 0.22, [](double t, double) { return 0.3 * std::sin(kTau * (t < 0.1 ? 880 : 660) * t) * std::exp(-6 * t); } },
        { "take_res.wav", 0.12, [](double t, double) { return 0.45 * Ping(t, 1050 + 2000 * t, 30); } },
        { "tree_fall.wav", 0.8, [](double t, double n) {
              const double creak = t < 0.5 ? 0.25 * std::sin(kTau * (90 + 40 * t) * t) * (0.5 + 0.5 * std::sin(kTau * 23 * t)) : 0.0;
              const double thump = t >= 0.5 ? 0.8 * n * std::exp(-12 * (t - 0.5)) + 0.5 * Ping(t - 0.5, 70, 10) : 0.0;
              return creak + thump;
          } },
        { "give.wav", 0.3, [](double t, double) { return 0.25 * Ping(t, 784, 10) + 0.2 * Ping(t, 1175, 12); } },
        { "teleport_key.wav", 0.5, [](double t, double) {
              const double note = t < 0.12 ? 988 : t < 0.24 ? 1319 : 1760;
              return 0.25 * std::sin(kTau * note * t) * std::exp(-3 * t);
          } },
    };
    return sounds;
}

} // namespace

bool writeWorkerContent(const std::string& root)
{
    const std::string images = root + "images/";
    bool done = WalkSheets(images);
    done &= ChopAndHack(images);
    done &= HammerAndTamper(images);
    done &= DigAndGather(images);
    done &= Pails(images);
    done &= ActionAndHappy(images);
    done &= ThrowRope(images);
    done &= Boats(images);
    done &= Ropes(images);
    done &= Ladders(images);
    done &= Balloons(images);
    for (const SoundFile& sound : WorkSounds())
        done &= writeWav(root + "sounds/" + sound.file, Sound(sound.seconds, sound.sample));
    return done;
}
