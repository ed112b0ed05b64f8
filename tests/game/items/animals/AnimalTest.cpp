/*
 * Follows wolves and an octopus on a test board from their arrival through kicks to their
 * departure. Place puts an animal on the board while it still flies in, and Landed also waits
 * until it can be clicked. Each kick adds a share to a bar that drains with time; a full bar
 * drives the animal off, which posts 80 when it sets out and 81 when its flight is over. The
 * number of shots comes from the shared animals source, so tests that need another share set it
 * before they place the animal.
 */
#include "framework/resources/ResourceAccess.h"
#include "game/items/Animal.h"
#include "game/items/Octopus.h"
#include "tests/support/AnimalsRig.h"
#include "toolkit/events/GameEventIds.h"

#include <cmath>

namespace k3test {
namespace {

// The last two wolves differ only in image_spnt, 3 against 4, which puts them on either side of
// the board's middle.
const char* kAnimalTemplates = R"(
<template name="wolf" type="animal" subtype="wolf" image="IMG_WOLF" image2="IMG_WOLF_OUT" bar_pnt="8;-4" text="ANIMAL_WOLF">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="wolf_left" type="animal" subtype="wolf" image="IMG_WOLF" image2="IMG_WOLF_OUT" image_spnt="3;0">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="wolf_right" type="animal" subtype="wolf" image="IMG_WOLF" image2="IMG_WOLF_OUT" image_spnt="4;0">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="octopuss" type="animal" subtype="octopus" bar_pnt="8;-4">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
)";

// Take is asked for these two ids only, so other events on the board do not disturb the lists.
const std::initializer_list<int32_t> kAnimalEvents = { GameEventId::kAnimalLeaving, GameEventId::kAnimalLeft };

class AnimalTest : public AnimalsBoardTest {
protected:
    void SetUp() override
    {
        level = MakeLevel();
        AddTemplates(*level, kAnimalTemplates);
        Init(level);
    }
    // An animal of the template put on the board at the cell as the animals
    // manager does it, flying in.
    template <typename T = Animal>
    T& Place(const std::string& name, int column, int row)
    {
        counted::ptr<ItemTemplate> entry(new ItemTemplate());
        entry->name = name;
        entry->attributes["x"] = std::to_string(column);
        entry->attributes["y"] = std::to_string(row);
        T* animal = new T();
        // The counted pointer owns the animal from here on. Once it goes out of scope the board
        // has to keep the item alive, since the caller gets a plain reference.
        counted::ptr<BoardItem> held(animal);
        animal->SetBoard(board.get());
        animal->Init(level->templates, entry);
        board->PlaceItem(held);
        // Appear comes last, when the board, the template values and the cell are already set.
        animal->Appear();
        return *animal;
    }
    // An animal that has landed and can be clicked.
    Animal& Landed(const std::string& name = "wolf", int column = 10, int row = 10)
    {
        Animal& animal = Place(name, column, row);
        Step(animal, 1000);
        EXPECT_TRUE(animal.IsVisible()) << "\"animal_in\" has stopped";
        return animal;
    }

    counted::ptr<LevelDescription> level;
};

TEST_F(AnimalTest, AnAnimalLandsTakesKicksAndLeavesWithEighty_thenEightyOne)
{
    Animal& animal = Place("wolf", 10, 10);
    const int32_t x = animal.centerX;
    const int32_t y = animal.centerY;
    EXPECT_FALSE(animal.IsVisible());
    EXPECT_FALSE(animal.HitTest(x, y)) << "no kicks while it flies in";
    ASSERT_EQ(world.made.size(), 1u);
    EXPECT_EQ(world.made[0]->name, "AnimalBorn");
    EXPECT_TRUE(world.made[0]->started);
    Step(animal, 1000);
    EXPECT_TRUE(animal.HitTest(x, y));
    EXPECT_EQ(animal.hitsNeeded, 3);
    // The title is taken from TIP_WOLF, although the template's own text names ANIMAL_WOLF.
    media.strings.SetString(L"TIP_WOLF", L"A hungry wolf");
    EXPECT_EQ(animal.GetTitle(), L"A hungry wolf") << "the level's animal tooltip";

    animal.Kick();
    animal.Kick();
    EXPECT_EQ(world.Played("SND_ANIMAL_KICK"), 2);
    // Kicks only fill the bar. Whether the animal is driven off shows after the next update, so
    // each check follows one.
    animal.Update(10);
    EXPECT_TRUE(animal.IsVisible()) << "two of three shares";
    animal.Kick();
    animal.Update(10);
    EXPECT_FALSE(animal.IsVisible()) << "driven off";
    EXPECT_FLOAT_EQ(animal.GetKickFraction(), 1.0f) << "the bar shows full";
    Step(animal, 50);
    EXPECT_TRUE(events.Take(kAnimalEvents).empty());
    animal.Update(10);
    EXPECT_EQ(events.Take(kAnimalEvents), std::vector<std::string>{ "80" })
        << "one 50 ms period after the update that follows its driving off";
    EXPECT_EQ(world.Played("SND_ANIMAL_OUT"), 1);
    EXPECT_EQ(animal.image->GetCelWidth(), 24) << "the leaving picture";
    Step(animal, 1490);
    EXPECT_TRUE(events.Take(kAnimalEvents).empty()) << "still flying out";
    Step(animal, 2000);
    EXPECT_EQ(events.Take(kAnimalEvents), std::vector<std::string>{ "81" }) << "once, at the end of the flight";
}

TEST_F(AnimalTest, TheKickBarDrainsBetweenKicksAndTheShotsSetTheShare)
{
    // One kick is worth 1 / shots of the bar, and msBetween is the draining time after each kick,
    // the last one included.
    struct Case {
        int32_t shots;
        int32_t kicks;
        int32_t msBetween;
        bool leaves;
    };
    const Case cases[] = {
        { 3, 3, 100, true },   // three quick kicks
        { 3, 3, 3000, false }, // the bar loses 0.12 a second between them
        { 1, 1, 0, true },
        { 0, 1, 0, true }, // an infinite share
        { 2, 1, 0, false },
    };
    int column = 4;
    for (const Case& c : cases) {
        source->shots = c.shots;
        Animal& animal = Landed("wolf", column, 10);
        // Each case leaves its animal where it is, so the next one gets a cell four columns on.
        column += 4;
        for (int i = 0; i < c.kicks; i++) {
            animal.Kick();
            Step(animal, c.msBetween);
        }
        animal.Update(10);
        EXPECT_EQ(!animal.IsVisible(), c.leaves) << c.shots << " shots, " << c.kicks << " kicks";
    }
    source->shots = 3;
    Animal& animal = Landed("wolf", column, 10);
    animal.Kick();
    Step(animal, 1000);
    EXPECT_NEAR(animal.GetKickFraction(), 1.0f / 3.0f - 0.12f, 0.001f);
    // About 0.213 is left and five seconds would take 0.6, so the bar has to stop at zero.
    Step(animal, 5000);
    EXPECT_EQ(animal.GetKickFraction(), 0.0f) << "never below empty";
}

TEST_F(AnimalTest, ItLeavesTowardsTheNearerSideOfTheBoard)
{
    // Column 32 is pixel 512; the wider leaving picture moves the offset
    // 4 pixels left, so an offset of 3 leaves from 511, one of 4 from 512.
    const std::pair<const char*, float> cases[] = { { "wolf_left", -1.0f }, { "wolf_right", 1.0f } };
    for (const auto& [name, side] : cases) {
        source->shots = 1;
        Animal& animal = Landed(name, 32, 20 + static_cast<int>(side));
        animal.Kick();
        // The update that drives it off takes 10 ms, the delay 50 and the update that posts 80
        // another 10, which makes 70.
        Step(animal, 70);
        ASSERT_FALSE(events.Take(kAnimalEvents).empty()) << name;
        Step(animal, 750);
        // Multiplying by the side turns a flight to the left, where x is negative, into a positive
        // distance, so one check serves both directions.
        EXPECT_GT(animal.effect.params.x * side, 100.0f) << name;
    }
}

TEST_F(AnimalTest, TheFacingRowFollowsTheCastleAndFallsBackToRowZero)
{
    Animal& animal = Landed();
    animal.SetFrameSet(1);
    EXPECT_EQ(animal.frameSequence, 1);
    animal.SetFrameSet(5);
    // The requested set is kept as given; only the row that gets drawn falls back.
    EXPECT_EQ(animal.frameSet, 5);
    EXPECT_EQ(animal.frameSequence, 0) << "the picture has two rows";
}

TEST_F(AnimalTest, AnOctopusCanBeKickedAtOnceAndLeavesWithoutDelay)
{
    Octopus& octopus = Place<Octopus>("octopuss", 12, 12);
    EXPECT_TRUE(octopus.IsVisible()) << "clickable while it shows itself";
    octopus.Update(10);
    octopus.Kick();
    octopus.Kick();
    octopus.Kick();
    // A wolf needs a further 60 ms before its 80. The octopus posts it in the update that finds
    // the bar full.
    octopus.Update(10);
    EXPECT_FALSE(octopus.IsVisible());
    EXPECT_EQ(events.Take(kAnimalEvents), std::vector<std::string>{ "80" }) << "in the same update";
    Step(octopus, 300);
    EXPECT_EQ(events.Take(kAnimalEvents), std::vector<std::string>{ "81" });
    EXPECT_TRUE(octopus.GetTooltip(true).backgroundIndex == 0);
}

TEST_F(AnimalTest, AnOctopusSwimsInThenStaysOnItsLoop)
{
    Octopus& octopus = Place<Octopus>("octopuss", 12, 12);
    octopus.SetFrameSet(1);
    Step(octopus, 100);
    // The part is dereferenced next, so a missing one has to end the test here.
    ASSERT_NE(octopus.animator->GetCurrentPart(), nullptr);
    EXPECT_EQ(octopus.animator->GetCurrentPart()->image, Vela::GetImageById("EP02_OCTOPUSS", false));
    Step(octopus, 1000);
    EXPECT_EQ(octopus.animator->GetCurrentPart()->image, Vela::GetImageById("EP02_OCTOPUSS", false))
        << "the stay loop never finishes";
}

} // namespace
} // namespace k3test
