#pragma once

// Generators, animals and vikings on a real board: the real item makers, the
// board tests' fake front end and managers, the game's effect scripts and a
// few small pictures made in a content folder of the test's own, and a
// world that records sounds and can put a worker on a cell.

#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/ItemMakers.h"
#include "game/items/LevelBoardWorld.h"
#include "framework/util/MersenneTwister.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/ItemRig.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/TagEvent.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace k3test {

// The board's world with the sounds noted, particles that note what is done
// with them, cells a worker stands on, and a valley flag the test sets.
class RecordingWorld : public LevelBoardWorld {
public:
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
    std::unique_ptr<ItemParticle> MakeParticle(const std::string& name, float x, float y) override
    {
        auto particle = std::make_unique<FakeParticle>(name, x, y);
        made.push_back(particle.get());
        return particle;
    }
    bool IsCellFreeOfUnits(LevelBoard* board, int32_t row, int32_t column) override
    {
        return !workersOn.count({ row, column }) && LevelBoardWorld::IsCellFreeOfUnits(board, row, column);
    }
    bool IsValleyBoard(LevelBoard* board) override { return valley || LevelBoardWorld::IsValleyBoard(board); }
    // The number of times the sound played since the last call.
    int Played(const std::string& id)
    {
        int count = 0;
        for (const std::string& sound : sounds)
            count += sound == id ? 1 : 0;
        sounds.clear();
        return count;
    }

    std::vector<std::string> sounds;
    std::vector<FakeParticle*> made;
    std::set<std::pair<int32_t, int32_t>> workersOn;
    bool valley = false;
};

// The level's animal data as the animals read it.
class AnimalSource : public FakeAnimals {
public:
    int32_t GetShots() const override { return shots; }
    std::string GetTooltipId() const override { return tooltip; }
    int32_t shots = 3;
    std::string tooltip = "TIP_WOLF";
};

// Every delivered event as "id", or "id:tag" for tag events.
class EventLog : public EventListener {
public:
    EventLog() { EventsManager::Instance()->AddListener(this); }
    ~EventLog() override { EventsManager::Leave(this); }
    void OnEvent(Event* event) override
    {
        std::string line = std::to_string(event->GetId());
        if (auto* tagged = dynamic_cast<TagEvent*>(event))
            line += ":" + tagged->GetTag();
        lines.push_back(line);
    }
    // The delivered lines whose id is among the wanted, in order; cleared.
    std::vector<std::string> Take(std::initializer_list<int32_t> wanted)
    {
        EventsManager::Instance()->ProcessEvents();
        std::vector<std::string> out;
        for (const std::string& line : lines)
            for (int32_t id : wanted)
                if (line == std::to_string(id) || line.rfind(std::to_string(id) + ":", 0) == 0)
                    out.push_back(line);
        lines.clear();
        return out;
    }
    std::vector<std::string> lines;
};

// Pictures: IMG_BUSH (16 x 16 cels, two in a column: bare and ripe),
// IMG_WOLF (16 x 16 cels, two rows of two), IMG_WOLF_OUT (24 x 24),
// IMG_II_ANIMAL_VER_BAR (8 x 16, two rows), the octopus strips
// EP02_OCTOPUSS_SWIM (six 8 x 8 cels a row, two rows, 10 ms a cel, once) and
// EP02_OCTOPUSS (four cels a row, looping), and the viking's
// IMG_VIKING_STAND, IMG_VIKING_WALK, IMG_SH_VIKING_HIT and
// IMG_SH_VIKING_ANGRY (8 x 8 cels, four a row, eight rows, 10 ms a cel).
// Strips played by parts count delays in 10 ms ticks, the units' pictures
// in milliseconds; a frame map keeps a part to one row.
class AnimalsBoardTest : public BoardTest {
protected:
    AnimalsBoardTest()
    {
        Vela::GetRandomGenerator().Seed(7);
        content.copyFiles(std::string(K3_SOURCE_ROOT) + "/res/animations", "res/animations");
        content.writeNumbered("bush.png", 16, 32);
        content.writeNumbered("wolf.png", 32, 32);
        content.writeNumbered("wolf_out.png", 24, 24);
        content.writeNumbered("bar.png", 8, 32);
        content.writeNumbered("swim.png", 48, 16);
        content.writeNumbered("stay.png", 32, 16);
        content.writeNumbered("viking.png", 32, 64);
        content.writeManifest("resources.xml", "G", {
            {"Image", "IMG_BUSH", "bush.png", R"(rows="2")"},
            {"Image", "IMG_WOLF", "wolf.png", R"(cols="2" rows="2")"},
            {"Image", "IMG_WOLF_OUT", "wolf_out.png"},
            {"Image", "IMG_II_ANIMAL_VER_BAR", "bar.png", R"(rows="2")"},
            {"Image", "EP02_OCTOPUSS_SWIM", "swim.png", R"(cols="6" rows="2" anim="once" framedelay="1" framemap="0,1,2,3,4,5")"},
            {"Image", "EP02_OCTOPUSS", "stay.png", R"(cols="4" rows="2" anim="loop" framedelay="1" framemap="0,1,2,3")"},
            {"Image", "IMG_VIKING_STAND", "viking.png", R"(cols="4" rows="8" anim="loop" framedelay="10")"},
            {"Image", "IMG_VIKING_WALK", "viking.png", R"(cols="4" rows="8" anim="loop" framedelay="10")"},
            {"Image", "IMG_SH_VIKING_HIT", "viking.png", R"(cols="4" rows="8" anim="once" framedelay="1" framemap="0,1,2,3")"},
            {"Image", "IMG_SH_VIKING_ANGRY", "viking.png", R"(cols="4" rows="8" anim="once" framedelay="1" framemap="0,1,2,3")"},
        });
        EXPECT_TRUE(media.resources->ParseResourcesFile(L"resources.xml"));
        EXPECT_TRUE(media.resources->LoadResources(L"G"));
        RegisterItemMakers();
        SetItemWorld(&world);
        ManagerMakerTable::Register(ManagerSlot::Animals, [this] {
            source = new AnimalSource();
            animals = source;
            return counted::ptr<BaseManager>(source);
        });
    }
    ~AnimalsBoardTest() override
    {
        // The board and its items go before the pictures and the world.
        board.reset();
        SetItemWorld(nullptr);
    }

    // Templates as templates.xml writes them.
    static void AddTemplates(LevelDescription& level, const std::string& xml)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(("<section>" + xml + "</section>").c_str()));
        level.AddTemplatesOfSection(document.child("section"));
    }
    // The board item on the cell, as a T (null when it is none).
    template <typename T>
    T* At(int row, int column)
    {
        LevelBoard::ItemPtr item = board->GetItemAt(row, column);
        return item.IsValid() ? dynamic_cast<T*>(item.operator->()) : nullptr;
    }
    // Ticks the board's items directly: ms milliseconds in steps of step.
    template <typename T>
    static void Step(T& item, int ms, int step = 10)
    {
        for (int done = 0; done < ms; done += step)
            item.Update(step);
    }

    TestHost media;
    ContentFolder content;
    RecordingWorld world;
    AnimalSource* source = nullptr;
    EventLog events;
};

} // namespace k3test
