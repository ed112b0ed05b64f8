/*
 * Checks that LoadXmlFile fills a pugi document from a plain file and from an entry of a mounted
 * archive, and that failures come back in the parse result. The fixture runs each test inside a
 * temporary folder, so relative paths such as res/xml/plain.xml resolve there. Each test reuses
 * one document across loads, which shows what a load does to old content.
 */
#include "framework/util/XmlFile.h"
#include "engine/files/KResource.h"
#include "tests/support/TempDir.h"

#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Vela;

namespace {

// Every reader of the game loads through the engine's file access: plain
// files under the current folder and entries of mounted archives alike.
class LoadXmlFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        std::filesystem::create_directories("res/xml");
    }
    void TearDown() override
    {
        // Mounts and the current folder belong to the whole process, so both are undone here; the
        // folder member is destroyed only after TearDown.
        unmountAllArchives();
        std::filesystem::current_path(previous);
    }

    k3test::TempDir folder;
    std::filesystem::path previous;
};

TEST_F(LoadXmlFileTest, ReadsPlainFilesAndArchiveEntriesAlike)
{
    k3test::writeTextFile("res/xml/plain.xml", "<root><a v=\"1\"/></root>");
    {
        // The block ends the writer's life before the archive is mounted, while the explicit close
        // lets the test check its result.
        ZipWriter zip(folder.file("content.zip"));
        ASSERT_TRUE(zip.add("res/xml/packed.xml", "<root><b v=\"2\"/></root>", true, nullptr));
        ASSERT_TRUE(zip.close());
    }
    ASSERT_EQ(mountArchive("content.zip", 0, nullptr), K_RES_OK);

    pugi::xml_document document;
    ASSERT_EQ(LoadXmlFile(document, "res/xml/plain.xml").status, pugi::status_ok);
    EXPECT_STREQ(document.child("root").child("a").attribute("v").value(), "1");
    ASSERT_EQ(LoadXmlFile(document, "res/xml/packed.xml").status, pugi::status_ok);
    // The document was emptied before the second load.
    EXPECT_FALSE(document.child("root").child("a"));
    EXPECT_STREQ(document.child("root").child("b").attribute("v").value(), "2");
}

TEST_F(LoadXmlFileTest, ReportsMissingEmptyAndBrokenFilesThroughTheResult)
{
    pugi::xml_document document;
    // Old content shows that a failed load empties the document too.
    ASSERT_TRUE(document.load_string("<old/>"));
    pugi::xml_parse_result missing = LoadXmlFile(document, "res/xml/none.xml");
    EXPECT_EQ(missing.status, pugi::status_file_not_found);
    EXPECT_STREQ(missing.description(), "File was not found");
    EXPECT_FALSE(document.child("old"));

    k3test::writeTextFile("res/xml/empty.xml", "");
    EXPECT_EQ(LoadXmlFile(document, "res/xml/empty.xml").status, pugi::status_no_document_element);

    k3test::writeTextFile("res/xml/broken.xml", "<root><a></root>");
    pugi::xml_parse_result broken = LoadXmlFile(document, "res/xml/broken.xml");
    EXPECT_EQ(broken.status, pugi::status_end_element_mismatch);
    EXPECT_GT(broken.offset, 0);
}

} // namespace
