#pragma once

// Workers on a real board: the level's real items, the units manager with
// worker pictures made in memory, the board tests' fake front end and the
// other managers as fakes, and a clock the test steps in 10 ms ticks.

#include "framework/app/GlobalValues.h"
#include "framework/media/VelaImage.h"
#include "game/items/ItemMakers.h"
#include "game/items/LevelBoardWorld.h"
#include "game/items/LevelItem.h"
#include "game/items/buildings/Building.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/UserUnit.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "toolkit/events/CompleteEvent.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/GameEventIds.h"
#include "toolkit/events/TagEvent.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// The level's buildings: the castle, whose workers leave from the cell two
// rows below it; houses on a place, finished and burning; a fortress that
// can be upgraded; a burning fence; a storehouse.
inline const char* kUnitsLevelTemplates = R"(
<template name="castle" type="building" subtype="castle">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" start_cell="0;2"/></template>
<template name="house_place" type="building" subtype="house">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="place" level="0" build_time_ms="500" next_level="house_1"/></template>
<template name="house_slow" type="building" subtype="house">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="place" level="0" build_time_ms="2000" next_level="house_1"/></template>
<template name="house_quick" type="building" subtype="house">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="place" level="0" build_time_ms="300" next_level="house_1"/></template>
<template name="house_1" type="building" subtype="house">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1"/></template>
<template name="house_burning" type="building" subtype="house">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="broken" level="1" build_time_ms="300" next_level="house_1" broken_at_start="true"/></template>
<template name="fence_burning" type="building" subtype="fence_l">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="broken" level="1" build_time_ms="300" next_level="fence_1" broken_at_start="true"/></template>
<template name="fence_1" type="building" subtype="fence_l">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1"/></template>
<template name="fort_1" type="building" subtype="fortress">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" max_level="2" build_time_ms="500" next_level="fort_2"/></template>
<template name="fort_2" type="building" subtype="fortress">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="2" max_level="2"/></template>
<template name="store" type="building" subtype="storehouse">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" start_cell="0;1"/></template>
)";

// A worker sheet: 8 cels a row (one row per facing), 100 ms (10 ticks) a cel.
inline std::unique_ptr<Vela::VelaImage> MakeWorkerSheet(int frameDelay = 10, int cols = 8)
{
    auto sheet = std::make_unique<Vela::VelaImage>();
    sheet->Resize(cols * 32, 8 * 32);
    sheet->SetCols(cols);
    sheet->SetRows(8);
    Vela::AnimInfo info;
    info.animType = Vela::AnimInfo::kLoop;
    info.frameDelay = frameDelay;
    sheet->SetAnimInfo(info);
    return sheet;
}

// The units manager with pictures from the test instead of the resources.
class TestUnitsManager : public UnitsManager {
public:
    explicit TestUnitsManager(const Vela::GlobalValues* scores) : UnitsManager(scores) {}
    Vela::VelaImage* FindPicture(const std::string& id) override
    {
        std::unique_ptr<Vela::VelaImage>& sheet = sheets[id];
        if (!sheet)
            sheet = MakeWorkerSheet();
        return sheet.get();
    }
    std::map<std::string, std::unique_ptr<Vela::VelaImage>> sheets;
};

// The front end with the score globals, the cursor and the item dialog.
class UnitsHost : public RecordingHost {
public:
    void OpenItemInfo(const std::string& image, int32_t frame, const std::string& text) override
    {
        calls.push_back("item info " + image + " " + std::to_string(frame) + " " + text);
    }
    bool IsCustomCursor() override { return true; }
    void SetBusyCursor(bool on) override { calls.push_back(on ? "cursor busy" : "cursor free"); }
};

// Every delivered game event as "id" or "id:value", plus ":text" for tagged
// and completion events.
class EventLog : public EventListener {
public:
    void OnEvent(Event* event) override
    {
        std::string line = std::to_string(event->GetId());
        if (event->GetValue() != 0)
            line += ":" + std::to_string(event->GetValue());
        if (auto* tagged = dynamic_cast<TagEvent*>(event))
            line += ":" + tagged->GetTag();
        if (auto* complete = dynamic_cast<CompleteEvent*>(event))
            line += ":" + complete->GetText();
        lines.push_back(line);
    }
    // The ids among wanted, in delivery order.
    std::vector<std::string> Only(std::initializer_list<int> wanted) const
    {
        std::vector<std::string> picked;
        for (const std::string& line : lines)
            for (int id : wanted)
                if (std::stoi(line) == id)
                    picked.push_back(line);
        return picked;
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
};

// The level: open ground, a castle whose workers leave from the cell two
// rows below it, (row 6, column 4).
class UnitsBoardTest : public BoardTest {
protected:
    static constexpr NCell kCastleDoor{6, 4};

    // The content the items and the floating gains read: the game's own
    // effect scripts, the gains' font and icons.
    UnitsBoardTest()
    {
        content.copyFiles(std::string(K3_SOURCE_ROOT) + "/res/animations", "res/animations");
        content.writeText("fly.ttf", "not a real face: the test faces measure fixed widths");
        std::vector<ManifestEntry> manifest = {{"Font", "FONT_INGAME_FLY_13", "fly.ttf", R"(size="13")"}};
        for (const char* id : {"IMG_II_FLOAT_FOOD", "IMG_II_FLOAT_WOOD", "IMG_II_FLOAT_GOLD", "IMG_II_FLOAT_STONES",
                               "IMG_II_FLOAT_WATER"}) {
            content.writeNumbered(std::string(id) + ".png", 16, 16);
            manifest.push_back({"Image", id, std::string(id) + ".png"});
        }
        content.writeManifest("resources.xml", "G", manifest);
        media.resources->ParseResourcesFile(L"resources.xml");
        media.resources->LoadResources(L"G");
    }

    void SetUp() override
    {
        RegisterItemMakers();
        SetItemWorld(&world);
        ManagerMakerTable::Register(ManagerSlot::Units, [this] {
            unitsManager = new TestUnitsManager(&scores);
            return counted::ptr<BaseManager>(unitsManager);
        });
        board->SetHost(&unitsHost);
        level = MakeLevel();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string((std::string("<section>") + kUnitsLevelTemplates + "</section>").c_str()));
        level->AddTemplatesOfSection(document.child("section"));
        AddItem(*level, "castle", 4, 4, "castle");
    }
    void TearDown() override
    {
        EventsManager::Instance()->RemoveListener(&events);
        SetItemWorld(nullptr);
    }

    // A fresh board and level with only the castle (for tables of cases).
    void Restart()
    {
        TearDown();
        board = std::make_unique<LevelBoard>([this] { return now; }, &host, &scene);
        events.lines.clear();
        SetUp();
    }
    // Sets the level up and starts it running; events are logged from here.
    void Begin(int index = 5)
    {
        stock->ZeroAll();
        Init(level, index);
        EventsManager::Instance()->AddListener(&events);
        Post(GameEventId::kLevelRunning);
        Step();
        events.lines.clear();
        unitsHost.calls.clear();
    }
    // One 10 ms tick (or ms in one tick, capped by the board at 200).
    void Step(uint32_t ms = 10) { Tick(ms); }
    void Steps(int count)
    {
        for (int i = 0; i < count; i++)
            Step();
    }
    template <typename T = LevelItem>
    T* Item(int row, int column)
    {
        return counted::PtrDynamicCast<T>(board->GetItemAt(row, column));
    }
    counted::ptr<LevelItem> ItemRef(int row, int column)
    {
        counted::ptr<BoardItem> item = board->GetItemAt(row, column);
        EXPECT_NE(counted::PtrDynamicCast<LevelItem>(item), nullptr);
        return counted::PtrCopyChecked<LevelItem>(item);
    }
    bool Click(int row, int column) { return unitsManager->OnItemClicked(ItemRef(row, column)); }
    UserUnit& Worker(size_t index = 0) { return *unitsManager->GetUnits().at(index); }
    Building& Castle() { return *unitsManager->GetCastle(); }
    // Ticks until the worker is idle again; the ticks taken.
    int RunErrand(size_t index = 0, int limit = 3000)
    {
        int ticks = 0;
        while (Worker(index).IsBusy() && ticks < limit) {
            Step();
            ticks++;
        }
        return ticks;
    }
    // The score values, through a globals file as the game reads them
    // (content paths are relative: the file is read from its own folder).
    void SetScores(const std::map<std::string, int32_t>& values)
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        std::ofstream out(folder / "k3_units_globals.xml");
        out << "<globals>";
        for (const auto& [id, value] : values)
            out << "<Integer id=\"" << id << "\" value=\"" << value << "\"/>";
        out << "</globals>";
        out.close();
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        scores.Load("k3_units_globals.xml");
        std::filesystem::current_path(here);
        std::filesystem::remove(folder / "k3_units_globals.xml");
    }
    bool Played(const std::string& sound) const
    {
        return std::find(unitsHost.calls.begin(), unitsHost.calls.end(), "sound " + sound) != unitsHost.calls.end();
    }

    TestHost media;
    ContentFolder content;
    LevelBoardWorld world;
    Vela::GlobalValues scores;
    UnitsHost unitsHost;
    EventLog events;
    TestUnitsManager* unitsManager = nullptr;
    counted::ptr<LevelDescription> level;
};

} // namespace k3test
