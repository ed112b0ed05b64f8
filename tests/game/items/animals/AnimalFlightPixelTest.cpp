/*
 * Draws an animal shortly after it starts to leave and checks that its leaving picture has moved
 * along the flight. A small item world stands in for the game: it registers itself on
 * construction, hands the animal its source and swallows sounds. The animal is initialised, lands,
 * is told to leave, is stepped a little way and is then drawn in both passes. The events manager
 * has to exist before the animal and is dropped after it is gone.
 */
#include "framework/media/VelaImage.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ILevelDataUser.h"
#include "game/items/Animal.h"
#include "game/items/ItemWorld.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/OffscreenPixelTest.h"
#include "toolkit/events/EventsManager.h"
#include "ui/graphics/Graphics.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace {

// The level's animals manager as an animal reads it.
class Source : public IAnimalsSource {
public:
    bool HasActiveAnimal() override { return false; }
    int32_t GetShots() const override { return 1; }
};

class AnimalWorld : public ItemWorld {
public:
    // The world is reachable globally just as long as this object lives, so it must be declared
    // before the animal that uses it.
    AnimalWorld() { SetItemWorld(this); }
    ~AnimalWorld() override { SetItemWorld(nullptr); }
    IAnimalsSource* GetAnimalsSource(LevelBoard*) override { return &source; }
    void PlaySound(const std::string&) override {}
    Source source;
};

// An animal flying in or out cannot be clicked, yet its flight is drawn:
// the picture follows the script's offset above the other items.
class AnimalFlightPixelTest : public k3test::OffscreenPixelTest<64, 40> {};

TEST_F(AnimalFlightPixelTest, TheLeavingAnimalIsDrawnAlongItsFlight)
{
    new EventsManager();
    AnimalWorld world;
    LevelDescription level;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<s><template name="goat" type="animal" subtype="goat">
                                          <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template></s>)"));
    level.AddTemplatesOfSection(document.child("s"));
    counted::ptr<ItemTemplate> entry(new ItemTemplate);
    entry->name = "goat";
    entry->attributes["x"] = "2";
    entry->attributes["y"] = "1";
    {
        k3test::AtSourceRoot root; // the flight scripts
        Animal animal;
        animal.Init(level.templates, entry);
        auto standing = k3test::PlainPicture(8, 8, 0x00FF00);
        auto leaving = k3test::PlainPicture(8, 8, 0xFF0000);
        animal.image = standing.get();
        animal.image2 = leaving.get();
        animal.Appear();
        // A hundred steps of 10 ms give the flight in a full second to finish.
        for (int ms = 0; ms < 1000; ms += 10)
            animal.Update(10);
        ASSERT_TRUE(animal.IsVisible());
        // Leave is called directly here instead of through kicks, so the test itself puts the
        // animal into the unclickable state.
        animal.visible = false;
        animal.Leave();
        animal.Update(0);
        animal.Update(10);
        animal.Update(140);

        Vela::Graphics g(target.get(), false, true);
        animal.Draw(&g);
        animal.DrawOverlay(&g);
        const std::vector<uint32_t> frame = ReadBack("animal_flight.png");
        ASSERT_FALSE(frame.empty());
        // A tenth of the quad-in flight: 12 pixels of the 1224 to the left.
        EXPECT_GT(Channel(At(frame, 24, 20), 16), 200) << "the leaving picture, moved left";
        EXPECT_LT(Channel(At(frame, 24, 20), 8), 40);
        EXPECT_EQ(At(frame, 38, 20), 0u) << "nothing where it stood";
    }
    testing::DropEventsManager();
}

} // namespace
