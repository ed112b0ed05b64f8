/*
 * Builds small tar and zip files, some of them broken on purpose, and checks what the readers make
 * of them. Some tests open an archive object directly to see its entry list and result codes,
 * others mount the file and read through readWhole, which gives "<missing>" when the whole file
 * cannot be delivered. A first tar header that is not valid refuses the file, while damage further
 * on only shortens the list of entries.
 */
#include "ArchiveRig.h"

#include "engine/files/KResource.h"
#include "engine/files/KResourceArchiveTar.h"
#include "engine/files/KResourceArchiveZip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using k3test::readWhole;

namespace {

std::vector<std::string> entryNames(const KResourceArchiveTar& tar)
{
    std::vector<std::string> names;
    for (const KTarEntry& entry : tar.getEntries())
        names.push_back(entry.name);
    return names;
}

TEST(KResourceArchiveTar, LongNamesAndUstarPrefixes)
{
    k3test::ResourceFolder folder;
    // 4 + 296 gives a name of 300 characters, well past the 255 that the tar reader keeps.
    std::string longName = "res/" + std::string(296, 'n');
    k3test::TarBuilder()
        .addLongName(longName, "long data")
        .add("short.txt", "short data")
        .add("name.txt", "prefixed data", '0', "res/deep")
        .write("long.tar");
    ASSERT_EQ(mountArchive("long.tar", 0, nullptr), K_RES_OK);

    // The entry is listed under the first 255 characters only, so the lookup with the full 300
    // finds nothing.
    EXPECT_EQ(readWhole(longName.substr(0, 255).c_str()), "long data");
    EXPECT_EQ(readWhole(longName.c_str()), "<missing>");
    // The long name applies to the next header only.
    EXPECT_EQ(readWhole("short.txt"), "short data");
    // The prefix field "res/deep" and the name field "name.txt" are joined with a slash.
    EXPECT_EQ(readWhole("res/deep/name.txt"), "prefixed data");
}

TEST(KResourceArchiveTar, ZeroBlocksAndDamagedHeadersEndTheScan)
{
    k3test::ResourceFolder folder;
    struct Case {
        const char* title;
        k3test::TarBuilder tar;
        std::vector<std::string> names;
    } cases[] = {
        { "single zero block is skipped", k3test::TarBuilder().add("a", "1").zeroBlock().add("b", "2"), { "a", "b" } },
        { "two zero blocks end it", k3test::TarBuilder().add("a", "1").zeroBlock().zeroBlock().add("b", "2"), { "a" } },
        { "negative size ends it", k3test::TarBuilder().add("a", "1").addNegativeSize("bad").add("b", "2"), { "a" } },
        { "size that does not parse ends it", k3test::TarBuilder().add("a", "1").addSizeField("bad", "12x").add("b", "2"),
          { "a" } },
        { "empty size field ends it", k3test::TarBuilder().add("a", "1").addSizeField("bad", "").add("b", "2"),
          { "a" } },
        { "size with spaces and NULs", k3test::TarBuilder().addSizeField("ok", " 2 ").add("b", "2"), { "ok", "b" } },
        { "wrong checksum ends it", k3test::TarBuilder().add("a", "1").add("bad", "2").spoilLastHeader().add("b", "3"),
          { "a" } },
        { "folders and other types", k3test::TarBuilder().add("d/", "", '5').add("d/f", "x").add("link", "", '2'),
          { "d/", "d/f" } },
    };
    for (Case& c : cases) {
        // Each case overwrites the same file. The archive object lives inside the loop body, so it
        // is gone before the next case writes.
        c.tar.write(folder.file("case.tar"));
        KResourceArchiveTar tar;
        // The open succeeds in the damaged cases too, because the file's first header is valid.
        // The damage shows only in the names that are listed: with "a", a bad header and "b", the
        // scan stops after "a" and never reaches "b".
        ASSERT_EQ(tar.open(folder.file("case.tar").c_str(), 0, nullptr), K_RES_OK) << c.title;
        EXPECT_EQ(entryNames(tar), c.names) << c.title;
    }

    KResourceArchiveTar tar;
    // A file that does not exist is told apart from one that is no archive, which gives
    // K_RES_NOARCHIVE in the next test. After the failed open the object can still be asked for a
    // file and answers null.
    EXPECT_EQ(tar.open("absent.tar", 0, nullptr), K_RES_NOTFOUND);
    EXPECT_EQ(tar.openFile("a"), nullptr);

    // A damaged entry is not present: the lookup goes on to the file system.
    k3test::TarBuilder().add("a", "1").addSizeField("shadow.txt", "9z").write("damaged.tar");
    // The same name as the damaged tar entry, so the text that comes back tells which of the two
    // was read.
    k3test::writeTextFile(folder.file("shadow.txt"), "from disk");
    ASSERT_EQ(mountArchive("damaged.tar", 0, nullptr), K_RES_OK);
    EXPECT_EQ(readWhole("shadow.txt"), "from disk");
}

TEST(KResourceArchiveTar, FilesWhoseFirstBlockIsNoTarHeaderDoNotOpen)
{
    k3test::ResourceFolder folder;
    // A real archive of the other kind must be refused as well, not only noise.
    k3test::writeZip(folder.file("real.zip"), { { "a.txt", "zipped", true } }, nullptr);
    std::string random;
    // A fixed formula instead of a random source, so the bytes are the same on each run: 13, 151,
    // 38 and so on, none above 250.
    for (int i = 0; i < 4096; i++)
        random.push_back(static_cast<char>((i * 7919 + 13) % 251));
    k3test::writeTextFile(folder.file("random.bin"), random);
    // 100 zero bytes are less than one 512-byte block. They do not count as an empty archive,
    // unlike the two whole zero blocks of empty.tar below.
    k3test::writeTextFile(folder.file("short.bin"), std::string(100, '\0'));
    k3test::writeTextFile(folder.file("empty.bin"), "");
    // The spoilt header is the first one here, so the file does not open. The same damage in a
    // second header, as in the test above, only ends the scan.
    k3test::TarBuilder().add("a", "1").spoilLastHeader().write(folder.file("spoilt.tar"));
    k3test::TarBuilder().zeroBlock().zeroBlock().write(folder.file("empty.tar"));
    for (const char* name : { "real.zip", "random.bin", "short.bin", "empty.bin", "spoilt.tar" }) {
        KResourceArchiveTar tar;
        EXPECT_EQ(tar.open(folder.file(name).c_str(), 0, nullptr), K_RES_NOARCHIVE) << name;
        EXPECT_TRUE(tar.getEntries().empty()) << name;
    }
    EXPECT_EQ(mountArchive("random.bin", 1, nullptr), K_RES_NOARCHIVE);
    // An archive with no entries at all is still an archive.
    KResourceArchiveTar empty;
    EXPECT_EQ(empty.open(folder.file("empty.tar").c_str(), 0, nullptr), K_RES_OK);
}

// A tar that ends inside an entry's data delivers what is there and no more.
TEST(KResourceArchiveTar, TruncatedDataIsAShortRead)
{
    k3test::ResourceFolder folder;
    k3test::TarBuilder().add("big.bin", std::string(2000, 'q')).write("full.tar");
    std::string bytes = k3test::readTextFile(folder.file("full.tar"));
    // Keeps the 512-byte header and the first 700 of the 2000 data bytes. The header still claims
    // 2000.
    k3test::writeTextFile(folder.file("cut.tar"), bytes.substr(0, 512 + 700));
    ASSERT_EQ(mountArchive("cut.tar", 0, nullptr), K_RES_OK);
    // Loading the whole file needs all 2000 bytes, so it fails, although opening the entry below
    // works.
    EXPECT_EQ(readWhole("big.bin"), "<missing>");
    KResource resource;
    ASSERT_EQ(resource.open("big.bin", K_RES_READ), K_RES_OK);
    // The '#' filling shows which bytes the read wrote: the first 700 change and the other 1300
    // must stay.
    std::string buffer(2000, '#');
    EXPECT_EQ(resource.read(buffer.data(), 2000), K_RES_INPUT);
    EXPECT_EQ(buffer.substr(0, 700), std::string(700, 'q'));
    EXPECT_EQ(buffer.substr(700), std::string(1300, '#'));
}

// Zip names are kept to 259 characters, as tar names are kept to 255.
TEST(KResourceArchiveZip, LongNamesAreCut)
{
    k3test::ResourceFolder folder;
    std::string longName = "res/" + std::string(296, 'z');
    k3test::writeZip("long.zip", { { longName, "zip long data" } }, "Long12");
    KResourceArchiveZip zip;
    ASSERT_EQ(zip.open("long.zip", 0, "Long12"), K_RES_OK);
    // Must hold before the index below, which is not valid on an empty list.
    ASSERT_EQ(zip.getEntries().size(), 1u);
    EXPECT_EQ(zip.getEntries()[0].name, longName.substr(0, 259));
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // On success the buffer belongs to the caller, who frees it with delete[].
    ASSERT_TRUE(zip.readWholeFile(longName.substr(0, 259).c_str(), data, size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "zip long data");
    delete[] data;
}

// Both archive kinds list direct children of a folder and describe entries.
TEST(KResourceArchive, FolderListingAndStat)
{
    k3test::ResourceFolder folder;
    // "resources/c.txt" begins with "res" but lies in another folder. It catches a listing that
    // compares the prefix without the slash.
    k3test::TarBuilder()
        .add("res/", "", '5')
        .add("res/a.txt", "aaa")
        .add("res/sub/", "", '5')
        .add("res/sub/b.txt", "b")
        .add("resources/c.txt", "c")
        .write("l.tar");
    k3test::writeZip("l.zip",
                     { { "res/", "" }, { "res/a.txt", "aaa" }, { "res/sub/", "" }, { "res/sub/b.txt", "b" },
                       { "resources/c.txt", "c" } },
                     nullptr);
    std::vector<std::unique_ptr<KResourceArchive>> archives;
    archives.emplace_back(new KResourceArchiveTar);
    archives.emplace_back(new KResourceArchiveZip);
    ASSERT_EQ(archives[0]->open("l.tar", 0, nullptr), K_RES_OK);
    ASSERT_EQ(archives[1]->open("l.zip", 0, nullptr), K_RES_OK);
    for (auto& archive : archives) {
        std::vector<std::string> children;
        // The callback captures nothing; the list reaches it through the user pointer. Returning
        // true asks for the next child.
        auto collect = [](const char* name, bool isFolder, void* user) {
            static_cast<std::vector<std::string>*>(user)->push_back(std::string(name) + (isFolder ? "+" : ""));
            return true;
        };
        // The folder is asked for in another case and without its closing slash, and must still
        // match "res/".
        EXPECT_TRUE(archive->enumerateFolder("RES", collect, &children));
        // "res/" itself and the grandchild "res/sub/b.txt" are left out. A child folder is
        // reported with its slash, here followed by the '+' that collect adds.
        EXPECT_EQ(children, (std::vector<std::string> { "a.txt", "sub/+" }));
        auto stop = [](const char*, bool, void*) { return false; };
        // A callback that returns false ends the listing, and enumerateFolder passes that on as
        // its own result.
        EXPECT_FALSE(archive->enumerateFolder("res/", stop, nullptr));

        KResourceFileInfo info;
        ASSERT_TRUE(archive->stat("res/A.txt", info));
        EXPECT_EQ(info.size, 3u);
        EXPECT_EQ(info.isFolder, 0);
        EXPECT_EQ(info.inArchive, 1);
        // The entry is stored as "res/sub/"; stat finds it without the slash too.
        ASSERT_TRUE(archive->stat("res/sub", info));
        EXPECT_EQ(info.isFolder, 1);
        EXPECT_FALSE(archive->stat("res/none", info));
    }
}

} // namespace
