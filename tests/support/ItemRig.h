/*
 * Builds real level items from XML written in a test and records what they ask of their
 * surroundings. ItemsTest feeds templates and an entry to the factory, and the resulting item
 * reaches FakeWorld through the registered ItemWorld. That fake answers from plain fields a test
 * can change at any time, and keeps requests in its string log, cell maps and particle lists,
 * while EventRecorder collects what the events manager delivers. A test adds its templates first,
 * then makes the item, drives it, and reads the world's records and Events().
 */
#pragma once

// A world around the items made of recording fakes, the game's own effect
// scripts and a few small pictures in a content folder of their own, and
// the item factory over templates written in the test.

#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "framework/util/MersenneTwister.h"
#include "game/items/LevelItem.h"
#include "tests/support/MediaRig.h"
#include "toolkit/events/CompleteEvent.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/TagEvent.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace k3test {

// Tooltips as comparable pairs of text and background.
inline std::pair<std::wstring, int32_t> Tip(const Vela::TooltipText& tip)
{
    return { tip.text, tip.backgroundIndex };
}
// Builds the expected side of a comparison with the overload above. With no arguments it gives the
// pair for a tooltip with empty text and background 0.
inline std::pair<std::wstring, int32_t> Tip(const std::wstring& text = L"", int32_t background = 0)
{
    return { text, background };
}

// A particle effect that notes what its owner does with it.
class FakeParticle : public ItemParticle {
public:
    FakeParticle(std::string name, float x, float y) : name(std::move(name)), x(x), y(y) {}
    void SetPosition(float newX, float newY) override
    {
        x = newX;
        y = newY;
    }
    // Only Start sets `started`, and nothing here clears it, so IsActive stays true after
    // StopEmission. A test tells a running effect from a stopped one by `emitting`.
    void Start() override { started = emitting = true; }
    void StopEmission() override { emitting = false; }
    // Adds up the time passed in, so two updates of 16 ms leave 32 here; no amount of time ends
    // the effect.
    void Update(float ms) override { updatedMs += ms; }
    void Render(Vela::Graphics*) override { renders++; }
    bool IsActive() const override { return started; }
    const std::string& GetName() const override { return name; }

    std::string name;
    float x;
    float y;
    bool started = false;
    bool emitting = false;
    float updatedMs = 0;
    int renders = 0;
};

// The board, managers and effects as the items see them, each answer set by
// the test and each request noted in `calls`.
class FakeWorld : public ItemWorld {
public:
    // Registers itself as the world the items talk to, and the destructor unregisters it. Only one
    // may live at a time, since destroying a second one would leave the first unregistered.
    FakeWorld() { SetItemWorld(this); }
    ~FakeWorld() override { SetItemWorld(nullptr); }

    Vela::Color ShadeColor(LevelBoard*) override { return shade; }
    // Compares addresses only. With `selected` left null, no real item counts as selected.
    bool IsSelectedItem(LevelBoard*, const LevelItem* item) override { return item == selected; }
    bool IsValleyBoard(LevelBoard*) override { return valley; }
    bool IsAnimalOnMap(LevelBoard*) override { return animal; }
    void HideAfterfireByTag(LevelBoard*, const std::string& tag, int32_t ms) override
    {
        Note("hide afterfire " + tag + " " + std::to_string(ms));
    }
    void RemoveOverImage(LevelBoard*, const std::string& tag) override { Note("remove over-image " + tag); }
    void BlinkOverImage(LevelBoard*, const std::string& tag) override { Note("blink over-image " + tag); }
    void QueueItemRemoval(LevelBoard*, LevelItem* item) override { Note("remove " + item->templateName); }
    void GetGridSize(LevelBoard*, int32_t& c, int32_t& r) override
    {
        c = columns;
        r = rows;
    }
    // Cells go into a map rather than into `calls`. Each cell keeps the last item that claimed it,
    // and the item pointers are not owned.
    void OccupyCell(LevelBoard*, int32_t column, int32_t row, LevelItem* item) override
    {
        occupied[{ column, row }] = item;
    }
    void FlagNotifyCell(LevelBoard*, int32_t column, int32_t row, LevelItem* item,
                        const counted::ptr<BoardItem>&) override
    {
        notified[{ column, row }] = item;
    }
    // The world owns board particles and hands out a bare pointer. Each sits in its own
    // allocation, so the pointer stays good when the vector grows. They come back already started,
    // unlike those from MakeParticle.
    ItemParticle* CreateBoardParticle(LevelBoard*, const std::string& name, float x, float y) override
    {
        boardParticles.push_back(std::make_unique<FakeParticle>(name, x, y));
        boardParticles.back()->Start();
        return boardParticles.back().get();
    }
    // Takes over a particle its item lets go of and keeps it until the world is destroyed, so
    // pointers to it in `made` remain usable after the item is gone.
    void AdoptParticle(LevelBoard*, std::unique_ptr<ItemParticle> particle) override
    {
        adopted.push_back(std::move(particle));
    }
    // The caller owns the new particle, and `made` only remembers its address. It is not started
    // here, so `started` shows whether the item did that itself.
    std::unique_ptr<ItemParticle> MakeParticle(const std::string& name, float x, float y) override
    {
        auto particle = std::make_unique<FakeParticle>(name, x, y);
        made.push_back(particle.get());
        return particle;
    }
    // Coordinates are cut toward zero to keep the log text short and exact: kind 2, 500 ms at
    // 12.9, 40.2 is noted as "bonus comet 2 500 at 12,40".
    void LaunchBonusComet(LevelBoard*, int32_t kind, int32_t ms, float x, float y) override
    {
        Note("bonus comet " + std::to_string(kind) + " " + std::to_string(ms) + " at "
             + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    }
    void LaunchTaskComet(LevelBoard*, float x0, float y0, float x1, float y1, const std::string& tag) override
    {
        Note("task comet " + tag + " " + std::to_string(static_cast<int>(x0)) + "," + std::to_string(static_cast<int>(y0))
             + " -> " + std::to_string(static_cast<int>(x1)) + "," + std::to_string(static_cast<int>(y1)));
    }
    void PlaySound(const std::string& id) override { Note("sound " + id); }
    ResourceAmounts GetStock() override { return stock; }
    int32_t GetFreeUnitsCount(LevelBoard*) override { return freeUnits; }
    bool CanInteract(LevelBoard*, LevelItem*) override { return interact; }
    // A task is open when its tag is a key of `openTasks`; the value is only its panel x, so an
    // open task may well sit at 0.
    bool HasOpenTask(LevelBoard*, const std::string& tag) override { return openTasks.count(tag) > 0; }
    int32_t GetTaskPanelX(LevelBoard*, const std::string& tag) override { return openTasks[tag]; }
    void MarkTaskComet(LevelBoard*, const std::string& tag) override { Note("comet flag " + tag); }

    void Note(const std::string& call) { calls.push_back(call); }
    // The made particles of that name, in order.
    std::vector<FakeParticle*> Made(const std::string& name) const
    {
        std::vector<FakeParticle*> found;
        for (FakeParticle* p : made)
            if (p->name == name)
                found.push_back(p);
        return found;
    }

    Vela::Color shade { 100, 150, 200, 255 };
    const LevelItem* selected = nullptr;
    bool valley = false;
    bool animal = false;
    int32_t columns = 64;
    int32_t rows = 44;
    ResourceAmounts stock { 100, 100, 100, 100, 100 };
    int32_t freeUnits = 3;
    bool interact = true;
    std::map<std::string, int32_t> openTasks;
    std::vector<std::string> calls;
    std::map<std::pair<int32_t, int32_t>, LevelItem*> occupied;
    std::map<std::pair<int32_t, int32_t>, LevelItem*> notified;
    std::vector<std::unique_ptr<FakeParticle>> boardParticles;
    std::vector<std::unique_ptr<ItemParticle>> adopted;
    std::vector<FakeParticle*> made;
};

// Every delivered event as "id" or "id:text".
class EventRecorder : public EventListener {
public:
    // The text is added only for the two event types that carry one. An event 7 of another type
    // gives "7", a TagEvent 7 with tag "tree" gives "7:tree".
    void OnEvent(Event* event) override
    {
        std::string line = std::to_string(event->GetId());
        if (auto* tagged = dynamic_cast<TagEvent*>(event))
            line += ":" + tagged->GetTag();
        if (auto* complete = dynamic_cast<CompleteEvent*>(event))
            line += ":" + complete->GetText();
        events.push_back(line);
    }
    std::vector<std::string> events;
};

// Items made through the factory from templates the test writes, on a
// stand-in board, with the scripts of res/animations and pictures:
// IMG_TREE (8 x 16 cels, two in a column), IMG_STUMP (8 x 8), IMG_PILE
// (16 x 16), IMG_BRIDGE (16 x 16 cels, four in a column), IMG_STRIP_A and
// IMG_STRIP_B (four 8 x 8 cels in a row, 10 ms each) and the check mark.
class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed gives each test the same run of random numbers, whatever ran before it.
        Vela::GetRandomGenerator().Seed(1);
        content.copyFiles(std::string(K3_SOURCE_ROOT) + "/res/animations", "res/animations");
        // A sheet holds its cels stacked, so its height is the cel height times the rows in the
        // manifest: 16 x 2 = 32 for the tree, 16 x 4 = 64 for the bridge. Change both together.
        content.writeNumbered("tree.png", 8, 32);
        content.writeNumbered("stump.png", 8, 8);
        content.writeNumbered("pile.png", 16, 16);
        content.writeNumbered("bridge.png", 16, 64);
        content.writeNumbered("strip.png", 32, 8);
        content.writeNumbered("check.png", 6, 6);
        content.writeManifest("resources.xml", "G", {
            {"Image", "IMG_TREE", "tree.png", R"(rows="2")"},
            {"Image", "IMG_STUMP", "stump.png"},
            {"Image", "IMG_PILE", "pile.png"},
            {"Image", "IMG_BRIDGE", "bridge.png", R"(rows="4")"},
            {"Image", "IMG_STRIP_A", "strip.png", R"(cols="4" anim="loop" framedelay="10")"},
            {"Image", "IMG_STRIP_B", "strip.png", R"(cols="4" anim="loop" framedelay="10")"},
            {"Image", "IMAGE_II_RES_CHECK", "check.png"},
        });
        // The manifest has to be parsed before its group can be loaded, and the files must be in
        // the content folder before either.
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"resources.xml"));
        ASSERT_TRUE(media.resources->LoadResources(L"G"));
        // The pointer is not kept; the manager is reached through Instance() from here on and
        // removed in TearDown.
        new EventsManager;
        EventsManager::Instance()->AddListener(&recorder);
        RegisterItemMakers();
    }
    void TearDown() override
    {
        // Empties the maker table that SetUp fills, so each test registers its makers afresh. The
        // manager goes here too, while `recorder`, which it was given by address, still exists.
        ItemMakerTable::Clear();
        testing::DropEventsManager();
    }

    // The wrapping element gives the text a single root, so several templates can be passed side
    // by side. A parse failure ends only this helper; the test itself runs on.
    void AddTemplates(const std::string& xml)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(("<section>" + xml + "</section>").c_str()));
        level.AddTemplatesOfSection(document.child("section"));
    }
    // The item a level entry (an `item` element) makes, on the board.
    template <typename T = LevelItem>
    counted::ptr<T> Make(const std::string& entryXml, bool interactive = true)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(entryXml.c_str()));
        counted::ptr<ItemTemplate> entry(new ItemTemplate);
        entry->ReadItemElement(document.first_child());
        counted::ptr<BoardItem> made = CreateItemFromTemplate(board, level, interactive, entry);
        T* item = counted::PtrDynamicCast<T>(made);
        EXPECT_NE(item, nullptr) << entryXml;
        return counted::PtrCopyChecked<T>(made);
    }
    // Events delivered since the last call.
    std::vector<std::string> Events()
    {
        EventsManager::Instance()->ProcessEvents();
        std::vector<std::string> events;
        events.swap(recorder.events);
        return events;
    }
    void SetText(const std::wstring& id, const std::wstring& text) { media.strings.SetString(id, text); }

    TestHost media;
    ContentFolder content;
    // Declared before `level`, so it is destroyed after it and stays registered while the
    // templates are released. Items held in local variables of a test are gone before either.
    FakeWorld world;
    EventRecorder recorder;
    LevelDescription level;
    // Items only hand the board to the world, which never looks into it.
    alignas(16) char boardToken[16] = {};
    // A non-null, aligned address that stands for a board. It may be passed on and compared but
    // never dereferenced, as no LevelBoard lives there.
    LevelBoard* board = reinterpret_cast<LevelBoard*>(boardToken);
};

} // namespace k3test
