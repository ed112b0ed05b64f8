/*
 * Tests saving a property store to XML and binary files and loading it again. Expected file
 * contents are compared byte for byte, so a change of format shows even when writer and reader
 * still agree with each other. Other tests feed hand-made files to the parser to fix what it
 * keeps, skips, logs and returns. Parsing adds to the store it is given and does not clear it
 * first. Failures stick to a parser or writer object, which is why most cases create a fresh one.
 * The file contents that pass through the two file helpers are also saved as fuzzing seeds.
 */
#include "framework/properties/VelaProperties.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "framework/properties/VelaPropertiesWriter.h"

#include "tests/support/FrameworkRig.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <clocale>
#include <filesystem>

namespace {

using Vela::VelaProperties;
using Vela::VelaPropertiesParser;
using Vela::VelaPropertiesWriter;
using k3test::kBom;

// Takes ints so that values above 0x7F need no cast at the call. Appending one char at a time
// keeps zero bytes, where a string built from a plain literal would end at the first zero.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text.push_back(static_cast<char>(v));
    return text;
}

// The whole file for a store that holds only the integer a = 5. Tables without entries are written
// too, as sections with a count of zero.
const std::string kGoldenBinary = bytes({ 0x73, 0x6B, 0x62, 0x70, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                          0x00, 0x01, 0x00, 0x61, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 });

void saveSeed(const std::string& bytes)
{
    k3test::saveFuzzSeed("properties", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Uses a new writer for each call, so an earlier failure cannot affect this one. Only a successful
// write is read back and kept as a seed.
bool writeStore(VelaProperties& store, const std::wstring& path)
{
    VelaPropertiesWriter writer;
    writer.SetProperties(&store);
    bool written = writer.WritePropertiesFile(path);
    if (written)
        saveSeed(k3test::readTextFile(Vela::ConvertToString(path)));
    return written;
}

std::string fileText(const std::wstring& path)
{
    return k3test::readTextFile(Vela::ConvertToString(path));
}

// Stores the text as a seed and then writes it without going through the property writer, which
// allows damaged files. The parent folders are created first, because the cases name subfolders
// that may not exist yet.
void putFile(const std::wstring& path, const std::string& text)
{
    saveSeed(text);
    std::filesystem::path file = Vela::ConvertToString(path);
    std::filesystem::create_directories(file.parent_path());
    k3test::writeTextFile(file.string(), text);
}

// Compares all five tables in full, so a missing, extra or changed entry fails. Doubles are
// compared exactly, without a tolerance.
void expectSameStore(const VelaProperties& a, const VelaProperties& b)
{
    EXPECT_EQ(a.Integers(), b.Integers());
    EXPECT_EQ(a.Booleans(), b.Booleans());
    EXPECT_EQ(a.Doubles(), b.Doubles());
    EXPECT_EQ(a.Strings(), b.Strings());
    EXPECT_EQ(a.StringVectors(), b.StringVectors());
}

TEST(PropertyFiles, OneIntegerGivesTheGoldenFilesInBothFormats)
{
    k3test::dataFolder();
    VelaProperties store;
    store.SetInteger(L"a", 5);

    std::wstring binary = k3test::dataFile("golden/one.dat");
    ASSERT_TRUE(writeStore(store, binary));
    // 4 bytes of magic, 15 for the integer section and 8 for each of the four empty sections: 4 +
    // 15 + 32 = 51.
    EXPECT_EQ(kGoldenBinary.size(), 51u);
    EXPECT_EQ(fileText(binary), kGoldenBinary);

    std::wstring xml = k3test::dataFile("golden/one.xml");
    ASSERT_TRUE(writeStore(store, xml));
    EXPECT_EQ(fileText(xml), kBom + "<Properties>\n\t<Integer id=\"a\">5</Integer>\n</Properties>\n");

    // The extension picks the reader, so the same call loads both files, each into a new store.
    for (const std::wstring& path : { binary, xml }) {
        VelaProperties back;
        VelaPropertiesParser parser(&back);
        EXPECT_TRUE(parser.ParsePropertiesFile(path));
        expectSameStore(back, store);
    }

    VelaProperties empty;
    std::wstring emptyXml = k3test::dataFile("golden/empty.xml");
    ASSERT_TRUE(writeStore(empty, emptyXml));
    // With nothing to list, the root element closes itself.
    EXPECT_EQ(fileText(emptyXml), kBom + "<Properties/>\n");
}

TEST(PropertyFiles, XmlFileListsEveryTableInOrder)
{
    VelaProperties store;
    // Keys go in out of order here and for the Booleans below. The file must list them sorted
    // within each table, whatever the order of the calls.
    store.SetInteger(L"b", -3);
    store.SetInteger(L"a", 5);
    store.SetBoolean(L"t", true);
    store.SetBoolean(L"f", false);
    store.SetDouble(L"d", 0.5);
    store.SetString(L"s", L"a  b<c");
    store.SetStringVector(L"v", { L"x", L"y z" });
    // An empty vector is still an entry. It is written as a self-closing element so that it comes
    // back as empty and not as missing.
    store.SetStringVector(L"e", {});
    std::wstring path = k3test::dataFile("golden/all.xml");
    ASSERT_TRUE(writeStore(store, path));
    // In the String line the first space of the run stays plain and the second becomes a
    // reference, so an XML reader that merges spaces cannot lose it.
    EXPECT_EQ(fileText(path), kBom +
                                  "<Properties>\n"
                                  "\t<Integer id=\"a\">5</Integer>\n"
                                  "\t<Integer id=\"b\">-3</Integer>\n"
                                  "\t<Boolean id=\"f\">false</Boolean>\n"
                                  "\t<Boolean id=\"t\">true</Boolean>\n"
                                  "\t<Double id=\"d\">0.500000</Double>\n"
                                  "\t<String id=\"s\">a &nbsp;b&lt;c</String>\n"
                                  "\t<StringVector id=\"e\"/>\n"
                                  "\t<StringVector id=\"v\">\n"
                                  "\t\t<String>x</String>\n"
                                  "\t\t<String>y z</String>\n"
                                  "\t</StringVector>\n"
                                  "</Properties>\n");
}

TEST(PropertyFiles, EveryTypeAndAwkwardTextRoundTripsInBothFormats)
{
    VelaProperties store;
    store.SetInteger(L"min", INT_MIN);
    store.SetInteger(L"max", INT_MAX);
    store.SetBoolean(L"yes", true);
    store.SetBoolean(L"no", false);
    // The XML file shows six decimals, so doubles used here must fit into them to compare equal
    // after loading.
    store.SetDouble(L"neg", -2.25);
    store.SetDouble(L"big", 1000000.5);
    store.SetString(L"spaces", L"a  b   c");
    // Text of nothing but white space is easily dropped by an XML reader, so it needs its own
    // case.
    store.SetString(L"blank", L" ");
    store.SetString(L"lines", L"one\ntwo\n");
    // Text that already looks like a reference must return as typed: its ampersand has to be
    // escaped on writing and decoded just once on reading.
    store.SetString(L"markup", L"<&>\"' &amp; &nbsp;");
    store.SetString(L"world", L"caf\u00E9 \u20AC \u0416 \U0001F600");
    store.SetString(L"key  with\nbreaks\t<&>", L"v");
    // XML turns a raw carriage return, alone or before a line feed, into a line feed. These only
    // survive if the writer escapes them, in values, in keys and in vector entries.
    store.SetString(L"returns", L"a\r\nb\r\rc\r");
    store.SetString(L"key ends in a return\r", L"\r");
    store.SetString(L"typed reference", L"&#13;&cr;");
    store.SetString(L"empty", L"");
    // The second entry is empty and has to keep its place, or the entries after it would move up.
    store.SetStringVector(L"list", { L"x  y", L"", L"\u20AC\n<", L"\r\n" });
    store.SetStringVector(L"none", {});

    for (const char* name : { "trip/all.xml", "trip/all.dat" }) {
        std::wstring path = k3test::dataFile(name);
        ASSERT_TRUE(writeStore(store, path)) << name;
        VelaProperties back;
        VelaPropertiesParser parser(&back);
        EXPECT_TRUE(parser.ParsePropertiesFile(path)) << name;
        expectSameStore(back, store);
    }
}

TEST(PropertyFiles, NeitherTheLocaleNorTheFolderNameGetsInTheWay)
{
    // In this locale the C library prints 0.5 with a comma. setlocale returns null when the locale
    // is not installed, and the test is then skipped.
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    VelaProperties store;
    store.SetDouble(L"scale", 0.5);
    store.SetString(L"name", L"\u0416\u0435\u043D\u044F");
    // The folder name has UTF-8 letters outside ASCII, so converting the path to wide characters
    // and back must not depend on the locale.
    for (const char* name : { "Zo\xC3\xAB \xE2\x82\xAC/prefs.xml", "Zo\xC3\xAB \xE2\x82\xAC/prefs.dat" }) {
        std::wstring path = k3test::dataFile(name);
        // EXPECT and not ASSERT, because the test must go on to the line that resets the locale.
        EXPECT_TRUE(writeStore(store, path)) << name;
        VelaProperties back;
        VelaPropertiesParser parser(&back);
        EXPECT_TRUE(parser.ParsePropertiesFile(path)) << name;
        expectSameStore(back, store);
    }
    // Looks at the text itself: if writer and reader both used a comma, the round trip above would
    // still pass.
    EXPECT_NE(fileText(k3test::dataFile("Zo\xC3\xAB \xE2\x82\xAC/prefs.xml")).find(">0.500000<"), std::string::npos);
    // The locale belongs to the whole process, so it would otherwise carry over into later tests.
    std::setlocale(LC_ALL, "C");
}

TEST(PropertyFiles, BinaryReaderHeadersSectionsAndDamage)
{
    struct Case {
        const char* what;
        std::string file;
        bool result;
        std::map<std::wstring, int32_t, Vela::Utf16Less> integers;
    };
    const std::string magic = "skbp";
    // One integer section: kind 2, a count of 1, a key length of 1 with the key a, then the value
    // 5. Kind, count and value take four bytes each and the key length two, low byte first.
    const std::string intsA5 = bytes({ 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 'a', 5, 0, 0, 0 });
    // A damaged file reports false; what came before the damage is kept.
    const Case cases[] = {
        { "magic only", magic, true, {} },
        { "empty section", magic + bytes({ 2, 0, 0, 0, 0, 0, 0, 0 }) + intsA5, true, { { L"a", 5 } } },
        { "three bytes", "skb", false, {} },
        { "wrong fourth byte", "skbq" + intsA5, false, {} },
        { "unknown kind", magic + intsA5 + bytes({ 7, 0, 0, 0, 1, 0, 0, 0 }) + intsA5, false, { { L"a", 5 } } },
        { "negative count", magic + intsA5 + bytes({ 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }), false, { { L"a", 5 } } },
        { "section header cut", magic + intsA5 + bytes({ 2, 0, 0 }), false, { { L"a", 5 } } },
        { "cut inside the second entry's key",
          magic + bytes({ 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 'a', 5, 0, 0, 0, 2, 0, 'b' }), false, { { L"a", 5 } } },
        { "cut inside the second entry's value",
          magic + bytes({ 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 'a', 5, 0, 0, 0, 1, 0, 'b', 7, 0 }), false, { { L"a", 5 } } },
        { "cut before the second entry", magic + bytes({ 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 'a', 5, 0, 0, 0 }), false,
          { { L"a", 5 } } },
        { "string vector with a negative length",
          magic + intsA5 + bytes({ 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 'v', 0xFF, 0xFF, 0xFF, 0xFF }), false, { { L"a", 5 } } },
    };
    for (const Case& c : cases) {
        std::wstring path = k3test::dataFile("binary/case.dat");
        // The same path is reused, so each case overwrites the file of the one before.
        putFile(path, c.file);
        VelaProperties store;
        // Set before parsing, to show that neither a good nor a damaged file clears what the store
        // already holds.
        store.SetInteger(L"kept", 1);
        VelaPropertiesParser parser(&store);
        k3test::LogCapture log;
        // Calls the binary reader directly, so the extension plays no part here.
        EXPECT_EQ(parser.ParsePropertiesFileBinary(path), c.result) << c.what;
        auto expected = c.integers;
        expected[L"kept"] = 1;
        EXPECT_EQ(store.Integers(), expected) << c.what;
        // A vector with a negative length must not leave an entry behind, not even an empty one.
        EXPECT_TRUE(store.StringVectors().empty()) << c.what;
        // The damage message with a byte position is expected only once the four magic bytes have
        // matched. A file that is too short or has a wrong header fails without it.
        const bool damaged = !c.result && c.file.size() >= 4 && c.file.compare(0, 4, magic) == 0;
        EXPECT_EQ(log.text().find("is damaged at byte") != std::string::npos, damaged) << c.what;
    }
    VelaProperties store;
    VelaPropertiesParser parser(&store);
    // A file that does not exist gives false.
    EXPECT_FALSE(parser.ParsePropertiesFile(k3test::dataFile("binary/missing.dat")));
}

TEST(PropertyFiles, XmlReaderSkipsABadValueWithALogLineAndReadsOn)
{
    struct Case {
        const char* element;
        const char* text;
        bool ok;
    };
    // Booleans also take words such as yes and On, and integers take hexadecimal. A trailing
    // space, a plus sign, an exponent and empty text are refused.
    const Case cases[] = {
        { "Boolean", "yes", true }, { "Boolean", "On", true },   { "Boolean", "0", true },
        { "Boolean", "Y", false },  { "Boolean", "TRUE ", false }, { "Boolean", "", false },
        { "Integer", "0x1F", true }, { "Integer", "-12", true }, { "Integer", "+5", false },
        { "Integer", "", false },   { "Double", "-0.5", true },  { "Double", "1e3", false },
    };
    for (const Case& c : cases) {
        std::wstring path = k3test::dataFile("xmlread/case.xml");
        // The tested element sits between two strings: the one before must stay stored and the one
        // after must still be read when the value is bad.
        putFile(path, std::string("<Properties><String id=\"before\">b</String><") + c.element + " id=\"k\">" +
                          c.text + "</" + c.element + "><String id=\"after\">a</String></Properties>");
        VelaProperties store;
        VelaPropertiesParser parser(&store);
        std::string what = std::string(c.element) + " '" + c.text + "'";
        k3test::LogCapture log;
        EXPECT_EQ(parser.ParsePropertiesFile(path), c.ok) << what;
        EXPECT_TRUE(store.HasString(L"before")) << what;
        EXPECT_TRUE(store.HasString(L"after")) << what;
        // A refused value must not be stored as a default either, so the key has to be absent from
        // these tables.
        EXPECT_EQ(store.HasInteger(L"k") || store.HasBoolean(L"k") || store.HasDouble(L"k"), c.ok) << what;
        std::string line = std::string(c.element) + " \"k\" skipped: \"" + c.text + "\" is no valid value.";
        // The line quotes the element, the key and the raw text, and must be missing when the
        // value was good.
        EXPECT_EQ(log.text().find(line) != std::string::npos, !c.ok) << what;
    }

    std::wstring path = k3test::dataFile("xmlread/values.xml");
    // The unknown element and the comment are passed over without making the result false.
    putFile(path, "<Properties><Integer id=\"hex\">0x1F</Integer><Boolean id=\"b\">yes</Boolean>"
                  "<Unknown id=\"u\">1</Unknown><!-- note --><Double id=\"d\">-0.5</Double>"
                  "<String id=\"cdata\"><![CDATA[a &lt; b]]></String><String id=\"ref&#9;\">&#x263A;&amp;lt;</String>"
                  "</Properties>");
    VelaProperties store;
    VelaPropertiesParser parser(&store);
    EXPECT_TRUE(parser.ParsePropertiesFile(path));
    // 0x1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(store.GetInteger(L"hex"), 31);
    EXPECT_TRUE(store.GetBoolean(L"b"));
    EXPECT_EQ(store.GetDouble(L"d"), -0.5);
    // References inside CDATA are plain text and stay undecoded.
    EXPECT_EQ(store.GetString(L"cdata"), L"a &lt; b");
    // The reference in the id becomes a tab. In the value, &amp;lt; is decoded once to &lt; and
    // must not go on to become a plain less-than sign.
    EXPECT_EQ(store.GetString(L"ref\t"), L"\u263A&lt;");
}

TEST(PropertyFiles, NonFiniteDoublesAreNeverStoredSoEveryFileReadsBack)
{
    VelaProperties store;
    store.SetDouble(L"d", 1.5);
    k3test::LogCapture log;
    // Each bad value is tried on a key that has a value and on one that has none: the first keeps
    // 1.5 and the second is never created.
    for (double bad : { HUGE_VAL, -HUGE_VAL, std::nan("") }) {
        store.SetDouble(L"d", bad);
        store.SetDouble(L"fresh", bad);
    }
    EXPECT_EQ(store.GetDouble(L"d"), 1.5);
    EXPECT_FALSE(store.HasDouble(L"fresh"));
    EXPECT_NE(log.text().find("non-finite value for \"fresh\" ignored"), std::string::npos);

    // A binary file from elsewhere holding a NaN: the value is dropped, the
    // rest is read.
    std::string nan = kGoldenBinary;
    // The golden file ends on a section boundary, so another section can simply follow it: kind 3,
    // one entry, key n and an eight-byte double.
    std::string section = bytes({ 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 'n', 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0xF8, 0x7F });
    std::wstring path = k3test::dataFile("nonfinite/nan.dat");
    putFile(path, nan + section);
    VelaProperties back;
    VelaPropertiesParser parser(&back);
    // The dropped value does not count as damage, so the result is still true.
    EXPECT_TRUE(parser.ParsePropertiesFile(path));
    EXPECT_EQ(back.GetInteger(L"a"), 5);
    EXPECT_FALSE(back.HasDouble(L"n"));
}

TEST(PropertyFiles, FailuresOfOneParserStayRecorded)
{
    std::wstring bad = k3test::dataFile("sticky/bad.xml");
    std::wstring good = k3test::dataFile("sticky/good.xml");
    std::wstring wrongRoot = k3test::dataFile("sticky/root.xml");
    putFile(bad, "<Properties><Integer id=\"n\">twelve</Integer></Properties>");
    putFile(good, "<Properties><Integer id=\"n\">12</Integer></Properties>");
    putFile(wrongRoot, "<Settings><Integer id=\"n\">3</Integer></Settings>");

    VelaProperties store;
    // The same parser reads both files, so its result speaks for all it has read so far and not
    // just for the latest file.
    VelaPropertiesParser parser(&store);
    EXPECT_FALSE(parser.ParsePropertiesFile(bad));
    EXPECT_FALSE(parser.ParsePropertiesFile(good)); // still false,
    EXPECT_EQ(store.GetInteger(L"n"), 12);          // but stored

    VelaProperties other;
    VelaPropertiesParser fresh(&other);
    // The root must be Properties; under another root even a valid Integer is ignored.
    EXPECT_FALSE(fresh.ParsePropertiesFile(wrongRoot));
    EXPECT_FALSE(other.HasInteger(L"n"));

    // Files that are no XML at all, or have no binary header, are reported.
    std::wstring broken = k3test::dataFile("sticky/broken.xml");
    std::wstring header = k3test::dataFile("sticky/header.dat");
    // The Integer is never closed, so the file is rejected as a whole and its value 1 is not
    // stored.
    putFile(broken, "<Properties><Integer id=\"n\">1</Properties>");
    putFile(header, "skbq");
    k3test::LogCapture log;
    VelaPropertiesParser third(&other);
    EXPECT_FALSE(third.ParsePropertiesFile(broken));
    EXPECT_FALSE(third.ParsePropertiesFile(header));
    EXPECT_FALSE(other.HasInteger(L"n"));
    std::string text = log.text();
    // The log has to name the file and the reason, since the return value gives neither.
    EXPECT_NE(text.find("Vela::VelaPropertiesParser::ParsePropertiesFile :Warning: Properties File cannot be parsed: \"" +
                        Vela::ConvertToString(broken) + "\", because of \"Start-end tags mismatch\"."),
              std::string::npos);
    EXPECT_NE(text.find("Vela::VelaPropertiesParser::ParsePropertiesFileBinary :Error: Failed to Parse Binary "
                        "Properties File \"" +
                        Vela::ConvertToString(header) + "\" with Bad Header."),
              std::string::npos);
}

TEST(PropertyFiles, LaterFilesLayerOverEarlierOnes)
{
    std::wstring first = k3test::dataFile("layer/first.xml");
    std::wstring second = k3test::dataFile("layer/second.xml");
    putFile(first, "<Properties><Integer id=\"a\">1</Integer><Integer id=\"b\">2</Integer></Properties>");
    // Repeats only b, so b changes to 20 while a keeps the value from the first file.
    putFile(second, "<Properties><Integer id=\"b\">20</Integer></Properties>");
    VelaProperties store;
    VelaPropertiesParser parser(&store);
    EXPECT_TRUE(parser.ParsePropertiesFile(first));
    EXPECT_TRUE(parser.ParsePropertiesFile(second));
    EXPECT_EQ(store.GetInteger(L"a"), 1);
    EXPECT_EQ(store.GetInteger(L"b"), 20);
}

TEST(PropertyFiles, TheExtensionChoosesTheFormat)
{
    const std::string xml = "<Properties><Integer id=\"a\">5</Integer></Properties>";
    // Only the last extension counts, in upper or lower case, and anything but xml is read as
    // binary. One name appears with both kinds of contents to show that the contents do not
    // decide.
    const struct {
        const char* name;
        std::string contents;
        bool ok;
    } cases[] = {
        { "ext/upper.XML", xml, true },
        { "ext/backup.xml.bak", xml, false }, // binary: bad header
        { "ext/backup.xml.bak", kGoldenBinary, true },
        { "ext/noextension", kGoldenBinary, true },
        { "ext.xml/noextension", kGoldenBinary, true }, // a dotted folder does not count
    };
    for (const auto& c : cases) {
        std::wstring path = k3test::dataFile(c.name);
        putFile(path, c.contents);
        VelaProperties store;
        VelaPropertiesParser parser(&store);
        EXPECT_EQ(parser.ParsePropertiesFile(path), c.ok) << c.name;
        // The default of 0 differs from the stored 5, so it also shows that a file read in the
        // wrong format stored nothing.
        EXPECT_EQ(store.GetInteger(L"a", 0), c.ok ? 5 : 0) << c.name;
    }

    VelaProperties store;
    store.SetInteger(L"a", 5);
    // The writer must choose by the same rule as the reader, or a saved file could not be loaded
    // again: .Xml.old means binary.
    std::wstring binary = k3test::dataFile("ext/written.Xml.old");
    ASSERT_TRUE(writeStore(store, binary));
    EXPECT_EQ(fileText(binary), kGoldenBinary);
}

TEST(PropertyFiles, WriterWithoutAStoreFailsOnce)
{
    VelaPropertiesWriter writer;
    k3test::LogCapture log;
    EXPECT_FALSE(writer.WritePropertiesFile(k3test::dataFile("null.xml")));
    EXPECT_TRUE(writer.HasFailed());
    EXPECT_EQ(writer.GetErrorText(), L"Error: Cannot write NULL Properties Pointer.");
    // A writer that has failed keeps failing, and later errors neither replace the first text nor
    // add a log line.
    EXPECT_FALSE(writer.WritePropertiesFileBinary(k3test::dataFile("null.dat")));
    EXPECT_FALSE(writer.Fail(L"another"));
    EXPECT_EQ(writer.GetErrorText(), L"Error: Cannot write NULL Properties Pointer.");
    std::string text = log.text();
    // Error appears twice because the log prefix has one and the message itself starts with
    // another.
    const std::string line = "Vela::VelaPropertiesWriter::Fail :Error: Error: Cannot write NULL Properties Pointer.";
    size_t first = text.find(line);
    // Has to stop the test here: with npos, first + 1 would wrap round to 0 and the next search
    // would start over.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(line, first + 1), std::string::npos);
    EXPECT_EQ(text.find("another"), std::string::npos);
}

} // namespace
