/*
 * Sets up a board on which passages can be tried, and records what they ask of the world, the
 * units and the graphics. PassageTest loads the pictures in its constructor; its SetUp() then
 * installs the recording world, the level manager's maker, the item templates and the tunables. A
 * test places its items, calls BuildWall() if it needs the wall, begins the level and steps it.
 * The key is a single flag in PassageWorld, which the level manager reads through a pointer, so
 * both give the same answer.
 */
#pragma once

// Workers crossing ladders, ropes and teleports and freeing guarded cells on
// a real board: the units test board (castle at column 4, row 4, its door at
// row 6) with a wall of impassable ground across row 12, the passage items'
// templates, a climbing picture of six cels and the transports' tunables.

#include "game/items/Guard.h"
#include "game/items/IdolGuard.h"
#include "game/items/Ladder.h"
#include "game/items/Rope.h"
#include "game/items/Teleport.h"
#include "game/items/transport/ICarriedUnit.h"
#include "game/items/transport/TransportGlobals.h"
#include "tests/support/UnitsRig.h"
#include "ui/graphics/Graphics.h"

#include <cstdio>
#include <sstream>

namespace k3test {

// Cells are given as column;row offsets from the item. A ladder on the wall at row 12 with
// start_cell "0;-1" and top_cell "0;1" therefore joins rows 11 and 13, one on either side. Some
// templates are odd on purpose: ladder_flat has both ends on one cell, ladder_off points 40 rows
// up, and idol_nocell has no start cell. The teleport has none either, as each entry must give its
// own.
inline const char* kPassageTemplates = R"(
<template name="ladder" type="ladder" image="IMG_PASSAGE" frame="0" image2="IMG_PASSAGE" frame2="1" remove_method="visible" text="LADDER">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;-1" top_cell="0;1" time_for_action_ms="300"/></template>
<template name="ladder_left" type="ladder" subtype="left" image="IMG_PASSAGE">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;-1" top_cell="0;1"/></template>
<template name="ladder_right" type="ladder" subtype="right" image="IMG_PASSAGE">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;-1" top_cell="0;1"/></template>
<template name="ladder_flat" type="ladder" image="IMG_PASSAGE">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;-1" top_cell="0;-1"/></template>
<template name="ladder_off" type="ladder" image="IMG_PASSAGE">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;-1" top_cell="0;-40"/></template>
<template name="rope" type="rope" image="IMG_PASSAGE" frame="1" text="ROPE">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;-1" top_cell="0;1" over_item="true" time_for_action_ms="300"/></template>
<template name="teleport" type="teleport" image="IMG_PASSAGE" frame="2" bar_pnt="8;-8" text="TELEPORT">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues time_for_action_ms="300"/></template>
<template name="idol" type="guard" subtype="idol" image="IMG_PASSAGE" text="IDOL">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;1" time_for_action_ms="300"/></template>
<template name="idol_nocell" type="guard" subtype="idol" image="IMG_PASSAGE">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="cart" type="guard" subtype="cart" image="IMG_PASSAGE">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;1" time_for_action_ms="300"/></template>
<template name="breakable" type="guard" subtype="breakable" image="IMG_PASSAGE" image2="IMG_PASSAGE" frame2="3">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues start_cell="0;1" time_for_action_ms="300"/></template>
<template name="barbarian" type="guard" subtype="barbarian" image="IMG_STRIP" tag="barb">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues time_for_action_ms="300" image2="IMG_STRIP_EXTRA" show_tip="true"/></template>
<template name="monk" type="guard" subtype="monk" image="IMG_STRIP">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues time_for_action_ms="300"/></template>
<template name="pile" type="resource" subtype="food">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues gives_food="1"/></template>
)";

// The items' world on the board, noting the effects, sounds and comets
// the passages ask for, and holding the level's key.
class PassageWorld : public LevelBoardWorld {
public:
    bool HasKey(LevelBoard*) override { return key; }
    // Coordinates are cut to whole pixels to make the notes easy to compare, for example "Teleport
    // at 328,136". No particle is made, so callers get null.
    ItemParticle* CreateBoardParticle(LevelBoard*, const std::string& name, float x, float y) override
    {
        particles.push_back(name + " at " + std::to_string(static_cast<int>(x)) + ","
                            + std::to_string(static_cast<int>(y)));
        return nullptr;
    }
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
    void LaunchTeleportComet(LevelBoard*, float fromX, float fromY, float toX, float toY) override
    {
        // Default stream formatting writes a whole float without a decimal point, so 328.0f reads
        // as "328".
        std::ostringstream line;
        line << fromX << "," << fromY << " -> " << toX << "," << toY;
        comets.push_back(line.str());
    }
    // Counts the call and still passes it on, so the board's fog is cleared as usual.
    void ClearFog(LevelBoard* board) override
    {
        fogClears++;
        LevelBoardWorld::ClearFog(board);
    }
    bool key = false;
    std::vector<std::string> particles;
    std::vector<std::string> sounds;
    std::vector<std::string> comets;
    int fogClears = 0;
};

// A unit as a transport sees it, noting what is done to it.
class NotedUnit : public ICarriedUnit {
public:
    NCell GetUnitCell() const override { return cell; }
    int32_t GetPixelX() const override { return x; }
    int32_t GetPixelY() const override { return y; }
    // Moves the drawing point only; the cell stays as it was. StandOnCell() sets both.
    void SetPixelPosition(int32_t newX, int32_t newY) override
    {
        x = newX;
        y = newY;
    }
    void SetFacing(int32_t direction) override { facing = direction; }
    int32_t GetUnitState() const override { return 3; }
    bool IsHomeward() const override { return false; }
    bool IsSlowed() const override { return false; }
    float GetWalkSpeed() override { return 0.32f; }
    void SetTransportAnim(int32_t state) override { transportAnim = state; }
    void SetDrawn(bool flag) override { drawn = flag; }
    void SetInTransfer(bool flag) override { inTransfer = flag; }
    void SetOverItem(bool flag) override { overItem = flag; }
    // Not recorded: a test that cares about drawing order has to use another unit.
    void SetOnTop(bool) override {}
    // Both ways of putting the unit on a cell end the same here: row 3, column 1 gives the point
    // (16, 48).
    void PlaceAtCell(int32_t row, int32_t column) override { StandOnCell(row, column); }
    void StandOnCell(int32_t row, int32_t column) override
    {
        cell = {row, column};
        x = column * 16;
        y = row * 16;
    }
    // Only the cel number is kept and the graphics pointer is not touched.
    void DrawAtFrame(Vela::Graphics*, int32_t cel) override { cels.push_back(cel); }

    NCell cell;
    // -1 marks a facing or transport animation that has not been set yet.
    int32_t x = 0, y = 0, facing = -1, transportAnim = -1;
    // inTransfer starts as true, so reading false later shows that the transport really ended the
    // transfer.
    bool drawn = true, inTransfer = true, overItem = false;
    std::vector<int32_t> cels;
};

// Keeps the cel each picture draw asks for.
struct CelLog : Vela::Graphics {
    // Replaces the drawing altogether, leaving the cel numbers in the order they were asked for.
    void DrawImageCell(Vela::VelaImage*, int, int, int cel) override { cels.push_back(cel); }
    std::vector<int> cels;
};

// The level manager, holding the key the world holds.
class KeyedClock : public FakeLevelClock {
public:
    // Takes the address of the flag instead of its value, so a key found in the middle of a test
    // counts at once. The flag has to outlive the clock.
    explicit KeyedClock(const bool* key) : key(key) {}
    bool HasKey() override { return *key; }
    const bool* key;
};

// The world and the tunables are members whose addresses are handed to global setters, so they
// must stay alive from SetUp() to TearDown().
class PassageTest : public UnitsBoardTest {
protected:
    static constexpr int kWallRow = 12;

    // The pictures the passages read (loaded once: a fresh board keeps them).
    PassageTest()
    {
        // The sizes fit the grids in the manifest: 16 x 64 in 4 rows gives cels of 16 x 16, and
        // 192 x 32 in 6 columns gives cels of 32 x 32. One file may serve several ids with another
        // grid or frame delay, as climb.png and strip.png do.
        content.writeNumbered("passage.png", 16, 64);
        content.writeNumbered("climb.png", 192, 32);
        content.writeNumbered("strip.png", 64, 16);
        content.writeNumbered("strip_extra.png", 64, 16);
        content.writeManifest("passage.xml", "P", {
            {"Image", "IMG_PASSAGE", "passage.png", R"(rows="4")"},
            {"Image", "IMG_SH_PERS_ON_LADDER", "climb.png", R"(cols="6" anim="loop" framedelay="100")"},
            {"Image", "IMG_STRIP", "strip.png", R"(cols="4" anim="once" framedelay="10")"},
            {"Image", "IMG_STRIP_EXTRA", "strip_extra.png", R"(cols="4" anim="once" framedelay="10")"},
            {"Image", "EP01_MONK_WALK", "strip.png", R"(cols="4" anim="once" framedelay="100")"},
            {"Image", "IMG_II_BUILDING_BUTTONS", "climb.png", R"(cols="3" rows="5")"},
        });
        // A constructor cannot use the ASSERT macros, which return from the function, so failures
        // are noted with EXPECT. The manifest has to be parsed before its group "P" can be loaded.
        EXPECT_TRUE(media.resources->ParseResourcesFile(L"passage.xml"));
        EXPECT_TRUE(media.resources->LoadResources(L"P"));
    }

    void SetUp() override
    {
        UnitsBoardTest::SetUp();
        // Comes after the base set-up, so that this world is the one in place when the test
        // starts.
        SetItemWorld(&passageWorld);
        // The maker runs when the level manager is created, not here. The returned counted pointer
        // owns the clock; levelClock is just a plain pointer to the latest one.
        ManagerMakerTable::Register(ManagerSlot::Level, [this] {
            levelClock = new KeyedClock(&passageWorld.key);
            return counted::ptr<BaseManager>(levelClock);
        });
        // The template text has many top-level elements, and the <s> wrapper gives them the one
        // parent that AddTemplatesOfSection() reads from.
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string((std::string("<s>") + kPassageTemplates + "</s>").c_str()));
        level->AddTemplatesOfSection(document.child("s"));
        // 300 ms of teleport time are 30 ticks, at 10 ms a tick.
        SetTunables(0.5f, 0.25f, 300);
        // A test may call SetTunables() again later: it loads into this same object, so the
        // pointer needs no renewal.
        transportglobals::testing::SetGlobals(&tunables);
    }
    void TearDown() override
    {
        // The tunables die with the fixture, so the global pointer to them is dropped first.
        transportglobals::testing::SetGlobals(nullptr);
        UnitsBoardTest::TearDown();
    }

    // The ladder and rope coefficients and the teleport time, through a
    // globals file as the game reads them.
    void SetTunables(float ladder, float rope, int teleportMs)
    {
        std::ostringstream text;
        text << "<globals><Float id=\"ON_LADDER_COEFF\" value=\"" << ladder << "\"/><Float id=\"ROPE_COEFF\" value=\""
             << rope << "\"/><Integer id=\"TELEPORT_TIME\" value=\"" << teleportMs << "\"/></globals>";
        content.writeText("passage_globals.xml", text.str());
        tunables.Load("passage_globals.xml");
    }
    // Row kWallRow becomes impassable ground from one side to the other.
    void BuildWall()
    {
        // Changes the level's description and not a finished board, so it belongs before Begin().
        // The row keeps its length, with '0' for impassable ground in each column.
        level->passabilityRows[kWallRow] = std::string(level->passabilityRows[kWallRow].size(), '0');
    }
    counted::ptr<BoardCell> Cell(int row, int column) { return board->GetCellByRowCol(row, column); }
    // Ticks until the condition holds (at most limit ticks); the ticks taken.
    template <typename Condition>
    int StepUntil(Condition condition, int limit = 2000)
    {
        // The condition is tested before the first tick, so one that already holds gives 0.
        // Running out of ticks is no failure by itself: the result is then the limit, and the
        // caller has to check what it waited for.
        int ticks = 0;
        while (!condition() && ticks < limit) {
            Step();
            ticks++;
        }
        return ticks;
    }
    // There must be an item to find at that cell. An open teleport, for one, leaves its own cell
    // to the road and is looked up by tag instead.
    bool Accessible(int row, int column) { return Item(row, column)->IsAccessible(); }

    PassageWorld passageWorld;
    Vela::GlobalValues tunables;
};

} // namespace k3test
