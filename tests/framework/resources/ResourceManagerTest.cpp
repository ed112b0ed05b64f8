/*
 * Loads, looks up and unloads resource groups against a test host and real encoded files,
 * following each resource from manifest entry to decoded pixels, sample, stream or movie. A group
 * is started, then loaded one resource per call until the call returns false, which means either
 * finished or failed. Images are shared by path and variant and outlive their group until a purge.
 * The last test runs loading on a second thread while the main thread uploads and purges.
 */
#include "engine/system/KSysThread.h"
#include "framework/media/ImageManager.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManager.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/MediaRig.h"
#include "tests/support/MediaFileRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Vela::ResourceManager;
using Vela::VelaImage;

// The free lookup functions in Vela reach the managers of the host, so a test can mix them with
// direct calls on manager(). The content folder is declared before the host and, by C++ rules, is
// destroyed after it, so the files outlast the managers that read them.
class ResourceManagerTest : public ::testing::Test {
protected:
    // The picture log is reached through a global function, so counts from an earlier test in the
    // same process would otherwise remain.
    void SetUp() override { k3test::pictureLog().reset(); }

    bool parse(const std::string& sections)
    {
        // Only the sections are passed in; the root element is added here.
        content.writeText("res/xml/resources.xml", "<ResourceManifest>" + sections + "</ResourceManifest>");
        return manager().ParseResourcesFile(L"res/xml/resources.xml");
    }
    ResourceManager& manager() { return *host.resources; }
    std::vector<uint32_t> pixelsOf(const std::wstring& id)
    {
        // Passing true makes a missing or unloaded image throw, so the pointer needs no check. The
        // pixels are copied out, which lets a test compare them after the image has been unloaded.
        VelaImage* image = Vela::GetImageByWideId(id, true);
        const uint32_t* bits = image->GetBits();
        return std::vector<uint32_t>(bits, bits + static_cast<size_t>(image->GetWidth()) * image->GetHeight());
    }

    k3test::ContentFolder content;
    k3test::TestHost host;
};

TEST_F(ResourceManagerTest, GroupsLoadOneResourceAtATimeAndUnload)
{
    content.writeNumbered("img/a.png", 2, 2);
    content.writeNumbered("img/b.png", 3, 1);
    content.write("snd/beep.wav", k3test::makeWav(std::vector<int16_t>(200, 1000), 1, 22050));
    // The entry "b" has no ending, and "none" has no file behind it. The "!program" entry is
    // registered but takes no part in the group's count or in its loading.
    ASSERT_TRUE(parse(R"(<Resources id="G"><SetDefaults path="img"/>
        <Image path="a.png"/><Image path="b"/><Image id="own" path="!program"/>
        <SetDefaults path="snd"/><Sound path="beep"/><Sound id="gone" path="none"/></Resources>)"));
    EXPECT_EQ(manager().GetGroupResourceCount(L"G"), 4);

    k3test::LogCapture log;
    manager().StartLoadResources(L"G");
    int steps = 0;
    // A sound that can't be loaded is logged and passed over, so the call still returns true for
    // it. A missing image, stream or movie ends the group instead.
    while (manager().LoadNextResource())
        steps++;
    EXPECT_EQ(steps, 4) << "one call per resource to load, the failed sound included";
    EXPECT_NE(log.text().find("Failed to load sound: snd/none"), std::string::npos);
    EXPECT_FALSE(manager().IsGroupLoaded(L"G")) << "only LoadResources records a loaded group";
    EXPECT_EQ(Vela::GetImageById("a", true)->GetWidth(), 2);
    EXPECT_EQ(Vela::GetImageById("b", true)->GetWidth(), 3) << "found under an ending";
    EXPECT_GE(Vela::GetSoundById("beep", true), 0);
    // The record exists but its load failed, so the quiet lookup gives -1 and the strict one
    // throws.
    EXPECT_EQ(Vela::GetSoundById("gone", false), -1);
    EXPECT_THROW(Vela::GetSoundById("gone", true), Vela::ResourceManagerException);

    // Starting a group again skips what is already loaded: of the four resources only the lost
    // sound is tried, which makes one true result and then false.
    manager().StartLoadResources(L"G");
    EXPECT_TRUE(manager().LoadNextResource()) << "loading again only retries what is not loaded: the lost sound";
    EXPECT_FALSE(manager().LoadNextResource());
    // The missing sound doesn't prevent success here either, and the group is recorded as loaded.
    EXPECT_TRUE(manager().LoadResources(L"G"));
    EXPECT_TRUE(manager().IsGroupLoaded(L"G"));

    manager().DeleteGroup(L"G");
    EXPECT_FALSE(manager().IsGroupLoaded(L"G"));
    EXPECT_EQ(Vela::GetImageById("a", false), nullptr);
    // Deleting a group drops the loaded data, and a strict lookup then throws just as for an
    // unknown id.
    EXPECT_THROW(Vela::GetImageById("a", true), Vela::ResourceManagerException) << "unloaded";
    EXPECT_EQ(Vela::GetSoundById("beep", false), -1);
    EXPECT_EQ(host.images->GetEntryCount(), 2u) << "shared images wait for the purge";
    // Deleting the group released the last users of both images, so this purge may free them.
    host.images->Purge(false);
    EXPECT_EQ(host.images->GetEntryCount(), 0u);
}

TEST_F(ResourceManagerTest, SoundsMusicAndMoviesLoadThroughTheirManagers)
{
    content.write("beep.wav", k3test::makeWav(std::vector<int16_t>(200, 1000), 1, 22050));
    content.write("theme.ogg", k3test::encodeVorbis(k3test::makeTone(4410, 2, 44100, 440.0, 8000.0), 2, 44100));
    k3test::MovieRecipe recipe;
    recipe.frames = { { 100, 128, 128 } };
    content.write("intro.ogv", k3test::encodeMovie(recipe));
    // Three music entries name the same file. The first two share a stream, while forceload makes
    // the third open its own.
    ASSERT_TRUE(parse(R"(<Resources id="G"><Sound path="beep.wav" volume="30"/><Music path="theme.ogg" volume="40"/>
        <Music id="again" path="theme.ogg" volume="40"/><Music id="forced" path="theme.ogg" forceload=""/>
        <Movie path="intro.ogv"/></Resources>
        <Resources id="NO_MUSIC"><Music path="none.ogg"/></Resources>
        <Resources id="NO_MOVIE"><Movie path="none.ogv"/></Resources>)"));
    ASSERT_TRUE(manager().LoadResources(L"G"));
    const int sample = manager().GetSoundThrow(L"beep");
    EXPECT_EQ(host.sounds->GetInitialSampleVolume(sample), 30);
    const int stream = manager().GetMusicThrow(L"theme");
    EXPECT_EQ(host.music->GetCurrentStreamVolume(stream), 40);
    EXPECT_EQ(manager().GetMusicThrow(L"again"), stream) << "an already loaded stream is shared";
    EXPECT_NE(manager().GetMusicThrow(L"forced"), stream);
    ASSERT_NE(manager().GetMovieThrow(L"intro"), nullptr);

    manager().DeleteGroup(L"G");
    // The ids were saved before the group was deleted, so an empty path under the same id shows
    // that the slot was given up.
    EXPECT_EQ(host.sounds->GetPath(sample), L"") << "the sample is released";
    EXPECT_EQ(host.music->GetPath(stream), L"");
    EXPECT_THROW(manager().GetMovieThrow(L"intro"), Vela::ResourceManagerException);

    // A missing stream fails the whole group, unlike a missing sound. The next group can be tried
    // at once, because each load starts by clearing the earlier failure.
    EXPECT_FALSE(manager().LoadResources(L"NO_MUSIC"));
    EXPECT_EQ(manager().GetErrorText(), L"Failed to load stream: none.ogg");
    EXPECT_FALSE(manager().LoadResources(L"NO_MOVIE"));
    EXPECT_EQ(manager().GetErrorText(), L"Vela::ResourceManager::DoLoadMovie : ERROR : Failed to load Movie: none.ogv");
}

TEST_F(ResourceManagerTest, AFailedGroupStopsLoadingUntilTheNextStart)
{
    content.writeNumbered("ok.png", 1, 1);
    // The missing image comes first, so the valid one shows whether loading went on past the
    // failure.
    ASSERT_TRUE(parse(R"(<Resources id="G"><Image path="missing.png"/><Image path="ok.png"/></Resources>)"));
    EXPECT_FALSE(manager().LoadResources(L"G"));
    EXPECT_EQ(manager().GetErrorText(), L"Failed to load image: missing.png");
    // While a failure is pending this returns false without loading anything.
    EXPECT_FALSE(manager().LoadNextResource());
    EXPECT_EQ(Vela::GetImageById("ok", false), nullptr) << "nothing after the failure was loaded";

    // Starting a group clears the failure, and no new parse is needed.
    manager().StartLoadResources(L"G");
    EXPECT_FALSE(manager().HasFailed());
    // False also means the end of a group, so a caller has to ask HasFailed to tell the two apart.
    EXPECT_FALSE(manager().LoadNextResource()) << "the missing image fails again";
    EXPECT_TRUE(manager().HasFailed());
}

TEST_F(ResourceManagerTest, EveryLookupThrowsItsOwnLoggedMessageAndLeavesGroupLoadingAlone)
{
    content.writeNumbered("a.png", 1, 1);
    content.writeNumbered("b.png", 1, 1);
    ASSERT_TRUE(parse(R"(<Resources id="G"><Image path="a.png"/><Image path="b.png"/></Resources>
                         <Resources id="BAD"><Image path="none.png"/></Resources>)"));
    // This failure is provoked on purpose and left pending, so the lookups below can be checked
    // for neither reporting nor replacing it.
    ASSERT_FALSE(manager().LoadResources(L"BAD"));
    const std::wstring pending = manager().GetErrorText();

    struct Case {
        std::function<void()> lookup;
        std::string message;
    };
    const std::string prefix = "Vela::ResourceManager::";
    const Case cases[] = {
        { [] { Vela::GetImageById("x1", true); }, prefix + "GetImageThrow : ERROR : Image resource not found: x1" },
        { [this] { manager().GetSoundThrow(L"x2"); }, prefix + "GetSoundThrow : ERROR : Sound resource not found: x2" },
        { [this] { manager().GetMusicThrow(L"x3"); }, prefix + "GetMusicThrow : ERROR : Music resource not found: x3" },
        { [] { Vela::GetFontById("x4"); }, prefix + "GetFontThrow : ERROR : Font resource not found: x4" },
        { [this] { manager().GetMovieThrow(L"x5"); }, prefix + "GetMovieThrow : ERROR : Movie resource not found: x5" },
    };
    for (const Case& c : cases) {
        k3test::LogCapture log;
        try {
            c.lookup();
            ADD_FAILURE() << "no throw: " << c.message;
        } catch (const Vela::ResourceManagerException& error) {
            // The exception has to carry the text of this lookup; taking it from the stored error
            // would report the BAD group's image instead.
            EXPECT_EQ(std::string(error.what()), c.message) << "its own message, not the pending failure";
        }
        EXPECT_NE(log.text().find(c.message), std::string::npos) << "logged even while a failure is pending";
    }
    // Lookup errors travel by exception and log only, leaving the stored error text to parsing and
    // loading.
    EXPECT_EQ(manager().GetErrorText(), pending);

    // A miss on the main thread while a group loads does not stop the group.
    manager().StartLoadResources(L"G");
    // The group has two images. One loads before the failed lookup and one after it, so a lookup
    // that set the failure state would make the second call return false.
    EXPECT_TRUE(manager().LoadNextResource());
    EXPECT_THROW(Vela::GetImageById("nope", true), Vela::ResourceManagerException);
    EXPECT_TRUE(manager().LoadNextResource());
    EXPECT_NE(Vela::GetImageById("b", false), nullptr);

    k3test::LogCapture quiet;
    EXPECT_EQ(Vela::GetImageById("quiet", false), nullptr);
    EXPECT_EQ(Vela::GetSoundById("quiet", false), -1);
    EXPECT_EQ(quiet.text().find("quiet"), std::string::npos) << "the quiet lookups log nothing";
}

TEST_F(ResourceManagerTest, PostProcessingRunsOncePerSharedImage)
{
    content.writeImage("p.png", 2, 1, { 0xFF102030u, 0xFF405060u });
    // The paths "p.png" and "P.PNG" differ only in case and name the same shared image. The third
    // entry has another variant and so gets pixels of its own.
    ASSERT_TRUE(parse(R"(<Resources id="A"><Image id="first" path="p.png" colorize="128,128,128,255" nopurge=""/></Resources>
                         <Resources id="B"><Image id="second" path="P.PNG" colorize="128,128,128,255"/>
                         <Image id="plain" path="p.png" variant="plain"/></Resources>)"));
    ASSERT_TRUE(manager().LoadResources(L"A"));
    // Each channel is multiplied by its colour value and divided by 256: 0x10 * 128 / 256 = 0x08,
    // and alpha 0xFF * 255 / 256 rounds down to 0xFE. A second pass would turn the first pixel
    // into 0xFD04080C, so repeated processing shows up at once.
    const std::vector<uint32_t> once = { 0xFE081018u, 0xFE202830u };
    EXPECT_EQ(pixelsOf(L"first"), once);

    ASSERT_TRUE(manager().LoadResources(L"B"));
    EXPECT_EQ(Vela::GetImageById("second", true), Vela::GetImageById("first", true)) << "one shared image";
    EXPECT_EQ(pixelsOf(L"second"), once) << "not coloured a second time";
    EXPECT_EQ(pixelsOf(L"plain"), (std::vector<uint32_t> { 0xFF102030u, 0xFF405060u })) << "another variant";

    // With both groups gone the coloured image is unused but not yet purged. Loading A again picks
    // it up as it is, and colouring it once more would darken it.
    manager().DeleteGroup(L"A");
    manager().DeleteGroup(L"B");
    ASSERT_TRUE(manager().LoadResources(L"A")) << "reloaded before the purge";
    EXPECT_EQ(pixelsOf(L"first"), once);

    manager().DeleteGroup(L"A");
    // Now the image is really dropped, so the next load decodes the file and has to apply the
    // colour again.
    host.images->Purge(false);
    ASSERT_TRUE(manager().LoadResources(L"A"));
    EXPECT_EQ(pixelsOf(L"first"), once) << "after the purge the file is processed afresh";
}

TEST_F(ResourceManagerTest, ScaleFormsAndTheirFailures)
{
    content.writeNumbered("w.png", 256, 4);
    // A scale is a percentage, a pixel size or a bare factor, and the result must be from 1 to
    // 16384 pixels. On the 256 by 4 picture, scaley 10% gives 0.4 and fails, scalex 6401% gives
    // about 16386 and fails, and 16384px just fits. Rotation comes first: after 270 degrees the
    // width is 4, so scalex 20% gives 0.8 and is refused.
    struct Case {
        std::string attributes;
        int width; // 0: the load fails
        int height;
    };
    // Malformed forms are refused by the manifest parser (ManifestTest); these
    // parse, and the picture's size decides.
    const Case cases[] = {
        { R"(scalex="50%")", 128, 4 },     { R"(scalex="64px")", 64, 4 },  { R"(scalex="0.5" scaley="0.5")", 128, 2 },
        { R"(scaley=" 2.0")", 256, 8 },    { R"(scaley="10%")", 0, 0 },    { R"(scalex="0.001")", 0, 0 },
        { R"(scalex="6401%")", 0, 0 },     { R"(scalex="100.5")", 0, 0 },   { R"(scalex="16384px")", 16384, 4 },
        // Turned a quarter, the picture is 4 wide and 256 high.
        { R"(rotation="90" scalex="2px" scaley="50%")", 2, 128 },
        { R"(rotation="270" scalex="20%")", 0, 0 },
    };
    for (const Case& c : cases) {
        // A new host for each case gives empty records and an empty image store, so the id "img"
        // can be reused and no scaled picture carries over. The free lookup below reaches this
        // inner host and not the fixture's.
        k3test::TestHost fresh;
        content.writeText("scale.xml", R"(<ResourceManifest><Resources id="G"><Image id="img" path="w.png" )"
                                           + c.attributes + "/></Resources></ResourceManifest>");
        ASSERT_TRUE(fresh.resources->ParseResourcesFile(L"scale.xml")) << c.attributes;
        const bool loaded = fresh.resources->LoadResources(L"G");
        if (c.width == 0) {
            EXPECT_FALSE(loaded) << c.attributes;
            // Each failing case has only one scale attribute, so its absence or presence tells
            // which axis the message must name.
            const bool vertical = c.attributes.find("scalex") == std::string::npos;
            EXPECT_EQ(fresh.resources->GetErrorText(), std::wstring(L"Vela::ResourceManager::DoLoadImage : ERROR : Scale ")
                                                           + (vertical ? L"Y" : L"X") + L" out of range: img")
                << c.attributes;
            continue;
        }
        ASSERT_TRUE(loaded) << c.attributes;
        VelaImage* image = Vela::GetImageById("img", true);
        EXPECT_EQ(image->GetWidth(), c.width) << c.attributes;
        EXPECT_EQ(image->GetHeight(), c.height) << c.attributes;
    }
}

TEST_F(ResourceManagerTest, ARefusedScaleLeavesTheSharedPixelsAsDecoded)
{
    content.writeImage("p.png", 2, 1, { 0xFF102030u, 0xFF405060u });
    // The entry asks for colour, mirroring, hue and rotation besides a scale that can't work: 10%
    // of a height of 1 is below one pixel. The second entry shares its path and variant, so a
    // change made before the scale was refused would be visible there.
    ASSERT_TRUE(parse(R"(<Resources id="A"><Image id="bad" path="p.png" colorize="128,128,128,255" mirrorx=""
                         hue="90" rotation="180" scaley="10%"/></Resources>
                         <Resources id="B"><Image id="same" path="p.png" nopurge=""/></Resources>)"));
    EXPECT_FALSE(manager().LoadResources(L"A"));
    EXPECT_EQ(manager().GetErrorText(), L"Vela::ResourceManager::DoLoadImage : ERROR : Scale Y out of range: bad");
    ASSERT_TRUE(manager().LoadResources(L"B"));
    EXPECT_EQ(pixelsOf(L"same"), (std::vector<uint32_t> { 0xFF102030u, 0xFF405060u }));
}

TEST_F(ResourceManagerTest, AlphaImagesAndGridsReplaceTheAlphaOfEveryCel)
{
    content.writeImage("sheet.png", 4, 2, std::vector<uint32_t>(8, 0xFF123456u));
    // These pixels hold 1 to 8 in their lowest byte and nothing in the top one. The new alpha is
    // therefore read from the colour of the alpha picture, not from its own alpha.
    content.writeImage("alpha.png", 4, 2, { 1, 2, 3, 4, 5, 6, 7, 8 });
    // Two rows and two columns on a 4 by 2 sheet make cels of 2 by 1, exactly the size an alpha
    // grid must have.
    content.writeImage("cel.png", 2, 1, { 0x11, 0x22 });
    content.writeImage("small.png", 1, 1, { 0 });
    // Every entry uses the same sheet under a different variant, so each gets its own pixels and
    // no replaced alpha leaks into the next.
    ASSERT_TRUE(parse(R"(<Resources id="G">
        <Image id="whole" path="sheet.png" alphaimage="alpha.png"/>
        <Image id="grid" path="sheet.png" variant="g" rows="2" cols="2" alphagrid="cel.png"/></Resources>
        <Resources id="BAD1"><Image id="b1" path="sheet.png" variant="1" alphaimage="small.png"/></Resources>
        <Resources id="BAD2"><Image id="b2" path="sheet.png" variant="2" alphagrid="small.png"/></Resources>
        <Resources id="BAD3"><Image id="b3" path="sheet.png" variant="3" alphaimage="none.png"/></Resources>
        <Resources id="BAD4"><Image id="b4" path="sheet.png" variant="4" alphagrid="none.png"/></Resources>)"));
    ASSERT_TRUE(manager().LoadResources(L"G"));
    std::vector<uint32_t> whole;
    for (uint32_t a = 1; a <= 8; a++)
        whole.push_back(a << 24 | 0x123456u);
    EXPECT_EQ(pixelsOf(L"whole"), whole);
    const uint32_t p = 0x123456u;
    // The one-cel pattern 0x11, 0x22 is repeated over all four cels, twice across and twice down,
    // while the colour bits stay as they were.
    EXPECT_EQ(pixelsOf(L"grid"), (std::vector<uint32_t> { 0x11000000u | p, 0x22000000u | p, 0x11000000u | p,
                                                          0x22000000u | p, 0x11000000u | p, 0x22000000u | p,
                                                          0x11000000u | p, 0x22000000u | p }));

    // The 1 by 1 picture fits neither the whole sheet nor a single cel, so it triggers both size
    // errors.
    const std::pair<const wchar_t*, std::wstring> failures[] = {
        { L"BAD1", L"Vela::ResourceManager::LoadAlphaImage : ERROR : AlphaImage size mismatch between sheet.png and small.png" },
        { L"BAD2", L"Vela::ResourceManager::LoadAlphaGridImage : ERROR : AlphaGridImage size mismatch between sheet.png and small.png" },
        { L"BAD3", L"Failed to load alpha image: none.png" },
        { L"BAD4", L"Failed to load AlphaGridImage: none.png" },
    };
    for (const auto& [group, message] : failures) {
        EXPECT_FALSE(manager().LoadResources(group));
        EXPECT_EQ(manager().GetErrorText(), message);
    }
}

TEST_F(ResourceManagerTest, StringsLoseOnePairOfEnclosingQuotes)
{
    // Quotes are removed only if the text begins with one. A lone quote gives an empty text, and
    // a"b" keeps its closing quote because it has no opening one at the start.
    const std::pair<std::wstring, std::wstring> cases[] = {
        { L"\"quoted\"", L"quoted" }, { L"\"", L"" }, { L"\"\"", L"" }, { L"a\"b\"", L"a\"b\"" }, { L"plain", L"plain" },
    };
    for (const auto& [stored, shown] : cases) {
        host.strings.SetString(L"KEY", stored);
        EXPECT_EQ(Vela::GetStringById("KEY"), shown) << Vela::ConvertToString(stored);
    }
    // An unknown string id gives an empty text and no exception, unlike the strict image and sound
    // lookups.
    EXPECT_EQ(Vela::GetStringById("ABSENT"), L"");
}

TEST_F(ResourceManagerTest, ShowResourceErrorLogsAndShutsDownOnlyWhenAsked)
{
    // The parse is meant to fail, since a rotation of 1 is refused; only the error it leaves
    // behind matters here.
    parse(R"(<Resources id="G"><Image path="x.png" rotation="1"/></Resources>)");
    k3test::LogCapture log;
    // False reports the error without ending the program, so the host's shutdown counter must stay
    // at zero.
    manager().ShowResourceError(false);
    EXPECT_EQ(host.shutdownCalls, 0);
    manager().ShowResourceError(true);
    EXPECT_EQ(host.shutdownCalls, 1);
    EXPECT_NE(log.text().find("ShowResourceError: Vela::ResourceManager::ParseImageResource : ERROR : Invalid rotation value."),
              std::string::npos);
}

// Groups load on a second thread while the main thread draws what is loaded
// already: pictures are decoded there and uploaded here only.
TEST_F(ResourceManagerTest, GroupsLoadOnTheLoadingThreadWhileTheMainThreadDraws)
{
    k3test::mainThread();
    std::string sections;
    // Four groups of twelve make 48 images. Each third one has a hue, so pixel processing also
    // runs on the loading thread and not just decoding.
    for (int group = 0; group < 4; group++) {
        sections += "<Resources id=\"G" + std::to_string(group) + "\">";
        for (int i = 0; i < 12; i++) {
            const std::string name = "g" + std::to_string(group) + "_" + std::to_string(i) + ".png";
            content.writeNumbered(name, 8, 8);
            sections += "<Image path=\"" + name + "\" " + (i % 3 == 0 ? "hue=\"40\" " : "") + "/>";
        }
        sections += "</Resources>";
    }
    // Parsing finishes before the thread starts, so the two threads meet only in loading, lookup,
    // drawing and purging.
    ASSERT_TRUE(parse(sections));
    k3test::pictureLog().reset();

    // These three are the only values the test itself shares between the threads, and they are
    // atomic because the main loop reads them while the loader writes.
    std::atomic<int> loadedCount { 0 };
    std::atomic<bool> done { false };
    std::atomic<bool> failed { false };
    std::thread loader([&] {
        for (int group = 0; group < 4; group++) {
            manager().StartLoadResources(L"G" + std::to_wstring(group));
            while (manager().LoadNextResource())
                loadedCount++;
            // This has to be read after each group, because starting the next one clears the
            // failure.
            if (manager().HasFailed())
                failed = true;
        }
        done = true;
    });
    int drawnPasses = 0;
    while (!done) {
        // Draw every image of the groups that are complete, then purge as
        // the main loop does at the end of a pass.
        const int complete = loadedCount.load() / 12;
        // The count rises only after a load has returned, and groups load in order, so dividing by
        // 12 never includes an unfinished group: 30 loaded images give groups 0 and 1.
        for (int group = 0; group < complete; group++) {
            for (int i = 0; i < 12; i++) {
                const std::string id = "g" + std::to_string(group) + "_" + std::to_string(i);
                // The quiet lookup is used so that a miss skips the drawing and does not throw out
                // of the loop while the loader thread is still running.
                if (VelaImage* image = Vela::GetImageById(id, false))
                    image->GetPicture();
            }
        }
        // Purging while the other thread loads is part of the check: images that belong to loaded
        // groups have to survive it.
        host.images->Purge(false);
        drawnPasses++;
    }
    // After the join the loader can't change anything more, so the results below are final.
    loader.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(loadedCount.load(), 48);
    // The loop may end before the last group was ever drawn, so every picture is requested once
    // more. The strict lookup also proves that none was lost to a purge.
    for (int group = 0; group < 4; group++) {
        for (int i = 0; i < 12; i++)
            Vela::GetImageById("g" + std::to_string(group) + "_" + std::to_string(i), true)->GetPicture();
    }
    // These are lower bounds, one decode and one upload for each of the 48 pictures; how often
    // more happens depends on how the threads interleave.
    EXPECT_GE(k3test::pictureLog().decodes.load(), 48);
    EXPECT_GE(k3test::pictureLog().uploads.load(), 48);
    EXPECT_EQ(k3test::pictureLog().uploadsOffMainThread.load(), 0) << "after " << drawnPasses << " passes";
}

} // namespace
