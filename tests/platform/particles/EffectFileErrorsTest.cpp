/*
 * Feeds broken effect texts and failing readers to the particle library and compares the wording
 * of the error it throws. LoadError turns one load into a string, either the exception's message
 * or "(loaded)", so failures and successes are checked in the same way. Texts are wrapped in a
 * memory reader, and the reader tests bend that reader's answers instead of the text.
 */
#include "platform/particles/CSprayException.h"
#include "platform/particles/ISprayFile.h"
#include "platform/particles/ISprayParticleLibrary.h"
#include "tests/platform/particles/ParticleTestDevices.h"

#include <gtest/gtest.h>

#include <string>

using namespace particles_test;

namespace {

// Uses a fresh library per call, so no case sees what an earlier one loaded. A file that loads is
// released at once, and the message is copied out before the exception object is gone.
std::string LoadError(MemoryFileIO& reader)
{
    auto* library = SprayParticles::CreateParticleLibrary(65802);
    std::string message = "(loaded)";
    try {
        library->LoadFile(&reader)->Release();
    } catch (const SprayParticles::CSprayException& e) {
        message = e.GetExceptionMessage();
    }
    SprayParticles::DestroyParticleLibrary(library);
    return message;
}

std::string LoadError(const std::string& text)
{
    MemoryFileIO reader(text);
    return LoadError(reader);
}

const std::string kHead = "spray 1\ntexture t 8 glow\nemitter e\n  texture t\n  life 1 1\n  max 10\n";

TEST(EffectFileErrors, BrokenFilesSayWhatAndWhere)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        { "", "the file is empty" },
        { "# nothing\nsprite 1\n", "line 2: the file is not an effect file (it must start with \"spray 1\")" },
        { "spray 2\n", "line 1: format version 2 is not supported (only 1)" },
        { "spray 1\n", "the file has no emitter" },
        { "spray 1\ntexture t 8 glow\nemitter e\n  texture t\n", "emitter \"e\" has no \"end\"" },
        { "spray 1\ntexture t 8 star\n", "line 2: unknown texture shape \"star\" (glow, disc, ring, spark, puff or flame)" },
        { "spray 1\ntexture t 4096 glow\n", "line 2: \"texture\" value 4096 is above 256" },
        { "spray 1\ntexture t 99999999999 glow\n", "line 2: \"texture\" value 99999999999 is above 256" },
        { "spray 1\ntexture t 1 glow\n", "line 2: texture size 1 is outside 2..256" },
        { "spray 1\ntexture ../x 8 glow\n", "line 2: texture name \"../x\" is not a plain name" },
        { "spray 1\ntexture t 8 glow\ntexture t 8 disc\n", "line 3: texture \"t\" is defined twice" },
        { "spray 1\nemitter e\n  texture none\n", "line 3: texture \"none\" is not defined above" },
        { kHead + "  rate 5\n  rate 6\nend\n", "line 8: \"rate\" is given twice" },
        { kHead + "  rate fast\nend\n", "line 7: \"fast\" is not a number" },
        { kHead + "  rate nan\nend\n", "line 7: \"nan\" is not a number" },
        { kHead + "  rate 1e9\nend\n", "line 7: \"rate\" value 1e9 is outside 0..10000" },
        { kHead + "  burst -3\nend\n", "line 7: \"-3\" is not a whole number" },
        { kHead + "  burst 20000\nend\n", "line 7: \"burst\" value 20000 is above 10000" },
        { kHead + "  size 4\nend\n", "line 7: \"size\" needs 2 values" },
        { kHead + "  colour fff ffffffff\nend\n", "line 7: colour \"fff\" is not eight hex digits RRGGBBAA" },
        { kHead + "  wobble 3\nend\n", "line 7: unknown emitter key \"wobble\"" },
        { kHead + "end\n", "line 7: emitter \"e\" never makes a particle (give \"rate\" or \"burst\")" },
        { kHead + "  rate 0.5\nend\n", "line 8: emitter \"e\": rate x shortest life must be at least 1 so it never runs dry" },
        { kHead + "  speed 9 3\n  burst 1\nend\n", "line 9: emitter \"e\": a range's first number is above its second" },
        { "spray 1\ntexture t 8 glow\nemitter e\n  texture t\n  burst 1\n  max 10\nend\n", "line 7: emitter \"e\" has no \"life\"" },
        { "spray 1\ntexture t 8 glow\nemitter e\n  texture t\n  burst 1\n  life 1 1\nend\n", "line 7: emitter \"e\" needs \"max\" of at least 1" },
        { "spray 1\nbogus\x01\n", "line 2: unknown word \"bogus?\" (expected \"texture\" or \"emitter\")" },
    };
    for (const Case& c : cases) {
        const std::string message = LoadError(c.text);
        // Only the start of the message has to match, so the library may add text after it. A
        // message shorter than expected still fails, because substr then returns it whole.
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.text;
    }
    // With a life of 1 second, rate 0.5 gives 0.5, below the 1 demanded above; the duration lifts
    // that demand.
    EXPECT_EQ(LoadError(kHead + "  rate 0.5\n  duration 2\nend\n"), "(loaded)") << "a timed emitter may be sparse";
}

TEST(EffectFileErrors, ReaderFailuresAreLoadErrors)
{
    MemoryFileIO missing("spray 1\n");
    missing.failSeek = true;
    EXPECT_EQ(LoadError(missing), "the file cannot be read (missing or unreadable)");

    MemoryFileIO huge("spray 1\n");
    // Claims 67108864 bytes for an eight-byte text, far above the limit of 1048576.
    huge.reportedSize = 64 << 20;
    EXPECT_EQ(LoadError(huge), "the file is larger than 1048576 bytes");

    MemoryFileIO shorter("spray 1\n");
    // Twenty bytes are claimed but the text holds eight, so the read runs out.
    shorter.reportedSize = 20;
    EXPECT_EQ(LoadError(shorter), "the file cannot be read (it ended early)");

    auto* library = SprayParticles::CreateParticleLibrary(65802);
    // Called directly because LoadError takes a reference and cannot pass null.
    EXPECT_THROW(library->LoadFile(nullptr), SprayParticles::CSprayException);
    SprayParticles::DestroyParticleLibrary(library);
}

} // namespace
