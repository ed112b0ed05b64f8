/*
 * Plays XML animation scripts through XmlEffect and compares what every update leaves behind with
 * expected text rows. The fixture copies its scripts into a content folder, loads one picture and
 * links effect and listener to each other; a test then calls Load followed by Start, or by Prepare
 * and RunBlock to play a single block. Run steps the effect, and Row turns its parameters, drawn
 * values, state and events into one line for comparison. Further tests cover number and name
 * parsing, loading from a mounted archive, and script errors that end the process, which run as
 * death tests.
 */
#include "engine/files/KResource.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "tests/support/MediaRig.h"
#include "toolkit/scripts/IXmlEffectListener.h"
#include "toolkit/scripts/ScriptText.h"
#include "toolkit/scripts/XmlEffect.h"
#include "toolkit/scripts/XmlEffectAction.h"

#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A fixture that cannot be opened comes back as
// empty text, so the failure shows up later, in the test that loads the script.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(fs::path(K3_SCRIPT_FIXTURES) / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Notes each listener call and whether the effect was still shown then.
struct Listener : IXmlEffectListener {
    // Visibility is read during the call, not afterwards, so " hidden" in a recorded event proves
    // that the effect was hidden before the listener was told.
    void OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId) override
    {
        events.push_back(effectName + "/" + onComplete + "/" + actionId + (effect->IsVisible() ? "" : " hidden"));
    }
    // Not owned, and dereferenced on each event, so it must be set before the effect can report
    // anything; SetUp does that.
    XmlEffect* effect = nullptr;
    std::vector<std::string> events;
};

// One line per update: the numbers, the drawn copy, the state, the events.
std::string Row(const XmlEffect& e, const std::vector<std::string>& events)
{
    // %g drops trailing zeros, so alpha prints as 255 or 63.75 and the expected rows stay short.
    // The params stand left of the first bar, the drawn values right of it.
    char text[160];
    std::snprintf(text, sizeof text, "x%g y%g a%g sx%g | dx%g dy%g a%g sx%g |%s%s", e.params.x, e.params.y,
                  e.params.alpha, e.params.scalex, e.dx, e.dy, e.alpha, e.scaleX, e.IsVisible() ? " shown" : "",
                  e.IsActive() ? " active" : "");
    std::string row = text;
    for (const std::string& event : events)
        row += " " + event;
    return row;
}

// Scripts from the fixtures in a content folder of their own, with one
// picture "IMG_DOT" loaded for the image command.
class XmlEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The base name is kept because Load("trace") looks for res/animations/trace.xml.
        for (const char* name : { "trace", "lists", "no_start", "missing_action", "broken" })
            content.writeText(std::string("res/animations/") + name + ".xml", ReadFixture(std::string(name) + ".xml"));
        content.writeNumbered("dot.png", 2, 2);
        content.writeManifest("resources.xml", "G", {
            {"Image", "IMG_DOT", "dot.png"},
        });
        // A fatal failure here makes gtest skip the test body, so no test runs without its
        // picture.
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"resources.xml"));
        ASSERT_TRUE(media.resources->LoadResources(L"G"));
        // Both directions are needed: the effect calls the listener, and the listener asks the
        // effect whether it is visible.
        listener.effect = &effect;
        effect.listener = &listener;
    }
    // A mounted archive belongs to no fixture member, so without this it would still be mounted
    // when the next test starts.
    void TearDown() override { unmountAllArchives(); }

    // Events are cleared before each update, so a row holds only those of its own update. After
    // the call, listener.events still holds the events of the last update.
    std::vector<std::string> Run(int steps, int dt)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < steps; i++) {
            listener.events.clear();
            effect.Update(dt);
            rows.push_back(Row(effect, listener.events));
        }
        return rows;
    }

    k3test::TestHost media;
    k3test::ContentFolder content;
    XmlEffect effect;
    Listener listener;
};

TEST_F(XmlEffectTest, StartSlidesThenWaitsThenStopsHiddenBeforeTheListenerHears)
{
    effect.Load("trace");
    effect.Start();
    // The slide takes 100 ms, so each 25 ms step adds 25 to x and 255 / 4 = 63.75 to alpha. The
    // drawn values are those from before the latest tween step: with x at 50, dx is still 25. That
    // is why x reaches 100 in the fourth row and dx only in the fifth, where the slide also
    // reports its end.
    const std::vector<std::string> golden = {
        "x25 y0 a63.75 sx1 | dx0 dy0 a0 sx1 | shown active",
        "x50 y0 a127.5 sx1 | dx25 dy0 a63.75 sx1 | shown active",
        "x75 y0 a191.25 sx1 | dx50 dy0 a127.5 sx1 | shown active",
        "x100 y0 a255 sx1 | dx75 dy0 a191.25 sx1 | shown active",
        // The slide ends; its follow-up block starts and steps in the same update.
        "x100 y0 a255 sx1 | dx100 dy0 a255 sx1 | shown active trace/slid/slide",
        "x100 y0 a255 sx1 | dx100 dy0 a255 sx1 | shown active",
        "x100 y0 a255 sx1 | dx100 dy0 a255 sx1 | trace/stop/pause hidden",
        "x100 y0 a255 sx1 | dx100 dy0 a255 sx1 |",
    };
    // The eighth update comes after the stop: it reports no event, and the effect is neither shown
    // nor active.
    EXPECT_EQ(Run(8, 25), golden);
}

TEST_F(XmlEffectTest, ALoopingBlockRestartsFromItsFromValuesUntilStopped)
{
    effect.Load("trace");
    effect.Prepare();
    effect.RunBlock("loop");
    // The bob moves y from 0 to 10 in 40 ms, so a 20 ms step adds 5. In the third update it ends,
    // goes back to its from value and steps again at once, which gives y5 with dy0 instead of y10.
    const std::vector<std::string> golden = {
        "x0 y5 a255 sx1 | dx0 dy0 a255 sx1 | shown active",
        "x0 y10 a255 sx1 | dx0 dy5 a255 sx1 | shown active",
        "x0 y5 a255 sx1 | dx0 dy0 a255 sx1 | shown active trace/bobbed/bob",
        "x0 y10 a255 sx1 | dx0 dy5 a255 sx1 | shown active",
        "x0 y5 a255 sx1 | dx0 dy0 a255 sx1 | shown active trace/bobbed/bob",
    };
    EXPECT_EQ(Run(5, 20), golden);
    // Stop leaves the parameters and the drawn values as they were; only the shown and active
    // flags go.
    effect.Stop();
    EXPECT_EQ(Run(1, 20).back(), "x0 y5 a255 sx1 | dx0 dy0 a255 sx1 |");
}

// Scripts that restart themselves without end: a block that loops through a
// wait of no time, and one whose two commands each restart it (its tweens
// would double at every end). Updates stay bounded and the effect plays on.
TEST_F(XmlEffectTest, SelfRestartingBlocksNeitherFreezeAnUpdateNorMultiplyWithoutBound)
{
    // In "twice" both commands restart the block, so without a limit the running waits would go 2,
    // 4, 8 and so on. In "instant" a wait is over as soon as it starts, so one update could chain
    // restarts forever.
    content.writeText("res/animations/restart.xml", R"(<animation><commands>
        <wait id="none" type="wait" time="0"/><wait id="short" type="wait" time="10"/></commands><program>
        <block id="instant"><command action="none" on_complete="again" block_on_complete="instant"/></block>
        <block id="twice"><command action="short" on_complete="one" block_on_complete="twice"/>
                          <command action="short" on_complete="two" block_on_complete="twice"/></block>
        </program></animation>)");
    for (const char* block : { "instant", "twice" }) {
        effect.Load("restart");
        effect.Prepare();
        effect.RunBlock(block);
        // Keeps the largest number of events from a single update, since a total over all 200
        // would hide one runaway update.
        size_t busiest = 0;
        for (int update = 0; update < 200; update++) {
            listener.events.clear();
            effect.Update(10);
            busiest = std::max(busiest, listener.events.size());
        }
        // The list was cleared before the last update, so this asks whether the block still
        // reports at the very end and not just at some time before.
        EXPECT_GT(listener.events.size(), 0u) << block << " stopped playing";
        // One update ends at most 257 chained tracks, or the bounded tweens.
        EXPECT_LE(busiest, 257u + XmlEffect::kMaxRunningTweens) << block;
    }
}

TEST_F(XmlEffectTest, StopNoHideEndsTheChainAndKeepsTheLastFrameShown)
{
    effect.Load("trace");
    effect.Prepare();
    effect.RunBlock("keep");
    // The middle part of an event is the command's on_complete word. Here it is stop_no_hide, and
    // the fourth row is still shown and active, whereas "stop" in the first test hides the effect.
    const std::vector<std::string> golden = {
        "x0 y0 a255 sx1 | dx0 dy0 a255 sx1 | shown active",
        "x0 y0 a255 sx1 | dx0 dy0 a255 sx1 | shown active",
        "x0 y0 a255 sx1 | dx0 dy0 a255 sx1 | shown active trace/stop_no_hide/pause",
        "x0 y0 a255 sx1 | dx0 dy0 a255 sx1 | shown active",
    };
    EXPECT_EQ(Run(4, 25), golden);
}

TEST_F(XmlEffectTest, SetChangesAtOnceNeverCompletesAndIsDrawnOnlyAfterATweenSteps)
{
    effect.Load("trace");
    effect.Prepare();
    effect.RunBlock("instant");
    // No update has run yet: the set commands have already changed y and scalex, while the drawn
    // values still hold the old ones.
    EXPECT_EQ(Row(effect, {}), "x0 y7 a255 sx2 | dx0 dy0 a255 sx1 | shown active");
    // Three equal rows: with no tween stepping, updates alone do not carry the new values over to
    // the drawn side.
    const std::vector<std::string> golden(3, "x0 y7 a255 sx2 | dx0 dy0 a255 sx1 | shown active");
    EXPECT_EQ(Run(3, 25), golden) << "no completion, so its block_on_complete never runs";
    // This block brings a tween, and its first step copies y7 and sx2 to the drawn values.
    effect.RunBlock("rest");
    EXPECT_EQ(Run(1, 25).back(), "x0 y7 a255 sx2 | dx0 dy7 a255 sx2 | shown active");
}

TEST_F(XmlEffectTest, SetImageTakesTheImageByIdAndAnEmptyIdLeavesIt)
{
    effect.Load("trace");
    effect.Prepare();
    effect.RunBlock("picture");
    EXPECT_EQ(effect.GetImage(), Vela::GetImageById("IMG_DOT", false));
    // Needed beside the comparison above, which would also hold if both sides were null.
    ASSERT_NE(effect.GetImage(), nullptr);
    // Setting the picture leaves position, alpha and scale alone, in the parameters as well as in
    // the drawn values.
    EXPECT_EQ(Run(2, 25), std::vector<std::string>(2, "x0 y0 a255 sx1 | dx0 dy0 a255 sx1 | shown active"));
}

TEST_F(XmlEffectTest, CommandsOfOneBlockRunTogetherAndReportTheirOwnActions)
{
    effect.Load("trace");
    effect.Prepare();
    effect.RunBlock("pair");
    // Run would clear the events between updates, so they are gathered by hand here, and cleared
    // after copying so that none is counted twice.
    std::vector<std::string> events;
    for (int i = 0; i < 4; i++) {
        effect.Update(20);
        events.insert(events.end(), listener.events.begin(), listener.events.end());
        listener.events.clear();
    }
    EXPECT_EQ(events, (std::vector<std::string> { "trace/one/bob", "trace/two/pause" }));
}

TEST_F(XmlEffectTest, StartingAgainDropsRunningTweensSilentlyAndRenumbers)
{
    effect.Load("trace");
    effect.Start();
    // Takes the first slide halfway, to x 50.
    Run(2, 25);
    effect.Start();
    // The first slide would have ended within four more steps; only the new one reports.
    const std::vector<std::string> rows = Run(5, 25);
    // x is 25 again and not 75, so the slide began anew instead of going on from where it was.
    EXPECT_EQ(rows[0], "x25 y0 a63.75 sx1 | dx0 dy0 a0 sx1 | shown active");
    EXPECT_EQ(rows[4], "x100 y0 a255 sx1 | dx100 dy0 a255 sx1 | shown active trace/slid/slide");
}

TEST_F(XmlEffectTest, ActionsFollowTheListRules)
{
    effect.Load("lists");
    // Actions can be looked up right after Load; neither Prepare nor Start is needed.
    const auto dup = effect.GetAction("dup");
    EXPECT_EQ(dup->paramNames, (std::vector<std::string> { "param1" })) << "the later action of an id wins";
    const auto pieces = effect.GetAction("pieces");
    EXPECT_EQ(pieces->type, XmlEffectAction::kSpline);
    EXPECT_EQ(pieces->easing, 4);
    EXPECT_EQ(pieces->equation, 0) << "no subtype eases in";
    EXPECT_FLOAT_EQ(pieces->time, 2.5f);
    EXPECT_EQ(pieces->toValues, (std::vector<float> { 15.0f, 0.0f, 9.0f }));
    const auto twice = effect.GetAction("twice");
    EXPECT_EQ(twice->easing, 0) << "no type is linear";
    EXPECT_EQ(twice->equation, 2);
    const auto odd = effect.GetAction("odd");
    EXPECT_EQ(odd->type, XmlEffectAction::kMove);
    EXPECT_EQ(odd->fromValues, (std::vector<float> { -1, 2, 3 }));
    EXPECT_EQ(odd->toValues, (std::vector<float> { 5, 6, 7, 0 })) << "a trailing comma adds a piece";

    // Values are set by parameter name, which picks the index. "param4" is the second name and
    // "nothing" the third, so those places change; "absent" matches no name and changes nothing.
    odd->SetToValue("param4", 60);
    odd->SetFromValue("nothing", 1);
    odd->SetToValue("absent", 1);
    EXPECT_EQ(odd->toValues, (std::vector<float> { 5, 60, 7, 0 }));
    EXPECT_EQ(odd->fromValues, (std::vector<float> { -1, 2, 1 }));
}

TEST_F(XmlEffectTest, ParametersAreMatchedByPosition)
{
    effect.Load("lists");
    effect.Prepare();
    // "x, y": only x is driven, " y" names nothing; time 0 ends in the first step.
    effect.RunBlock("start");
    effect.params.param1 = 0;
    effect.Update(10);
    // The first value goes to the first name. y staying 0 shows that the space in " y" is not
    // trimmed away.
    EXPECT_EQ(effect.params.x, 3);
    EXPECT_EQ(effect.params.y, 0);
}

TEST(ScriptText, NumbersAreReadInTheClassicLocaleWhateverTheUserLocale)
{
    // A decimal-comma locale, when the system has one, must change nothing.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because the next setlocale call may overwrite the text that the
    // returned pointer refers to.
    const std::string saved = previous ? previous : "C";
    // If the system lacks this locale the call returns null and changes nothing, and the cases
    // still run under the current one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Leading spaces are skipped and reading stops at the first character that does not fit: "1,5"
    // gives 1 and "3e" gives 3. Words, "inf" and values too large for a float give 0.
    const struct {
        const char* text;
        float value;
    } cases[] = { { "1.5", 1.5f },     { "  -2.25e1x", -22.5f }, { "+.5", 0.5f }, { "abc", 0.0f },
                  { "", 0.0f },        { "inf", 0.0f },          { "1,5", 1.0f }, { "3e", 3.0f },
                  { "1e99", 0.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(scripttext::ParseFloat(c.text), c.value) << c.text;
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Empty pieces are kept, also after a trailing comma, because names and values are matched by
    // position. Wholly empty text gives no names at all, not one empty name.
    EXPECT_EQ(scripttext::ParseNameList("x,,y,"), (std::vector<std::string> { "x", "", "y", "" }));
    EXPECT_TRUE(scripttext::ParseNameList("").empty());
    // Path separators, dots, colons, spaces and empty text are all refused, so a script name
    // cannot lead out of the animations folder.
    for (const char* name : { "../x", "a/b", "a.b", "", "a b", "C:x" })
        EXPECT_FALSE(scripttext::IsPlainName(name)) << name;
    EXPECT_TRUE(scripttext::IsPlainName("animal_in2"));
}

TEST_F(XmlEffectTest, ScriptsLoadFromAMountedArchive)
{
    {
        // The inner scope finishes the archive and destroys its writer before the file is mounted.
        ZipWriter zip("content.zip");
        // No loose file is called zipped.xml, so a successful load can only have come from the
        // archive.
        ASSERT_TRUE(zip.add("res/animations/zipped.xml", ReadFixture("trace.xml"), true, nullptr));
        ASSERT_TRUE(zip.close());
    }
    ASSERT_EQ(mountArchive("content.zip", 0, nullptr), K_RES_OK);
    effect.Load("zipped");
    effect.Start();
    // The seventh 25 ms update is the one in which this script stops, as in the first test, and
    // its event is what stays in the list.
    Run(7, 25);
    EXPECT_EQ(listener.events, (std::vector<std::string> { "zipped/stop/pause hidden" }));
}

using XmlEffectDeathTest = XmlEffectTest;

// The alias keeps the same fixture under a suite name ending in DeathTest, and gtest runs such
// suites before the others.
TEST_F(XmlEffectDeathTest, EveryScriptErrorEndsTheProgramWithItsMessage)
{
    // In this style gtest starts the test program again for each death check, so the child goes
    // through SetUp itself and does not fork a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(effect.Load("broken"), ::testing::ExitedWithCode(1),
                "animation 'broken' parse error: '.*mismatch");
    EXPECT_EXIT(effect.Load("absent"), ::testing::ExitedWithCode(1),
                "animation 'absent' parse error: 'File was not found'");
    // The expected text is a regular expression, so the literal parentheses have to be escaped.
    EXPECT_EXIT(effect.Load("../escape"), ::testing::ExitedWithCode(1), "XmlEffect::Load\\( '../escape' \\) failed");
    EXPECT_EXIT(
        {
            effect.Load("missing_action");
            effect.Prepare();
        },
        ::testing::ExitedWithCode(1), "EffectCommand: Action 'glow' was not found");
    // The statement runs in a child process, so what it loads does not reach the effect of the
    // checks after it.
    EXPECT_EXIT(
        {
            effect.Load("no_start");
            effect.Start();
        },
        ::testing::ExitedWithCode(1), "XmlEffect: Block 'start' was not found");
    EXPECT_EXIT(
        {
            effect.Load("trace");
            effect.GetAction("glow");
        },
        ::testing::ExitedWithCode(1), "XmlEffect: EffectAction 'glow' was not found");
}

TEST_F(XmlEffectDeathTest, ATweenOutsideTheCommandRegisterIsAContentErrorNotACrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One step puts 25 of the slide's 100 ms behind it. The five updates after the reload carry it
    // past its end, so the exit comes even if a tween looks for its command only on finishing.
    EXPECT_EXIT(
        {
            effect.Load("trace");
            effect.Start();
            effect.Update(25);
            // Reloading empties the register under the running slide ("8": the
            // blocks are numbered in id order, "start" last).
            effect.Load("trace");
            for (int i = 0; i < 5; i++)
                effect.Update(25);
        },
        ::testing::ExitedWithCode(1), "XmlEffect 'trace': tween '8' belongs to no command");
}

} // namespace
