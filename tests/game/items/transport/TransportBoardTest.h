#pragma once

// Workers crossing transport links on a real board: the units test level
// (open ground, the castle at column 4, row 4, its door at row 6, column 4)
// with a wall down one column, a station on the near side, its destination
// point and a pile on the far side, the transport pictures made in memory
// and the transport tunables from a globals file.

#include "framework/app/GlobalValues.h"
#include "game/items/BalloonStation.h"
#include "game/items/BoatStation.h"
#include "game/items/DestPoint.h"
#include "game/items/UnderWater.h"
#include "game/items/transport/TransportGlobals.h"
#include "tests/support/UnitsRig.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <fstream>
#include <string>

namespace k3test {

// Place and finished templates of every station, all linking to "far"; the
// stations' start cell is the cell right of them, their transport cell the
// one below that.
inline const char* kTransportTemplates = R"(
<template name="balloon_place" type="building" subtype="balloonstation" dest_tag="far">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="place" level="0" build_time_ms="300" next_level="balloon_1" start_cell="1;0" transport_cell="1;1"/></template>
<template name="balloon_1" type="building" subtype="balloonstation" dest_tag="far">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" start_cell="1;0" transport_cell="1;1"/></template>
<template name="balloon_mid" type="building" subtype="balloonstation" dest_tag="far" mpoint1="264;24">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" start_cell="1;0" transport_cell="1;1"/></template>
<template name="balloon_nowhere" type="building" subtype="balloonstation" dest_tag="">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" start_cell="1;0" transport_cell="1;1"/></template>
<template name="balloon_no_cell" type="building" subtype="balloonstation" dest_tag="far">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" start_cell="1;0"/></template>
<template name="boat_1" type="building" subtype="boatstation" dest_tag="far">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" start_cell="1;0" transport_cell="1;1" flag_tag="boat_flag"/></template>
<template name="sub_place" type="building" subtype="underwater" dest_tag="far">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="place" level="0" build_time_ms="300" next_level="sub_1" start_cell="1;0" transport_cell="1;0"/></template>
<template name="sub_1" type="building" subtype="underwater" dest_tag="far">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1" start_cell="1;0" transport_cell="1;0"/></template>
<template name="dest" type="destpoint"><tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
)";

// The board's world, noting the sounds items play.
class SoundNotingWorld : public LevelBoardWorld {
public:
    void PlaySound(const std::string& soundId) override { sounds.push_back(soundId); }
    std::vector<std::string> sounds;
};

class TransportBoardTest : public UnitsBoardTest {
protected:
    static constexpr int kStationColumn = 10;

    TransportBoardTest()
    {
        content.writeManifest("transport.xml", "T", {
            // The dive: four cels of 100 ms, played once.
            Picture("EP01_SUBMARINE_DIVE", "cols=\"4\" rows=\"1\" anim=\"once\" framedelay=\"10\""),
            Picture("EP01_SUBMARINE_IDLE", "cols=\"2\" rows=\"1\" anim=\"once\" framedelay=\"10\""),
            Picture("EP01_BOAT_ALONE", ""),
            Picture("IMG_SH_PERS_ON_BALLOON", "cols=\"4\" rows=\"1\""),
        });
        media.resources->ParseResourcesFile(L"transport.xml");
        media.resources->LoadResources(L"T");
    }

    void SetUp() override
    {
        UnitsBoardTest::SetUp();
        SetItemWorld(&soundWorld);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string((std::string("<section>") + kTransportTemplates + "</section>").c_str()));
        level->AddTemplatesOfSection(document.child("section"));
        AddTemplate(*level, "pile", "resource", "food", {{0, 0}}, {{"gives_food", "1"}});
        SetGlobals({{"BALLOON_COEFF", "1.0"}, {"BOAT_COEFF", "2.0"}, {"SUBMARINE_UNDER_COEFF", "100"}});
    }
    void TearDown() override
    {
        transportglobals::testing::SetGlobals(nullptr);
        UnitsBoardTest::TearDown();
    }

    // Float tunables through a globals file, as the game reads them.
    void SetGlobals(const std::map<std::string, std::string>& values)
    {
        TempDir folder;
        {
            std::ofstream out(folder.file("globals.xml"));
            out << "<globals>";
            for (const auto& [id, value] : values)
                out << "<Float id=\"" << id << "\" value=\"" << value << "\"/>";
            out << "</globals>";
        }
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        globals.Load("globals.xml");
        std::filesystem::current_path(here);
        transportglobals::testing::SetGlobals(&globals);
    }
    // An impassable column.
    void Wall(int column)
    {
        for (std::string& row : level->passabilityRows)
            row[static_cast<size_t>(column)] = '0';
    }
    // The station at (6, 10) (start cell (6, 11), transport cell below it)
    // and its point, with a wall between them and the pile beyond.
    void Lay(const std::string& station, NCell point, NCell pile, int wall)
    {
        Wall(wall);
        AddItem(*level, station, kStationColumn, 6);
        AddItem(*level, "dest", point.column, point.row, "far");
        AddItem(*level, "pile", pile.column, pile.row);
    }
    template <typename T>
    T& Station()
    {
        T* station = Item<T>(6, kStationColumn);
        EXPECT_NE(station, nullptr);
        return *station;
    }
    BoardCell& CellAt(int row, int column) { return *board->GetCellByRowCol(row, column); }
    // Ticks until the condition holds; false when limit ticks pass first.
    template <typename Condition>
    bool Until(Condition done, int limit = 2000)
    {
        for (int i = 0; i < limit; i++) {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    // The index of the cell in the worker's path; -1 when not on it.
    int PathIndexOf(NCell at)
    {
        const std::vector<NCell>& path = Worker().path;
        for (size_t i = 0; i < path.size(); i++)
            if (path[i] == at)
                return static_cast<int>(i);
        return -1;
    }

    bool ItemPlayed(const std::string& soundId) const
    {
        return std::find(soundWorld.sounds.begin(), soundWorld.sounds.end(), soundId) != soundWorld.sounds.end();
    }

    Vela::GlobalValues globals;
    SoundNotingWorld soundWorld;

private:
    ManifestEntry Picture(const std::string& id, const std::string& grid)
    {
        content.writeNumbered(id + ".png", 64, 32);
        return {"Image", id, id + ".png", grid};
    }
};

} // namespace k3test
