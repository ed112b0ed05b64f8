/*
 * Feeds manifest texts to a resource manager and checks the records, counts and error texts that
 * come out; no picture, sound or font is loaded. A manifest is written to a content folder, parsed
 * by relative path, and its records are looked up by kind and id. Defaults set inside a section
 * shape the ids and paths of the entries after them. A failure stops the parse and stays in the
 * manager, so tests that need a clean state build another one.
 */
#include "framework/resources/ResourceManager.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/MediaRig.h"

#include <gtest/gtest.h>

namespace {

using Vela::ResourceManager;

// GoogleTest builds a new fixture for each test, so neither files nor records carry over. Within
// one test the manager is kept between parses, along with its records and any failure.
class ManifestTest : public ::testing::Test {
protected:
    // Parses the manifest text with a fresh manager.
    bool parse(const std::string& body)
    {
        // A second call overwrites the same manifest file, but the manager still holds what the
        // first call registered.
        content.writeText("res/xml/resources.xml", body);
        return manager.ParseResourcesFile(L"res/xml/resources.xml");
    }
    ResourceManager::ImageRes* image(const std::wstring& id)
    {
        // The downcast relies on the lookup being by kind: what is found under kImage is an
        // ImageRes. A miss gives a null pointer, which the cast keeps null, so tests assert on it
        // before reading fields.
        return static_cast<ResourceManager::ImageRes*>(manager.FindResource(ResourceManager::kImage, id));
    }

    k3test::ContentFolder content;
    ResourceManager manager;
};

TEST_F(ManifestTest, EveryAttributeOfEveryKindLandsInItsRecord)
{
    // The text mixes explicit ids with ids taken from the file name, repeats the MENU section, and
    // puts an unknown element between sections, which the parser passes over. SetDefaults takes
    // effect for the entries that follow it, so SOUNDS can replace both the path and the prefix.
    ASSERT_TRUE(parse(R"(<ResourceManifest>
  <Resources id="MENU">
    <SetDefaults path="res\" idprefix="IMAGE_/"/>
    <Image path="images/ui/button.png"/>
    <Image path="!ref"/>
    <Image id="sheet" path="sheet.png" nopurge="" noalpha="x" noblend="" wrapmode="Mirror" variant="red"
           splice="TRUE" as32bit="t" rows="0x10" cols="010" rect="1,2,30,40" mode="vertical" anim="PingPong"
           framedelay="30" colorize="0,0,0,0" rotation="270" mirrorx="" mirrory="" hue="-20"
           scalex="50%" scaley="64px" frames_per_sequence="3"/>
    <Image id="still" path="still.png" rows="2" cols="3" alphagrid="grid.png" alphaimage="alpha.png" wrapmode="repeat"/>
    <Image id="delays" path="d.png" total="3" anim="loop" framedelay="30" perframedelay="0,50" begindelay="100" enddelay="200"/>
    <Image id="own" path="!program"/>
  </Resources>
  <Nothing/>
  <Resources id="SOUNDS">
    <SetDefaults path="" idprefix="SND_"/>
    <Sound id="click" path="sounds/click" volume="40" channels_count="5"/>
    <Music id="theme" path="music/theme.ogg" volume="0" forceload=""/>
    <Font id="big" path="fonts/Big.TTF" size="24" variant="v"/>
    <Font id="bitmap" path="fonts/small.xml"/>
    <Movie id="intro" path="intro.ogv" preload=""/>
    <Image id="click" path="same-id-other-kind.png"/>
  </Resources>
  <Resources id="MENU">
    <Image id="late" path="late.png"/>
  </Resources>
</ResourceManifest>)"));

    // With no id given, the file name without folder and ending is used: "IMAGE_/" loses its slash
    // and joins "button" to give IMAGE_button. The default path "res\" is normalised to "res/"
    // before it is put in front of the entry's path.
    ResourceManager::ImageRes* button = image(L"IMAGE_button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->path, L"res/images/ui/button.png");
    EXPECT_EQ(button->group, L"MENU");
    // These are the values when no attribute is given: the flags start out true and the no...
    // attributes turn them off.
    EXPECT_TRUE(button->purgeBits && button->findAlphaMask && button->blend && button->splice && button->as32Bit);
    // A first component of -1 marks that no colour was given. Zero can't serve for that, because
    // "0,0,0,0" is an accepted colour, as the sheet entry shows.
    EXPECT_EQ(button->colorize[0], -1);
    EXPECT_EQ(button->animInfo.frameCount, 1);

    // A path that starts with "!" is a marker and not a file, so it takes no default path, though
    // its id still takes the prefix.
    ResourceManager::ImageRes* ref = image(L"IMAGE_!ref");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->path, L"!ref");

    ResourceManager::ImageRes* sheet = image(L"IMAGE_sheet");
    ASSERT_NE(sheet, nullptr);
    // For nopurge, noalpha and noblend the presence of the attribute is enough; an empty value or
    // "x" switches the flag off just the same.
    EXPECT_FALSE(sheet->purgeBits);
    EXPECT_FALSE(sheet->findAlphaMask);
    EXPECT_FALSE(sheet->blend);
    EXPECT_EQ(sheet->wrapMode, 2);
    EXPECT_EQ(sheet->variant, L"red");
    EXPECT_FALSE(sheet->splice) << "only the exact words count as true";
    EXPECT_TRUE(sheet->as32Bit);
    // Here the base follows the C prefixes: "0x10" is hexadecimal 16 and "010" is octal 8, which
    // gives 16 * 8 = 128 cels.
    EXPECT_EQ(sheet->rows, 16);
    EXPECT_EQ(sheet->cols, 8);
    EXPECT_EQ(sheet->numCels, 128);
    EXPECT_TRUE(sheet->hasRect);
    EXPECT_EQ((std::vector<int>(sheet->rect, sheet->rect + 4)), (std::vector<int> { 1, 2, 30, 40 }));
    EXPECT_FALSE(sheet->horizontalCels);
    EXPECT_EQ(sheet->animInfo.animType, Vela::AnimInfo::kPingPong);
    EXPECT_EQ(sheet->animInfo.frameDelay, 30);
    // Ping-pong plays the cels forward and then back without repeating either end: 128 + 126 = 254
    // frames.
    EXPECT_EQ(sheet->animInfo.frameCount, 254);
    EXPECT_EQ(sheet->animInfo.framesPerSequence, 3);
    EXPECT_EQ((std::vector<int>(sheet->colorize, sheet->colorize + 4)), (std::vector<int> { 0, 0, 0, 0 }));
    EXPECT_EQ(sheet->rotation, 270);
    EXPECT_TRUE(sheet->mirrorX && sheet->mirrorY);
    EXPECT_EQ(sheet->hue, -20);
    EXPECT_EQ(sheet->scaleX, L"50%");
    EXPECT_EQ(sheet->scaleY, L"64px");
    // The count includes id and path, and the raw text is kept even where a typed field was also
    // filled from it.
    EXPECT_EQ(sheet->attributes.size(), 23u) << "every attribute is kept";
    EXPECT_EQ(sheet->attributes[L"noalpha"], L"x");

    ResourceManager::ImageRes* still = image(L"IMAGE_still");
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->numCels, 6);
    // The frame count follows the cels, 2 * 3 = 6, even though no anim attribute is present.
    EXPECT_EQ(still->animInfo.frameCount, 6);
    EXPECT_EQ(still->alphaGrid, L"grid.png") << "alpha paths take no default path";
    EXPECT_EQ(still->alphaImage, L"alpha.png");
    // The search for an alpha mask by file name is on by default and goes off when alpha files are
    // named outright.
    EXPECT_FALSE(still->findAlphaMask);
    EXPECT_EQ(still->wrapMode, 1);

    ResourceManager::ImageRes* delays = image(L"IMAGE_delays");
    ASSERT_NE(delays, nullptr);
    // The list starts as "0,50" for three frames. The begin delay then replaces the first entry
    // and the end delay the last, leaving 100, 50 and 200, which add up to 350. The plain frame
    // delay of 30 is left with no frame to apply to.
    EXPECT_EQ(delays->animInfo.perFrameDelay, (std::vector<int> { 100, 50, 200 }));
    EXPECT_EQ(delays->animInfo.totalAnimTime, 350);

    auto* click = static_cast<ResourceManager::SoundRes*>(manager.FindResource(ResourceManager::kSound, L"SND_click"));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->path, L"/sounds/click") << "an empty default path is \"/\"";
    EXPECT_EQ(click->volume, 40);
    EXPECT_EQ(click->channels, 5);
    EXPECT_EQ(click->soundId, -1);
    // A sound and an image share the id SND_click in the same group, so the kind has to be part of
    // every lookup.
    EXPECT_NE(image(L"SND_click"), nullptr) << "ids are unique per kind only";

    auto* theme = static_cast<ResourceManager::MusicRes*>(manager.FindResource(ResourceManager::kMusic, L"SND_theme"));
    ASSERT_NE(theme, nullptr);
    // Zero is a valid volume and must not be mistaken for a missing attribute.
    EXPECT_EQ(theme->volume, 0);
    EXPECT_TRUE(theme->forceLoad);

    auto* big = static_cast<ResourceManager::FontRes*>(manager.FindResource(ResourceManager::kFont, L"SND_big"));
    ASSERT_NE(big, nullptr);
    // The ending decides the font type without regard to case, so "Big.TTF" counts as TrueType.
    // Such a font needs a size, while the .xml font below is accepted without one.
    EXPECT_TRUE(big->isTrueType);
    EXPECT_EQ(big->size, 24);
    EXPECT_EQ(big->variant, L"v");
    auto* bitmap = static_cast<ResourceManager::FontRes*>(manager.FindResource(ResourceManager::kFont, L"SND_bitmap"));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_FALSE(bitmap->isTrueType);

    auto* intro = static_cast<ResourceManager::MovieRes*>(manager.FindResource(ResourceManager::kMovie, L"SND_intro"));
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->preload);

    // Both MENU sections feed one group: button, !ref, sheet, still, delays and late make six.
    EXPECT_EQ(manager.GetGroupResourceCount(L"MENU"), 6) << "\"!program\" is not counted in its group";
    EXPECT_EQ(manager.GetGroupResourceCount(L"SOUNDS"), 6);
    // Six in MENU, six in SOUNDS and the "!program" entry make 13; the empty group name asks for
    // the total.
    EXPECT_EQ(manager.GetGroupResourceCount(L""), 13) << "but counted among all records";
    EXPECT_FALSE(manager.HasFailed());
}

TEST_F(ManifestTest, IntListsReadEveryPieceLikeWcstol)
{
    // The list starts with a leftover value to show that parsing replaces the contents and does
    // not append. Empty input still yields one element, a zero.
    std::vector<int> values { 9 };
    manager.ParseIntList(L"", values);
    EXPECT_EQ(values, (std::vector<int> { 0 }));
    manager.ParseIntList(L"1,,2", values);
    EXPECT_EQ(values, (std::vector<int> { 1, 0, 2 }));
    // Each piece is read in base 10 and reading stops at the first character that doesn't fit: "
    // 7x" gives 7, and "0x10" gives 0 because it stops at the x. This differs from rows and cols,
    // where "0x10" is 16.
    manager.ParseIntList(L" 7x, -3 ,0x10", values);
    EXPECT_EQ(values, (std::vector<int> { 7, -3, 0 }));
}

TEST_F(ManifestTest, EveryBrokenManifestFailsWithItsMessage)
{
    // The image errors share this prefix. Where a message ends in ": a", that is the id derived
    // from "a.png", whereas the sound and music messages name the path.
    const std::string image = "Vela::ResourceManager::ParseImageResource : ERROR : ";
    struct Case {
        std::string section;
        std::string message;
    };
    // Many values sit just above 2^32 so that cutting them to 32 bits would make them look valid:
    // 4294967298 would become 2 rows, 4294967346 a volume of 50, and 4294967386 a rotation of 90.
    // The animation with 1000 frames of 3600000 adds up to 3600000000, more than a signed 32-bit
    // total can hold. The final case is bare text, which has no element name, hence the empty
    // quotes in its message.
    const Case cases[] = {
        { R"(<Image path="a.png" wrapmode="clamp"/>)", image + "Invalid wrap mode: 'clamp'" },
        { R"(<Image path="a.png" anim="Bounce"/>)", image + "Invalid animation type: 'Bounce'" },
        { R"(<Image path="a.png" colorize="1,2,3"/>)", image + "Colorize color out of range." },
        { R"(<Image path="a.png" colorize="1,2,3,256"/>)", image + "Colorize color out of range." },
        { R"(<Image path="a.png" rotation="0"/>)", image + "Invalid rotation value." },
        { R"(<Image path="a.png" alphagrid="g.png" rows="0"/>)", image + "AlphaGrid needs rows and cols above 0." },
        // Numbers are never narrowed or overflowed: each has its range.
        { R"(<Image path="a.png" cols="-2"/>)", image + "'cols' out of range: a" },
        { R"(<Image path="a.png" rows="4294967298"/>)", image + "'rows' out of range: a" },
        { R"(<Image path="a.png" rows="16384" cols="16384"/>)", image + "'total' out of range: a" },
        { R"(<Image path="a.png" rows="2" total="-1"/>)", image + "'total' out of range: a" },
        { R"(<Image path="a.png" rect="0,0,99999999999,1"/>)", image + "'rect' out of range: a" },
        { R"(<Image path="a.png" hue="99999999999"/>)", image + "'hue' out of range: a" },
        { R"(<Image path="a.png" anim="once" framedelay="-5"/>)", image + "'framedelay' out of range: a" },
        { R"(<Image path="a.png" anim="once" perframedelay="10,4294967306"/>)", image + "'perframedelay' out of range: a" },
        { R"(<Image path="a.png" anim="loop" framemap="0,-1"/>)", image + "'framemap' out of range: a" },
        { R"(<Image path="a.png" total="1000" anim="loop" framedelay="3600000"/>)", image + "Animation too long: a" },
        { R"(<Image path="a.png" anim="pingpong" total="600" perframedelay="3600000"/>)", image + "Animation too long: a" },
        { R"(<Image path="a.png" colorize="4294967296,0,0,0"/>)", image + "Colorize color out of range." },
        { R"(<Image path="a.png" rotation="4294967386"/>)", image + "Invalid rotation value." },
        { R"(<Image path="a.png" scalex="abc"/>)", image + "Scale X out of range: a" },
        { R"(<Image path="a.png" scaley="0%"/>)", image + "Scale Y out of range: a" },
        { R"(<Image path="a.png" scalex="-50%"/>)", image + "Scale X out of range: a" },
        { R"(<Image path="a.png" scalex="99999999999%"/>)", image + "Scale X out of range: a" },
        { R"(<Image path="a.png" scaley="0px"/>)", image + "Scale Y out of range: a" },
        { R"(<Image path="a.png" scalex="nan"/>)", image + "Scale X out of range: a" },
        { R"(<Sound path="s.wav" volume="4294967346"/>)",
          "Vela::ResourceManager::ParseSoundResource : ERROR : Failed to load sound: s.wav, modifier volume must be "
          "in range [MIN_VOLUME..MAX_VOLUME]." },
        { R"(<Font path="f.ttf" size="4294967312"/>)",
          "Vela::ResourceManager::ParseFontResource : ERROR : Free Type Font modifier 'size' out of range." },
        { R"(<Image id="x"/>)", "Vela::ResourceManager::ParseCommonResource : ERROR : No path specified." },
        { R"(<Image id="x" path="a.png"/><Image id="x" path="b.png"/>)",
          "Vela::ResourceManager::ParseCommonResource : ERROR : Resource already defined." },
        { R"(<Sound path="s.wav" volume="101"/>)",
          "Vela::ResourceManager::ParseSoundResource : ERROR : Failed to load sound: s.wav, modifier volume must be "
          "in range [MIN_VOLUME..MAX_VOLUME]." },
        { R"(<Sound path="s.wav" channels_count="0"/>)",
          "Vela::ResourceManager::ParseSoundResource : ERROR : Failed to load sound: s.wav, modifier "
          "'channels_count' must be in range [1..100]." },
        { R"(<Music path="m.ogg" volume="-1"/>)",
          "Vela::ResourceManager::ParseMusicResource : ERROR : Failed to load stream: m.ogg, modifier volume must be "
          "in range [MIN_VOLUME..MAX_VOLUME]" },
        { R"(<Font path="f.ttf"/>)", "Vela::ResourceManager::ParseFontResource : ERROR : FreeType Font needs modifier 'size'." },
        { R"(<Font path="f.TTF" size="0"/>)",
          "Vela::ResourceManager::ParseFontResource : ERROR : Free Type Font modifier 'size' out of range." },
        { R"(<Picture path="p.png"/>)", "Vela::ResourceManager::ParseResources : ERROR : Invalid Section 'Picture'." },
        { "some text", "Vela::ResourceManager::ParseResources : ERROR : Invalid Section ''." },
    };
    for (const Case& c : cases) {
        // Each case gets its own manager, since both a kept failure and an already registered id
        // "a" would spoil the next one.
        ResourceManager fresh;
        content.writeText("res/xml/resources.xml", "<ResourceManifest><Resources id=\"G\">" + c.section
                                                       + "</Resources></ResourceManifest>");
        // The capture has to exist before the parse, because the same message is expected both in
        // the log and in the error text.
        k3test::LogCapture log;
        EXPECT_FALSE(fresh.ParseResourcesFile(L"res/xml/resources.xml")) << c.section;
        EXPECT_EQ(Vela::ConvertToString(fresh.GetErrorText()), c.message) << c.section;
        EXPECT_NE(log.text().find(c.message), std::string::npos) << "logged: " << c.section;
    }
}

TEST_F(ManifestTest, NumbersAtTheEndsOfTheirRangesAreAccepted)
{
    // These values are the accepted neighbours of refused ones: 256 * 256 gives 65536 cels, where
    // 16384 * 16384 is too many, and hue may be as low as the smallest 32-bit integer.
    ASSERT_TRUE(parse(R"(<ResourceManifest><Resources id="G">
        <Image id="grid" path="a.png" rows="256" cols="256" rect="16384,0,16384,16384" hue="-2147483648"/>
        <Image id="slow" path="b.png" anim="once" framedelay="3600000" perframedelay="0,3600000" framemap="65535,0"/>
        </Resources></ResourceManifest>)"));
    EXPECT_EQ(image(L"grid")->numCels, 65536);
    EXPECT_EQ(image(L"grid")->rect[2], 16384);
    EXPECT_EQ(image(L"grid")->hue, INT32_MIN);
    // The two frames last 3600000 each. The zero in the per-frame list therefore counts as the
    // general frame delay and not as a frame without duration.
    EXPECT_EQ(image(L"slow")->animInfo.totalAnimTime, 7200000);
}

TEST_F(ManifestTest, ADuplicateKeepsTheFirstRecordAndAFailedAttributeKeepsItsRecord)
{
    EXPECT_FALSE(parse(R"(<ResourceManifest><Resources id="G">
        <Image id="x" path="first.png"/><Image id="x" path="second.png"/></Resources></ResourceManifest>)"));
    // This flag lets a caller tell a repeated id from other parse failures.
    EXPECT_TRUE(manager.LastWasDuplicate());
    ASSERT_NE(image(L"x"), nullptr);
    EXPECT_EQ(image(L"x")->path, L"first.png");
    // The rejected second entry must not raise the group's count.
    EXPECT_EQ(manager.GetGroupResourceCount(L"G"), 1);

    // The first manager already holds a failure, so the second half needs a separate one.
    ResourceManager other;
    content.writeText("bad.xml", R"(<ResourceManifest><Resources id="G">
        <Image id="y" path="y.png" rows="3" rotation="45"/><Image id="z" path="z.png"/></Resources></ResourceManifest>)");
    // A rotation of 45 is refused, but the record was registered before the failure and keeps the
    // rows value already read. A caller that goes on after a failed parse can therefore find
    // partly filled records.
    EXPECT_FALSE(other.ParseResourcesFile(L"bad.xml"));
    auto* y = static_cast<ResourceManager::ImageRes*>(other.FindResource(ResourceManager::kImage, L"y"));
    ASSERT_NE(y, nullptr) << "the record stays with what was read";
    EXPECT_EQ(y->rows, 3);
    EXPECT_EQ(other.FindResource(ResourceManager::kImage, L"z"), nullptr) << "the parse stopped";
}

TEST_F(ManifestTest, ManifestLevelFailures)
{
    {
        k3test::LogCapture log;
        // The return value is the only sign of failure here apart from the log. A caller that
        // checks HasFailed alone would miss an absent manifest.
        EXPECT_FALSE(manager.ParseResourcesFile(L"missing.xml"));
        EXPECT_NE(log.text().find("Vela::ResourceManager::ParseResourcesFile : ERROR : Resource file not found: "
                                  "missing.xml, error: "),
                  std::string::npos);
        EXPECT_FALSE(manager.HasFailed()) << "a missing manifest is only logged";
    }
    {
        k3test::LogCapture log;
        // A wrong root element is treated like a missing file: logged and returned as false, with
        // no failure kept. That is why the same manager can be used again below.
        EXPECT_FALSE(parse("<Other/>"));
        EXPECT_NE(log.text().find("Vela::ResourceManager::DoParseResources : ERROR : Expecting ResourceManifest tag."),
                  std::string::npos);
        EXPECT_FALSE(manager.HasFailed());
    }
    // Once the root is right, a manifest without any Resources section does count as a failure and
    // leaves an error text.
    EXPECT_FALSE(parse("<ResourceManifest><Other/></ResourceManifest>"));
    EXPECT_EQ(manager.GetErrorText(), L"Vela::ResourceManager::DoParseResources : ERROR : XML has no section 'Resources'.");

    ResourceManager noId;
    content.writeText("noid.xml", R"(<ResourceManifest><Resources><Image path="a.png"/></Resources></ResourceManifest>)");
    // Success and a stored error occur together here: the parse returns true and registers the
    // image, yet the missing group id leaves its message behind.
    EXPECT_TRUE(noId.ParseResourcesFile(L"noid.xml")) << "parsing goes on with the empty group name";
    EXPECT_EQ(noId.GetErrorText(), L"Vela::ResourceManager::DoParseResources : ERROR : No id specified.");
    EXPECT_NE(noId.FindResource(ResourceManager::kImage, L"a"), nullptr);
    EXPECT_FALSE(noId.LoadNextResource()) << "a failed parse blocks loading until a group load starts";
}

} // namespace
