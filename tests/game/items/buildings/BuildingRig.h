/*
 * Sets up a real board with buildings for the tests that derive from its fixture. SetUp writes
 * small pictures, registers the item makers, installs a recording world and loads the level
 * templates; a test then adds items to the level and calls Start, which builds the board from it.
 * From there a test steps a single building and reads back what happened through two drains, one
 * for events and one for sounds and board effects. Each drain empties its list, so a later read
 * holds just what came after the earlier one.
 */
#pragma once

// Buildings on a real board: the board's fake front end and managers, the
// items' board world with sounds and particles recorded, a few small
// pictures, and a level authored below: a mill chain place -> 1 -> 2 with a
// broken form of each level, a grain pile it makes, a hut that makes boots
// and a castle.

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemMakers.h"
#include "game/items/LevelBoardWorld.h"
#include "game/items/buildings/Building.h"
#include "game/items/buildings/IHomeUnit.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/ItemRig.h"

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace k3test {

// Tiles are two cells wide; "start_cell" is "column;row" from the anchor.
inline const char* kMillLevelTemplates = R"(
<template name="mill_place" type="building" subtype="mill" image="IMG_MILL" text="T_MILL" doors_image="IMG_DOORS"
          bar_pnt="16;-8" gbar_pnt="40;8" effect_pnt="16;8" sel_pnt="16;0">
  <tiles><tile sx="0" sy="0" pattern="11"/></tiles>
  <gamevalues status="place" level="0" build_time_ms="5000" next_level="mill_1" need_wood="2"/></template>
<template name="mill_1" type="building" subtype="mill" image="IMG_MILL" text="T_MILL" doors_image="IMG_DOORS"
          bar_pnt="16;-8" gbar_pnt="40;8" effect_pnt="16;8" frame="1">
  <tiles><tile sx="0" sy="0" pattern="11"/></tiles>
  <gamevalues status="normal" level="1" build_time_ms="4000" next_level="mill_2" max_level="2" resources="grain"
              gen_time="3000" start_latency="1500" start_cell="3;0" gives_food="3" need_wood="4" gives_wood="1"/>
</template>
<template name="mill_2" type="building" subtype="mill" image="IMG_MILL" text="T_MILL" doors_image="IMG_DOORS"
          bar_pnt="16;-8" gbar_pnt="40;8" effect_pnt="16;8" frame="2">
  <tiles><tile sx="0" sy="0" pattern="11"/></tiles>
  <gamevalues status="normal" level="2" build_time_ms="4000" max_level="2" resources="grain" gen_time="2000"
              start_cell="3;0" gives_food="5" gives_gold="2"/></template>
<template name="mill_broken_1" type="building" subtype="mill" image="IMG_MILL" text="T_MILL" frame="3">
  <tiles><tile sx="0" sy="0" pattern="11"/></tiles>
  <gamevalues status="broken" level="1" build_time_ms="2000" next_level="mill_1" need_wood="1" need_water="2"/>
</template>
<template name="mill_broken_2" type="building" subtype="mill" image="IMG_MILL" text="T_MILL" frame="3">
  <tiles><tile sx="0" sy="0" pattern="11"/></tiles>
  <gamevalues status="broken" level="2" build_time_ms="2000" next_level="mill_2" need_wood="1"/></template>
<template name="grain" type="resource" subtype="food" image="IMG_GRAIN">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues time_for_action_ms="500"/></template>
<template name="hut" type="building" subtype="hut" image="IMG_MILL" text="T_HUT">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" resources="boots" gen_time="1000" start_cell="0;1"/></template>
<template name="shed" type="building" subtype="shed" image="IMG_MILL" text="T_SHED">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" resources="grain" gen_time="1000"/></template>
<template name="boots" type="bonus" subtype="boots" image="IMG_GRAIN">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="castle" type="building" subtype="castle" image="IMG_MILL" text="T_CASTLE" sel_pnt="8;0">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" units="3"/></template>
)";

// Sounds and particle effects as the test sees them.
class RecordingBoardWorld : public LevelBoardWorld {
public:
    // Sounds and board effects share one list, so a test can also check the order between them.
    void PlaySound(const std::string& id) override { calls.push_back("sound " + id); }
    // The caller owns the particle. The raw pointer kept in made is valid only as long as that
    // owner keeps the particle alive, so read it before the item drops its effect.
    std::unique_ptr<ItemParticle> MakeParticle(const std::string& name, float x, float y) override
    {
        auto particle = std::make_unique<FakeParticle>(name, x, y);
        made.push_back(particle.get());
        return particle;
    }
    // Records the request and hands back null, so code under test gets no particle to hold. The
    // position is cut to whole pixels towards zero: 16.7 is written as 16, which keeps the
    // expected strings short.
    ItemParticle* CreateBoardParticle(LevelBoard*, const std::string& name, float x, float y) override
    {
        calls.push_back("board effect " + name + " at " + std::to_string(static_cast<int>(x)) + ","
                        + std::to_string(static_cast<int>(y)));
        return nullptr;
    }
    // Swapping with an empty vector hands the list over and clears it in one step. Two calls in a
    // row therefore give the recorded calls first and an empty list second.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
    // Borrowed pointers in the order of creation; Calls does not clear them.
    std::vector<FakeParticle*> made;
};

// A worker as the building sees it.
class FakeHomeUnit : public IHomeUnit {
public:
    void SetHome(Building* newHome) override { home = newHome; }
    bool IsBusy() const override { return busy; }
    Building* home = nullptr;
    // Set directly by a test to choose what IsBusy answers.
    bool busy = false;
};

// Tests add items between SetUp and Start: the level is only a description until Start hands it to
// Init.
class BuildingTest : public BoardTest {
protected:
    void SetUp() override
    {
        // A fixed seed makes random choices repeat from run to run, so expected results stay the
        // same.
        Vela::GetRandomGenerator().Seed(1);
        content.copyFiles(std::string(K3_SOURCE_ROOT) + "/res/animations", "res/animations");
        WritePictures();
        RegisterItemMakers();
        // The world is a member of this fixture and is installed by address, so TearDown has to
        // take it out again before the fixture is destroyed.
        SetItemWorld(&world);
        level = MakeLevel();
        pugi::xml_document document;
        // The templates are a row of sibling elements without a common root. The added section
        // element gives them one parent, which is then passed on as the section to read.
        ASSERT_TRUE(document.load_string((std::string("<section>") + kMillLevelTemplates + "</section>").c_str()));
        level->AddTemplatesOfSection(document.child("section"));
        // Each id becomes its own text in angle brackets, T_MILL giving <T_MILL>. The range
        // constructor widens the id character by character, which is right for these plain ASCII
        // ids.
        for (const char* id : { "T_MILL", "T_HUT", "T_CASTLE", "HEAD_COLOR", "LINES_COLOR" })
            SetText(id, std::wstring(L"<") + std::wstring(id, id + std::char_traits<char>::length(id)) + L">");
    }
    void TearDown() override { SetItemWorld(nullptr); }

    void WritePictures()
    {
        // The sizes divide evenly by the rows and cols in the manifest below. The mill's 64 pixels
        // over 4 rows give cels 16 high, numbered 0 to 3, and 3 is the frame the broken templates
        // use.
        content.writeNumbered("mill.png", 32, 64);
        content.writeNumbered("doors.png", 32, 16);
        content.writeNumbered("grain.png", 16, 16);
        content.writeNumbered("buttons.png", 60, 100);
        content.writeNumbered("bar.png", 40, 16);
        content.writeNumbered("spot.png", 10, 6);
        content.writeNumbered("face.png", 20, 20);
        content.writeManifest("resources.xml", "G", {
            {"Image", "IMG_MILL", "mill.png", R"(rows="4")"},
            {"Image", "IMG_DOORS", "doors.png", R"(cols="4")"},
            {"Image", "IMG_GRAIN", "grain.png"},
            {"Image", "IMG_II_BUILDING_BUTTONS", "buttons.png", R"(cols="3" rows="5")"},
            {"Image", "IMG_II_BUILDING_HOR_BAR", "bar.png", R"(rows="2")"},
            {"Image", "IMG_SH_SPOT", "spot.png"},
            {"Image", "IMG_II_WORKER_FACE", "face.png"},
        });
        // The manifest has to be parsed before its group G can be loaded by name.
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"resources.xml"));
        ASSERT_TRUE(media.resources->LoadResources(L"G"));
    }

    // The id is widened byte by byte, so it must be plain ASCII; the text is already wide and is
    // passed on as it is.
    void SetText(const std::string& id, const std::wstring& text)
    {
        media.strings.SetString(std::wstring(id.begin(), id.end()), text);
    }
    // Puts the items on the board and starts it; the set-up's events are
    // dropped.
    void Start()
    {
        // The order matters. The recorder is added after Init, then Events pumps what loading left
        // in the queue and throws it away, and Calls does the same for sounds and effects. A
        // test's first read thus starts from an empty record.
        Init(level);
        Listen();
        Events();
        world.Calls();
    }
    // Takes row before column, the reverse of AddItem: an item added at 10, 20 is found with
    // At(20, 10). A missing building or an item of another type is reported with its position.
    Building& At(int row, int column)
    {
        Building* found = counted::PtrDynamicCast<Building>(board->GetItemAt(row, column));
        EXPECT_NE(found, nullptr) << "no building at " << row << "," << column;
        return *found;
    }
    // Steps the building alone by ms in steps of 10 ms.
    void Step(Building& building, int ms)
    {
        // Time is rounded up to whole steps: 25 ms makes three updates, 30 ms in all, and 0 makes
        // none. Other items on the board stand still meanwhile.
        for (int done = 0; done < ms; done += 10)
            building.Update(10);
    }
    // Queued events reach the recorder only when the queue is processed, so that comes before the
    // list is taken.
    std::vector<std::string> Events()
    {
        EventsManager::Instance()->ProcessEvents();
        std::vector<std::string> out;
        out.swap(recorder.events);
        return out;
    }
    void Listen() { EventsManager::Instance()->AddListener(&recorder); }

    TestHost media;
    ContentFolder content;
    RecordingBoardWorld world;
    EventRecorder recorder;
    // Shared with the board once Start has run; tests add items and change their values before
    // that.
    counted::ptr<LevelDescription> level;
};

} // namespace k3test
