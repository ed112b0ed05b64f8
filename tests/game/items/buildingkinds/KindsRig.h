/*
 * Gives the building tests a running board whose pictures, sounds and particles are replaced by
 * ones a test can read back. SetUp writes and loads the numbered pictures, registers the item
 * makers, and installs the recording world and the sound recorder. A test then calls Place to
 * build a level around one template, moves time on with Run or RunUntil, and compares what the
 * world and the graphics have noted. The notes pile up in plain vectors, so Place clears the
 * sounds and the drawing helpers clear the lines before they fill them. TearDown takes the
 * recorder and the world out again, since both refer to members of the fixture.
 */
#pragma once

// The building kinds on a real board: the board tests' fake front end and
// managers, a world that records sounds and hands out particles the test can
// watch, a content folder of small numbered pictures under the ids the kinds
// ask for, and a drawing context that notes every picture drawn.

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "game/items/ItemMakers.h"
#include "game/items/LevelBoardWorld.h"
#include "game/items/buildings/Building.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "toolkit/anim/AnimSound.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/graphics/Graphics.h"

#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace k3test {

// A particle effect whose life the test decides: it stays active until
// DieOut, as a real one does once its last particle is gone.
class KindParticle : public ItemParticle {
public:
    // The effect name is kept because KindsWorld::Made looks particles up by it.
    explicit KindParticle(std::string effectName) : name(std::move(effectName)) {}
    // The last position given is kept as it is, so a test can compare it with the point worked out
    // from the building's cell.
    void SetPosition(float newX, float newY) override
    {
        x = newX;
        y = newY;
    }
    // Each call counts, even on a particle that is still active. That is how a test tells a puff
    // left alone, where starts stays at 1, from one started again.
    void Start() override
    {
        starts++;
        active = emitting = true;
    }
    // Ends the emission but leaves active as it was. A stopped effect thus still reports itself as
    // alive until the test calls DieOut.
    void StopEmission() override { emitting = false; }
    // Time does nothing to the particle, so no amount of ticking changes active or emitting.
    void Update(float) override {}
    void Render(Vela::Graphics*) override { renders++; }
    bool IsActive() const override { return active; }
    const std::string& GetName() const override { return name; }
    void DieOut() { active = emitting = false; }

    std::string name;
    float x = 0;
    float y = 0;
    // What IsActive answers; false until the first Start.
    bool active = false;
    // Apart from active, so that a test can see an effect that was told to stop but has not died
    // out yet.
    bool emitting = false;
    int starts = 0;
    int renders = 0;
};

// The board's own world, with the sounds noted (frame sounds of the
// animations too, as "frame <id>") and watchable particles.
class KindsWorld : public LevelBoardWorld {
public:
    // Ids are kept in the order played, without a prefix; the sounds of animation frames come into
    // the same list through the recorder set in SetUp.
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
    // The two floats are not used, so the particle stays at 0,0 until SetPosition is called.
    std::unique_ptr<ItemParticle> MakeParticle(const std::string& name, float, float) override
    {
        auto particle = std::make_unique<KindParticle>(name);
        // The caller gets the ownership and the world keeps a bare pointer. The entry is good only
        // for as long as the owner keeps the particle.
        made.push_back(particle.get());
        return particle;
    }
    // Setting valley forces the answer to true; left false, the real world decides for the board.
    bool IsValleyBoard(LevelBoard* board) override { return valley || LevelBoardWorld::IsValleyBoard(board); }

    // The last particle made with that name; null when none.
    KindParticle* Made(const std::string& name) const
    {
        // Goes from the newest to the oldest, so after a second Place the particle of the later
        // building is found first.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if ((*it)->name == name)
                return *it;
        return nullptr;
    }

    std::vector<std::string> sounds;
    // In order of making. Entries are not removed when a particle is destroyed.
    std::vector<KindParticle*> made;
    bool valley = false;
};

// Every picture drawn, as "<id> cel <n> at <x>,<y>" plus " a<alpha> tint"
// when drawn tinted.
class KindGraphics : public Vela::Graphics {
public:
    // None of these overrides calls the base class, so a drawing call leaves a line of text and no
    // pixels.
    void DrawImageCell(Vela::VelaImage* image, int x, int y, int cel) override { Note(image, cel, x, y); }
    void DrawImageCelRect(Vela::VelaImage* image, int x, int y, int cel) override { Note(image, cel, x, y); }
    void DrawImage(Vela::VelaImage* image, int x, int y) override { Note(image, 0, x, y); }
    void DrawImageTransformCell(Vela::VelaImage* image, Vela::Transform&, int row, int column, float x,
                                float y) override
    {
        // Turns row and column into one cel number, so both kinds of call read alike: row 1,
        // column 2 of the 10-column ANIM is cel 12. The lower bound of 1 keeps the row in the sum
        // for a picture that reports no columns. The transform is left out of the line, and the
        // float position is cut to whole pixels.
        Note(image, row * std::max(1, image->GetCols()) + column, static_cast<int>(x), static_cast<int>(y));
    }

    // Filled by SetUp once the pictures are loaded, keyed by the image pointer. The lookup works
    // as long as drawing code is handed those same image objects.
    std::map<const Vela::VelaImage*, std::string> names;
    // Grows with every drawing call until a test or helper clears it.
    std::vector<std::string> lines;

private:
    void Note(Vela::VelaImage* image, int cel, int x, int y)
    {
        // The count check comes first because the index operator would add an empty name for an
        // unknown picture. Such a picture is written as "?".
        std::string line = (names.count(image) ? names[image] : "?") + " cel " + std::to_string(cel) + " at "
            + std::to_string(x) + "," + std::to_string(y);
        // The alpha is written only when tinting is on, so lines of plain drawing can be compared
        // without it.
        if (GetTintImages())
            line += " a" + std::to_string(GetAlpha()) + " tint";
        lines.push_back(line);
    }
};

// A picture of the content: id, cel size, grid, and whether it plays as a
// strip (10 ms a frame).
struct FixturePicture {
    // Serves as the resource id and, with ".png" added, as the file name.
    std::string id;
    // Size of one cel, not of the file: ANIM with 8 x 8 cels in 10 columns and 3 rows is written
    // as an 80 x 24 picture.
    int celWidth;
    int celHeight;
    int cols;
    int rows;
    // When true, the manifest entry gets the looping animation attributes; otherwise only the grid
    // is written.
    bool strip;
};

// The level's kinds: each 3 x 2 cells (48 x 32 pixels), its products
// appearing one row below its middle column ("start_cell" 1;2).
inline const char* const kKindTemplates = R"(
<section>
  <template name="farm" type="building" subtype="farm" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal" gen_time="200" resources="pile" start_cell="1;2" gives_food="2"/>
  </template>
  <template name="fisher" type="building" subtype="fisher" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="2" status="normal" gen_time="200" resources="pile" start_cell="1;2" gives_food="2"/>
  </template>
  <template name="goldmine" type="building" subtype="goldmine" image="B_MINE" frame="3">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="2" status="normal" gen_time="200" resources="pile" start_cell="1;2" gives_gold="1"/>
  </template>
  <template name="stonepit" type="building" subtype="stonepit" image="B_PIC">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal" gen_time="200" resources="pile" start_cell="1;2" gives_stones="2"/>
  </template>
  <template name="sawmill" type="building" subtype="sawmill" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal" gen_time="200" resources="pile" start_cell="1;2" gives_wood="2"/>
  </template>
  <template name="pump" type="building" subtype="pump" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal" gen_time="200" resources="pile" start_cell="1;2" gives_water="2"/>
  </template>
  <template name="brewery" type="building" subtype="brewery" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal" gen_time="200" resources="pile" start_cell="1;2" gives_food="2"/>
  </template>
  <template name="shoe" type="building" subtype="shoe" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="2" status="normal" gen_time="200" resources="boots" start_cell="1;2"/>
  </template>
  <template name="blacksmith" type="building" subtype="blacksmith" image="B_PIC" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal" gen_time="30000" resources="boots" start_cell="1;2"/>
  </template>
  <template name="workshop" type="building" subtype="workshop" image="B_PIC" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal" gen_time="400" resources="boots" start_cell="1;2"/>
  </template>
  <template name="store" type="building" subtype="storehouse" image="B_PIC" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal" add_value="2"/>
  </template>
  <template name="fortress" type="building" subtype="fortress" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal"/>
  </template>
  <template name="fortress_broken" type="building" subtype="fortress" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="broken" next_level="fortress" build_time_ms="300"/>
  </template>
  <template name="market" type="building" subtype="market" image="B_PIC" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal"/>
  </template>
  <template name="market_place" type="building" subtype="market" image="B_PIC">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="0" status="place" next_level="market" build_time_ms="300"/>
  </template>
  <template name="barracks_place" type="building" subtype="barracks" image="B_PIC">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="0" status="place" next_level="barracks" build_time_ms="300"/>
  </template>
  <template name="barracks" type="building" subtype="barracks" image="B_PIC" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal"/>
  </template>
  <template name="tower_place" type="building" subtype="guardtower" image="B_PIC">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="0" status="place" next_level="tower" build_time_ms="300"/>
  </template>
  <template name="tower" type="building" subtype="guardtower" image="B_PIC">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal"/>
  </template>
  <template name="house_place" type="building" subtype="house" image="B_PIC">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="0" status="place" next_level="house" build_time_ms="300"/>
  </template>
  <template name="house" type="building" subtype="house" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal"/>
  </template>
  <template name="gate" type="building" subtype="gate_l" image="B_PIC" unit_animation="UNIT" animation="ANIM" anim_pnt="40;8" uanim_pnt="8;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="1" status="normal"/>
  </template>
  <template name="castle" type="building" subtype="castle" image="B_PIC" animation="ANIM" anim_pnt="40;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="3" status="normal" units="5" next_level="castle_4" max_level="4" build_time_ms="300"/>
  </template>
  <template name="castle_4" type="building" subtype="castle" image="B_PIC" animation="ANIM" anim_pnt="40;8">
    <tiles><tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="1" pattern="111"/></tiles>
    <gamevalues level="4" status="normal" units="6" max_level="4"/>
  </template>
  <template name="pile" type="resource" subtype="food" image="PILE">
    <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
    <gamevalues time_for_action_ms="1000"/>
  </template>
  <template name="boots" type="bonus" subtype="boots" image="BONUS">
    <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  </template>
</section>)";

// Where the kind under test stands, and the cell its products appear on.
constexpr int kColumn = 10;
// With cells of 16 pixels the building's corner is at 160,160, the base of the pixel positions the
// tests expect.
constexpr int kRow = 10;
// The building's cell plus the templates' start_cell of 1;2: column 10 + 1 and row 10 + 2. A
// change to start_cell in the templates has to be made here as well.
constexpr int kStartColumn = 11;
constexpr int kStartRow = 12;

// Base of the kind tests. A test places a building, runs the clock in fixed steps and reads the
// outcome from world, graphics and the board; the clock moves only through Tick, so timings don't
// depend on the machine.
class KindsTest : public BoardTest {
protected:
    // The pictures have to be written and loaded before the last loop, which asks for them by id
    // to fill the name table. The item makers and the world are in place before any test calls
    // Place.
    void SetUp() override
    {
        // A fixed seed makes what is drawn from this generator come out the same in each run, so a
        // test of random counts gives a steady result.
        Vela::GetRandomGenerator().Seed(7);
        WriteContent();
        RegisterItemMakers();
        SetItemWorld(&world);
        // Starts are noted and other calls are dropped. The "frame " prefix lets a test tell these
        // sounds from those a building plays through the world.
        animsound::testing::SetRecorder([this](bool play, const std::string& id) {
            if (play)
                world.sounds.push_back("frame " + id);
        });
        // Goes through the same list that WriteContent wrote, so a picture added to Pictures gets
        // its name here without further work.
        for (const FixturePicture& picture : Pictures())
            graphics.names[Vela::GetImageById(picture.id, false)] = picture.id;
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture and has to go before the fixture does; the
        // same holds for the world, which is a member.
        animsound::testing::SetRecorder(nullptr);
        SetItemWorld(nullptr);
    }

    // The one list behind both the files on disk and the name table. An id a building asks for
    // that is missing here has no fixture picture.
    static std::vector<FixturePicture> Pictures()
    {
        // The grids matter to the tests: ANIM has 30 cels, over which the fisher's cels wrap
        // round, and B_MINE has 13, so the mine's lit cel 11 exists.
        std::vector<FixturePicture> pictures = {
            { "B_PIC", 48, 32, 1, 1, false },      { "B_MINE", 8, 8, 13, 1, false },
            { "UNIT", 8, 8, 16, 1, true },         { "ANIM", 8, 8, 10, 3, false },
            { "PILE", 8, 8, 1, 1, false },         { "BONUS", 8, 8, 1, 1, false },
            { "IMG_SH_SPOT", 4, 4, 1, 1, false },  { "IMG_II_WORKER_FACE", 6, 6, 1, 1, false },
            { "IMG_II_BUILDING_BUTTONS", 8, 8, 3, 5, false },
            { "IMG_II_BUILDING_HOR_BAR", 16, 4, 1, 2, false },
            { "EP01_WORKER_HAPPY", 8, 8, 16, 1, true },
            { "EP01_BUILDING_SAWMILL_SAW_STAT", 8, 8, 1, 1, false },
            { "EP01_BUILDING_PUMP_STATIC", 8, 8, 1, 1, false },
            { "EP01_WORKER_MARKET_SCREAM", 8, 8, 20, 1, true },
        };
        // These strips are all alike, 16 frames each. The tests' figure of about 150 ms for one
        // part of a scene rests on that length, so a change here shifts those timings.
        for (const char* strip :
             { "EP01_WORKER_FISHER_NET", "EP01_WORKER_BREWERY_IDLE", "EP01_WORKER_BREWERY_DRINK",
               "EP01_WORKER_SHOEMAKER_IDLE", "EP01_WORKER_SHOEMAKER_WORK", "EP01_WORKER_STORE_WORK",
               "EP01_WORKER_STORE_READ", "EP01_WORKER_BLACK_SMITH_HIT", "EP01_WORKER_BLACK_SMITH_VIEW",
               "EP01_WORKER_WORKSHOP_SHARP", "EP01_WORKER_WORKSHOP_LOOK", "EP01_WORKER_BARRACKS_IDLE",
               "EP01_WORKER_BARRACKS_SHOT", "EP01_WORKER_MARKET_JUNGLER", "EP01_WORKER_FORTRESS_GUARD_STAND" })
            pictures.push_back({ strip, 8, 8, 16, 1, true });
        return pictures;
    }

    // The kind's template at (kColumn, kRow) on an open level of the episode,
    // the level running; values override the template's game values.
    Building* Place(const std::string& templateName, const std::map<std::string, std::string>& values = {},
                    const std::string& episode = "EP01")
    {
        // A new level is made at each call, so a test may place a second building, even of another
        // episode, after it is done with the first.
        counted::ptr<LevelDescription> level = MakeLevel(episode);
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(kKindTemplates));
        level->AddTemplatesOfSection(document.child("section"));
        counted::ptr<ItemTemplate> entry = AddItem(*level, templateName, kColumn, kRow);
        // Replaces a value the template gave or adds one it lacks, such as start_latency. This is
        // done before Init, so that the board is set up from the changed entry.
        for (const auto& [key, value] : values)
            entry->gameValues[key] = value;
        Init(level);
        // The level is set running and given one tick of 1 ms, so a building with a start_latency
        // of 500 is still waiting when Place returns.
        Post(GameEventId::kLevelRunning);
        Tick(1);
        // GetItemAt takes the row first, while AddItem above takes the column first. Both are 10
        // here, so a mix-up would not show in this call.
        placed = board->GetItemAt(kRow, kColumn);
        // The cast gives null when no building stands there. That is reported with EXPECT, because
        // a fatal assertion can't be used in a function that returns a value; the caller gets the
        // null.
        Building* building = counted::PtrDynamicCast<Building>(placed);
        EXPECT_NE(building, nullptr) << templateName;
        // Drops what was heard during placing, so that a test's list starts with the building's
        // own run.
        world.sounds.clear();
        return building;
    }
    // Ticks of step ms until ms have passed.
    void Run(int ms, int step = 10)
    {
        // Goes on until at least ms have passed, so a time that is no multiple of step is rounded
        // up: Run(25) makes three ticks, 30 ms in all.
        for (int done = 0; done < ms; done += step)
            Tick(static_cast<uint32_t>(step));
    }
    // Ticks until the building is in the state (at most limitMs).
    bool RunUntil(Building& building, BuildingState state, int limitMs = 60000, int step = 10)
    {
        // The state is looked at before each tick, so a building already in it costs no time. A
        // state that comes and goes within one tick is missed, which is the price of a large step.
        for (int done = 0; done <= limitMs; done += step) {
            if (building.GetWorkState() == state)
                return true;
            Tick(static_cast<uint32_t>(step));
        }
        return false;
    }
    // The kind's own pictures drawn by one Draw, in order: everything but
    // the building, its spot, bar and buttons.
    std::vector<std::string> KindPictures(Building& building)
    {
        // Cleared first, so the answer holds this one Draw and nothing left from earlier ones.
        graphics.lines.clear();
        building.Draw(&graphics);
        std::vector<std::string> kinds;
        for (const std::string& line : graphics.lines) {
            // The id is the text before the first space, so picture ids must not contain one.
            std::string id = line.substr(0, line.find(' '));
            // An allow-list turned round: a picture not named here counts as the kind's own,
            // including an unknown one noted as "?".
            static const std::set<std::string> base = { "B_PIC", "B_MINE", "IMG_SH_SPOT", "IMG_II_BUILDING_BUTTONS",
                                                        "IMG_II_BUILDING_HOR_BAR" };
            if (!base.count(id))
                kinds.push_back(id);
        }
        return kinds;
    }
    // DrawExtraImages alone, line by line.
    std::vector<std::string> ExtraLines(Building& building)
    {
        graphics.lines.clear();
        // Calls the kind's extra drawing directly, without the rest of Draw, and hands back a copy
        // of the lines that later drawing doesn't change.
        building.DrawExtraImages(&graphics);
        return graphics.lines;
    }
    // Row first, then column; here the two differ, 12 and 11, so the order matters. The pointer is
    // not valid when the cell holds no item.
    counted::ptr<BoardItem> ProductOnStartCell() { return board->GetItemAt(kStartRow, kStartColumn); }
    void SetText(const std::string& id, const std::wstring& text)
    {
        // Widens the id one char at a time, which suits plain ASCII ids only.
        media.strings.SetString(std::wstring(id.begin(), id.end()), text);
    }

    TestHost media;
    ContentFolder content;
    KindsWorld world;
    KindGraphics graphics;
    // Holds a reference to the item under test, so the bare pointer Place returns stays good until
    // the next Place puts another item here.
    counted::ptr<BoardItem> placed;

private:
    void WriteContent()
    {
        // The animation files are the game's own, copied under the same relative path; only the
        // pictures are made up.
        content.copyFiles(std::string(K3_SOURCE_ROOT) + "/res/animations", "res/animations");
        std::vector<ManifestEntry> manifest;
        // File size is cel size times grid, and the same grid goes into the manifest, so the
        // loaded picture divides into the cels the list describes.
        for (const FixturePicture& p : Pictures()) {
            content.writeNumbered(p.id + ".png", p.celWidth * p.cols, p.celHeight * p.rows);
            manifest.push_back({"Image", p.id, p.id + ".png",
                                "cols=\"" + std::to_string(p.cols) + "\" rows=\"" + std::to_string(p.rows) + "\""
                                    + (p.strip ? " anim=\"loop\" framedelay=\"1\"" : "")});
        }
        // The group name has to match the one loaded below.
        content.writeManifest("resources.xml", "G", manifest);
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"resources.xml"));
        ASSERT_TRUE(media.resources->LoadResources(L"G"));
    }
};

} // namespace k3test
