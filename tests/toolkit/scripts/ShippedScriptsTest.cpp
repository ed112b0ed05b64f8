/*
 * Runs the animation scripts from the game's own resource folder and checks what the code around
 * them depends on: block names, action ids, and the first events a block sends. A change to a
 * script that renames an action or reorders its events fails here. An effect is loaded by name,
 * its listener collects the events, and a fixed number of 10 ms steps plays it.
 */
#include "toolkit/scripts/IXmlEffectListener.h"
#include "toolkit/scripts/XmlEffect.h"
#include "toolkit/scripts/XmlEffectAction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Events : IXmlEffectListener {
    void OnXmlEffectEvent(std::string, std::string onComplete, std::string actionId) override
    {
        // Written as completion word, slash, action id. "/drop" is thus an action without a
        // completion word, and "stop/settle" one whose word is "stop".
        seen.push_back(onComplete + "/" + actionId);
    }
    std::vector<std::string> seen;
};

// The game's own scripts, read from res/ as the game reads them.
class ShippedScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Scripts are found relative to the working directory. That belongs to the whole process,
        // so it is put back in TearDown for the tests that follow.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_ROOT);
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    std::filesystem::path previous;
};

// What the game's code relies on: the block it runs and the events the
// owner waits for, within 10 s of 10 ms steps.
TEST_F(ShippedScripts, EachScriptGivesTheEventsItsOwnerWaitsFor)
{
    // A row lists just the first events of a block; later ones are cut off and not checked. The
    // three events of "lava" show that it goes round again, and "no more" in "tree_fall" shows
    // that nothing follows the fade.
    const struct {
        const char* name;
        const char* block;
        std::vector<std::string> first;
    } cases[] = {
        { "animal_in", "start", { "/drop", "stop/settle" } },
        { "animal_out", "start", { "stop/rotate_out" } },
        { "res_in", "start", { "stop_no_hide/pop" } },
        { "bonus_in", "start", { "/pop", "stop_no_hide/settle" } },
        { "tree_fall", "start", { "stop/fade_out", "no more" } },
        { "obstacle_hide", "start", { "stop/fade_out" } },
        { "obstacle_res_hide", "start", { "stop/fade_out" } },
        { "arrow", "start", { "fade_in/fade_in", "/bob_out", "/bob_back" } },
        { "arrow", "hide", { "fade_out/fade_out" } },
        { "logo", "start", { "/fade_in", "/wait_logo", "stop/fade_out" } },
        { "comics", "show", { "fade_in/fade_in" } },
        { "comics", "hide", { "fade_out/fade_out" } },
        { "lava", "start", { "/glow_up", "/glow_down", "/glow_up" } },
        { "stamp_effect", "start", { "stop_no_hide/slam" } },
    };
    for (const auto& c : cases) {
        XmlEffect effect;
        Events events;
        effect.listener = &events;
        effect.Load(c.name);
        // The listener is set before the block runs, so that no event can be missed.
        effect.Prepare();
        effect.RunBlock(c.block);
        for (int i = 0; i < 1000; i++)
            effect.Update(10);
        // Cut to the length of the table; "no more" stands for events that never came.
        events.seen.resize(c.first.size(), "no more");
        EXPECT_EQ(events.seen, c.first) << c.name << " " << c.block;
    }
}

TEST_F(ShippedScripts, TheActionsCodeAdjustsAreThere)
{
    XmlEffect animal;
    animal.Load("animal_out");
    const auto rotate = animal.GetAction("rotate_out");
    // The target is changed in the loaded action before Start, as the script's own value has to be
    // replaced before the action runs. After 2 s, x must stand exactly on the new value.
    rotate->SetToValue("x", -1224);
    rotate->SetToValue("y", 0);
    animal.Start();
    for (int i = 0; i < 200; i++)
        animal.Update(10);
    EXPECT_EQ(animal.params.x, -1224);

    for (const char* name : { "tree_fall", "obstacle_hide", "obstacle_res_hide" }) {
        XmlEffect effect;
        effect.Load(name);
        EXPECT_GT(effect.GetAction("fade_out")->time, 0) << name;
    }
    XmlEffect logo;
    logo.Load("logo");
    EXPECT_EQ(logo.GetAction("wait_logo")->type, XmlEffectAction::kWait);
    XmlEffect comics;
    comics.Load("comics");
    EXPECT_GT(comics.GetAction("fade_in")->time, 0);
    comics.Prepare();
    // No Update follows: the block takes effect during RunBlock itself, so the picture is already
    // invisible before the first step.
    comics.RunBlock("init");
    EXPECT_EQ(comics.params.alpha, 0);
}

} // namespace
