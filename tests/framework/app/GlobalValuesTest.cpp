/*
 * Checks how GlobalValues turns XML elements into typed values, and what remains after a reload or
 * a failed load. Both tests write small files under a content root, load them by the same relative
 * path and read the results back through the typed getters. The content root is set up before the
 * first load, because those paths are relative to it.
 */
#include "framework/app/GlobalValues.h"

#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

namespace {

using Vela::GlobalValues;

TEST(GlobalValues, TypedValuesFromTheGlobalsFile)
{
    k3test::ContentRoot content;
    content.write("res/xml/globals.xml",
                  "<globals>\n"
                  "  <WString id=\"PROFILE_PATH_NAME\" value=\"Kelvaro \xF0\x9F\x98\x80\"/>\n"
                  "  <String id=\"APPSTORE_URL\" value=\"https://example.org/k3\"/>\n"
                  "  <Integer id=\"hex\" value=\"0x10\"/>\n"
                  "  <Integer id=\"octal\" value=\"010\"/>\n"
                  "  <Integer id=\"tail\" value=\"12px\"/>\n"
                  "  <Integer id=\"letters\" value=\"abc\"/>\n"
                  "  <Integer id=\"negative\" value=\"-7\"/>\n"
                  "  <Integer id=\"huge\" value=\"99999999999\"/>\n"
                  "  <Float id=\"BOAT_COEFF\" value=\"1.5\"/>\n"
                  "  <Float id=\"BOAT_COEFF\" value=\"-0.25\"/>\n"
                  "  <Float id=\"bad\" value=\"1e3\"/>\n"
                  "  <Boolean id=\"yes\" value=\"yes\"/>\n"
                  "  <Boolean id=\"True\" value=\"True\"/>\n"
                  "  <Boolean id=\"one\" value=\"1\"/>\n"
                  "  <Boolean id=\"no\" value=\"no\"/>\n"
                  "  <Boolean id=\"empty\" value=\"\"/>\n"
                  "  <String id=\"LAVA_ALPHA\" value=\"200\"/>\n"
                  "  <integer id=\"lower\" value=\"3\"/>\n"
                  "  <Integer value=\"4\"/>\n"
                  "</globals>\n");
    GlobalValues globals;
    globals.Load("res/xml/globals.xml");

    // The four UTF-8 bytes in the file must come back as the single code point U+1F600.
    EXPECT_EQ(globals.GetWString("PROFILE_PATH_NAME"), L"Kelvaro \U0001F600");
    EXPECT_EQ(globals.GetString("APPSTORE_URL"), "https://example.org/k3");
    // The prefix picks the base: 0x10 gives 16 and 010 gives 8. Parsing stops at the first
    // character that is no digit, so 12px gives 12 and abc gives 0, while a value too large is
    // clamped instead of wrapping. Element names are case-sensitive, so the lowercase integer
    // element is ignored; an element without an id is stored under the empty id.
    const std::pair<const char*, int32_t> integers[] = {
        { "hex", 16 }, { "octal", 8 },     { "tail", 12 },  { "letters", 0 },
        { "negative", -7 }, { "huge", INT32_MAX }, { "lower", 0 }, { "", 4 },
    };
    for (const auto& [id, value] : integers)
        EXPECT_EQ(globals.GetInteger(id), value) << id;
    EXPECT_EQ(globals.GetFloat("BOAT_COEFF"), -0.25f); // the later element wins
    // Exponents are not accepted: 1e3 gives 0, not 1000.
    EXPECT_EQ(globals.GetFloat("bad"), 0.0f);
    for (const char* id : { "yes", "True", "one" })
        EXPECT_TRUE(globals.GetBoolean(id)) << id;
    // A missing id reads as false, just like a stored false.
    for (const char* id : { "no", "empty", "absent" })
        EXPECT_FALSE(globals.GetBoolean(id)) << id;
    // Each getter looks in its own table only.
    EXPECT_EQ(globals.GetInteger("LAVA_ALPHA"), 0);
    EXPECT_EQ(globals.GetString("LAVA_ALPHA"), "200");
    EXPECT_EQ(globals.GetString("hex"), "");

    // A reload sees the file as it is now.
    content.write("res/xml/globals.xml", "<globals><Integer id=\"hex\" value=\"0x20\"/></globals>");
    // Reload takes no path, so it depends on the one given to Load.
    globals.Reload();
    EXPECT_EQ(globals.GetInteger("hex"), 32);
    // The new file lacks this id, so an empty result shows that old values are dropped, not
    // merged.
    EXPECT_EQ(globals.GetString("APPSTORE_URL"), "");
}

TEST(GlobalValues, UnreadableFilesLeaveTheStoreEmpty)
{
    k3test::ContentRoot content;
    content.write("res/xml/globals.xml", "<globals><Integer id=\"n\" value=\"1\"/></globals>");
    content.write("res/xml/other_root.xml", "<settings><Integer id=\"n\" value=\"2\"/></settings>");
    content.write("res/xml/broken.xml", "<globals><Integer id=\"n\" value=\"3\"></globals>");
    for (const char* path : { "res/xml/other_root.xml", "res/xml/broken.xml", "res/xml/missing.xml" }) {
        GlobalValues globals;
        // A good load comes first, so the later 0 proves that the failed load cleared the 1. The
        // bad files hold 2 and 3, which would show up if their content were accepted.
        globals.Load("res/xml/globals.xml");
        ASSERT_EQ(globals.GetInteger("n"), 1);
        globals.Load(path);
        EXPECT_EQ(globals.GetInteger("n"), 0) << path;
    }
}

} // namespace
