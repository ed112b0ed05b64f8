/*
 * Mounts archives and reads through the resource functions, checking which source answers for a
 * name and with which result code. A lookup asks the mounted archives in mount order and then the
 * file system; an archive entry that cannot be read is passed over like one that is absent, so
 * many tests put a file of the same name on disk and tell the source by its text. Mounts are
 * shared by the whole program, so a test that changes its archives calls unmountAllArchives in
 * between.
 */
#include "ArchiveRig.h"
#include "ZipWriter.h"

#include "engine/files/KResource.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using k3test::readWhole;

namespace {

TEST(KResource, ArchivesAreAskedInMountOrderThenTheFileSystem)
{
    k3test::ResourceFolder folder;
    k3test::writeZip(folder.file("first.rfa"), { { "res/a.txt", "from first" } }, "Secret1");
    k3test::writeZip(folder.file("second.rfa"),
                     { { "res/a.txt", "from second" }, { "res/b.txt", "b from second", false } }, "Secret2");
    k3test::TarBuilder().add("res/c.txt", "c from tar").add("res/a.txt", "a from tar").write(folder.file("third.tar"));
    folder.put("res/a.txt", "a on disk");
    folder.put("res/d.txt", "d on disk");

    // The order of these three calls is what decides: "res/a.txt" is in all three archives and on
    // disk, and the first mount wins. The other names each drop one step further down the chain.
    ASSERT_EQ(mountArchive("first.rfa", 0, "Secret1"), K_RES_OK);
    ASSERT_EQ(mountArchive("second.rfa", 0, "Secret2"), K_RES_OK);
    ASSERT_EQ(mountArchive(folder.file("third.tar").c_str(), 0, nullptr), K_RES_OK);

    EXPECT_EQ(readWhole("res/a.txt"), "from first");
    EXPECT_EQ(readWhole("res/b.txt"), "b from second");
    EXPECT_EQ(readWhole("res/c.txt"), "c from tar");
    EXPECT_EQ(readWhole("res/d.txt"), "d on disk");

    // An address that only serves as a mark and is never read through. A failed load must leave
    // both the pointer and the size as they were.
    uint8_t* untouched = reinterpret_cast<uint8_t*>(&folder);
    uint8_t* buffer = untouched;
    uint32_t size = 77;
    EXPECT_FALSE(loadResourceFile("res/none.txt", buffer, size));
    EXPECT_EQ(buffer, untouched);
    EXPECT_EQ(size, 77u);

    KResource resource;
    ASSERT_EQ(resource.open("res/b.txt", K_RES_READ), K_RES_OK);
    // One byte more than is read, zeroed, so the text is terminated. "b from second" has 13
    // characters and 12 are read, which drops the last one.
    char text[13] = {};
    EXPECT_EQ(resource.read(text, 12), K_RES_OK);
    EXPECT_STREQ(text, "b from secon");
    // A failed open also closes the file that was open before, so the read after it has no file,
    // not the old one.
    EXPECT_EQ(resource.open("res/none.txt", K_RES_READ), K_RES_NOTFOUND);
    EXPECT_EQ(resource.read(text, 1), K_RES_NOFILE);
}

TEST(KResource, PathFormsFindTheSameEntryAndUnsafePathsAreRefused)
{
    k3test::ResourceFolder folder;
    k3test::writeZip(folder.file("c.rfa"), { { "res/img/pic.png", "zip pic" } }, nullptr);
    folder.put("inner/keep.txt", "kept");
    folder.put("secret.txt", "outside");
    ASSERT_EQ(mountArchive("c.rfa", 0, nullptr), K_RES_OK);

    // A path may start with the data path, followed by a slash, a backslash or a colon; that part
    // is taken off before the archive is asked. Case and the kind of slash do not matter.
    std::string data = getDataPath();
    for (std::string path : std::vector<std::string> { "res/img/pic.png", "RES\\IMG\\Pic.PNG", "res\\img/pic.png", (data + "\\res\\img\\pic.png"),
                              (data + "/res/img/pic.png"), (data + ":res/img/pic.png") })
        EXPECT_EQ(readWhole(path.c_str()), "zip pic") << path;

    // From here "secret.txt" lies one folder above the current one, so "../secret.txt" names a
    // file that really exists. Its "<missing>" therefore comes from the refusal and not from an
    // absent file.
    std::filesystem::current_path(folder.file("inner"));
    EXPECT_EQ(readWhole("keep.txt"), "kept");
    // The path made of the data path and "x/res" begins with the same characters but has no
    // separator after them, so it must not be taken for a path inside the data folder. The last
    // one is simply too long.
    for (std::string path : std::vector<std::string> { "../secret.txt", "x/../../secret.txt", "..\\secret.txt", folder.file("secret.txt"),
                              "/res/img/pic.png", (data + "x/res/img/pic.png"), std::string(300, 'a') }) {
        EXPECT_EQ(readWhole(path.c_str()), "<missing>") << path;
        KResource resource;
        EXPECT_EQ(resource.open(path.c_str(), K_RES_READ), K_RES_NOTFOUND) << path;
    }
}

TEST(KResource, UnreadableZipEntriesCountAsNotPresent)
{
    k3test::ResourceFolder folder;
    // Letters that do not compress, so the damage below hits deflated data too.
    std::string text(3000, 'x');
    // A small generator with a fixed seed gives the same text on each run. The unsigned product
    // wraps around, and the letter is taken from the upper 16 bits.
    uint32_t seed = 12345;
    for (char& c : text) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>('a' + (seed >> 16) % 26);
    }
    k3test::writeZip(folder.file("locked.rfa"),
                     { { "res/stored.txt", text, false }, { "res/deflated.txt", text, true } }, "RightPass1");
    folder.put("res/stored.txt", "stored on disk");
    folder.put("res/deflated.txt", "deflated on disk");

    // The mount accepts the wrong password. Both entries then fail when they are read, the stored
    // one as well as the deflated one, and the files on disk answer in their place.
    ASSERT_EQ(mountArchive("locked.rfa", 0, "WrongPass1"), K_RES_OK);
    EXPECT_EQ(readWhole("res/stored.txt"), "stored on disk");
    EXPECT_EQ(readWhole("res/deflated.txt"), "deflated on disk");
    KResource resource;
    // Opening works the same way as loading whole: the entry that cannot be decrypted is passed
    // over and the file on disk is opened.
    ASSERT_EQ(resource.open("res/stored.txt", K_RES_READ), K_RES_OK);
    char first[5] = {};
    resource.read(first, 4);
    EXPECT_STREQ(first, "stor");

    unmountAllArchives();
    ASSERT_EQ(mountArchive("locked.rfa", 0, "RightPass1"), K_RES_OK);
    EXPECT_EQ(readWhole("res/stored.txt"), text);
    EXPECT_EQ(readWhole("res/deflated.txt"), text);
    unmountAllArchives();

    // Damage one byte in the middle of each entry's data.
    std::string zip = k3test::readTextFile(folder.file("locked.rfa"));
    for (const char* name : { "res/stored.txt", "res/deflated.txt" }) {
        // The first place where the name occurs is the entry's local header, since the central
        // directory comes at the end of a zip. The data follows the name.
        size_t header = zip.find(name);
        ASSERT_NE(header, std::string::npos);
        // 500 bytes on is still inside the data of both entries: 3000 random letters need well
        // over 1500 bytes even when deflated. Flipping one bit keeps the length, so the other
        // offsets in the file stay right.
        zip[header + std::strlen(name) + 500] ^= 0x40;
    }
    k3test::writeTextFile(folder.file("damaged.rfa"), zip);
    // The password is right this time, so only the damaged data can make the entries fail.
    ASSERT_EQ(mountArchive("damaged.rfa", 0, "RightPass1"), K_RES_OK);
    EXPECT_EQ(readWhole("res/stored.txt"), "stored on disk");
    EXPECT_EQ(readWhole("res/deflated.txt"), "deflated on disk");
}

// Sizes in the headers are claims: memory is taken as the data delivers.
TEST(KResource, ZipSizeClaimsAreCheckedAgainstTheData)
{
    k3test::ResourceFolder folder;
    std::string text(70000, 'z');
    k3test::writeZip(folder.file("plain.zip"), { { "big.txt", text, true }, { "raw.txt", "stored", false } }, nullptr);
    ASSERT_EQ(mountArchive("plain.zip", 0, nullptr), K_RES_OK);
    EXPECT_EQ(readWhole("big.txt"), text);
    unmountAllArchives();

    std::string zip = k3test::readTextFile(folder.file("plain.zip"));
    // Takes the bytes by value, so each claim below starts from the undamaged zip. The value is
    // written lowest byte first, as zip stores it: 0x40000000 becomes 00 00 00 40.
    auto patch = [](std::string bytes, size_t localOffset, size_t centralOffset, uint32_t value) {
        // The same field of every local (PK 3 4) and central (PK 1 2) header.
        for (auto [signature, offset] : { std::pair { std::string("PK\3\4"), localOffset },
                                          std::pair { std::string("PK\1\2"), centralOffset } })
            for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
                for (int i = 0; i < 4; i++)
                    bytes[at + offset + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    // Where the two size fields lie, counted from the signature. The central header has one more
    // 2-byte field in front of them, so its offsets are 2 higher.
    const struct {
        const char* title;
        size_t local, central;
    } claims[] = { { "uncompressed", 22, 24 }, { "compressed", 18, 20 } };
    for (const auto& claim : claims) {
        // Claims 1 GiB for both entries, in the local and the central headers alike, so that
        // comparing the two cannot reveal the lie.
        k3test::writeTextFile(folder.file("claims.zip"), patch(zip, claim.local, claim.central, 0x40000000u));
        ASSERT_EQ(mountArchive("claims.zip", 0, nullptr), K_RES_OK) << claim.title;
        long before = k3test::peakMemoryKiB();
        EXPECT_EQ(readWhole("big.txt"), "<missing>") << claim.title;
        EXPECT_EQ(readWhole("raw.txt"), "<missing>") << claim.title;
        // The limit is 64 MiB, a sixteenth of the claimed size. A reader that took and filled
        // memory by the claim would go far past it.
        EXPECT_LT(k3test::peakMemoryKiB() - before, 64 * 1024) << claim.title;
        unmountAllArchives();
    }
}

// A directory whose records are broken part way gives the entries before the
// break, and the log says that the archive is damaged and how much of it was read.
TEST(KResource, ZipWithADamagedDirectoryReportsTheDamage)
{
    k3test::ResourceFolder folder;
    k3test::writeZip(folder.file("whole.zip"), { { "one.txt", "first" }, { "two.txt", "second" } }, nullptr);
    const std::string zip = k3test::readTextFile(folder.file("whole.zip"));
    const size_t firstRecord = zip.find("PK\1\2");
    // The search starts behind the first signature; from the same place it would find the first
    // record again.
    const size_t secondRecord = zip.find("PK\1\2", firstRecord + 4);
    ASSERT_NE(secondRecord, std::string::npos);
    // A broken first record hides the second one too, although that is intact: reading stops at
    // the break. With the second one broken, "one.txt" is still there.
    const struct {
        size_t record;
        const char* added;
        const char* damage;
        const char* one;
    } cases[] = {
        { firstRecord, "with 0 entries", "lists 2 entries, 0 could be read", "<missing>" },
        { secondRecord, "with 1 entry", "lists 2 entries, 1 could be read", "first" },
    };
    for (const auto& c : cases) {
        std::string damaged = zip;
        // Changes the third byte of the record's signature, so it is no longer known as a
        // directory record. The count of 2 at the end of the zip stays, and the log can compare it
        // with what was read.
        damaged[c.record + 2] = 'x';
        k3test::writeTextFile(folder.file("cut.zip"), damaged);
        openLogFile(folder.file("log.txt").c_str(), "Test", "1", false);
        // A damaged directory does not make the mount fail; only the log tells of it.
        ASSERT_EQ(mountArchive("cut.zip", 0, nullptr), K_RES_OK);
        // The log is closed before it is read back, so that its text is complete on disk.
        closeLogFile();
        const std::string log = k3test::readTextFile(folder.file("log.txt"));
        EXPECT_NE(log.find(std::string("Resource: added archive 'cut.zip' ") + c.added), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("Resource: archive 'cut.zip' is damaged: its directory ") + c.damage + ", ERROR"),
                  std::string::npos)
            << log;
        EXPECT_EQ(readWhole("one.txt"), c.one);
        EXPECT_EQ(readWhole("two.txt"), "<missing>");
        unmountAllArchives();
    }
    openLogFile(folder.file("log.txt").c_str(), "Test", "1", false);
    // The counterpart: an intact archive must not be reported as damaged.
    ASSERT_EQ(mountArchive("whole.zip", 0, nullptr), K_RES_OK);
    closeLogFile();
    EXPECT_EQ(k3test::readTextFile(folder.file("log.txt")).find("damaged"), std::string::npos);
    EXPECT_EQ(readWhole("two.txt"), "second");
}

// Each entry says whether it is encrypted: plain entries of an archive mounted
// with a password read as they are, encrypted ones need the password.
TEST(KResource, EntriesSayWhetherTheyAreEncrypted)
{
    k3test::ResourceFolder folder;
    {
        ZipWriter zip(folder.file("mixed.rfa"));
        // A null password writes the entry plain, so one archive holds both kinds.
        ASSERT_TRUE(zip.add("plain.txt", "plain text", true, nullptr));
        ASSERT_TRUE(zip.add("locked.txt", "locked text", false, "Mixed123"));
        ASSERT_TRUE(zip.close());
    }
    ASSERT_EQ(mountArchive("mixed.rfa", 0, "Mixed123"), K_RES_OK);
    EXPECT_EQ(readWhole("plain.txt"), "plain text");
    EXPECT_EQ(readWhole("locked.txt"), "locked text");
    unmountAllArchives();
    // Without a password the archive still mounts and its plain entries can be read; only the
    // encrypted one is out of reach.
    ASSERT_EQ(mountArchive("mixed.rfa", 0, nullptr), K_RES_OK);
    EXPECT_EQ(readWhole("plain.txt"), "plain text");
    EXPECT_EQ(readWhole("locked.txt"), "<missing>");
}

TEST(KResource, MountingSomethingThatIsNoFileFails)
{
    k3test::ResourceFolder folder;
    // An absent file and a null name give the same code as a file that is no archive.
    EXPECT_EQ(mountArchive("absent.rfa", 1, "x"), K_RES_NOARCHIVE);
    EXPECT_EQ(mountArchive(nullptr, 1, nullptr), K_RES_NOARCHIVE);
    EXPECT_EQ(readWhole("absent.rfa"), "<missing>");
}

// Each container answers reads at and past its edges in its own way.
TEST(KResource, ReadsAtTheEdgesOfEachContainer)
{
    k3test::ResourceFolder folder;
    // 50 characters: A to Z, then A to X. Position 40 is therefore 'O' and position 26 is 'A'
    // again.
    std::string text;
    for (int i = 0; i < 50; i++)
        text += static_cast<char>('A' + i % 26);
    k3test::writeZip(folder.file("z.rfa"), { { "zip.txt", text } }, "Pw12345");
    k3test::TarBuilder().add("tar.txt", text).write(folder.file("t.tar"));
    folder.put("disk.txt", text);
    ASSERT_EQ(mountArchive("z.rfa", 0, "Pw12345"), K_RES_OK);
    ASSERT_EQ(mountArchive("t.tar", 0, nullptr), K_RES_OK);

    KResource zip, tar, disk;
    ASSERT_EQ(zip.open("zip.txt", K_RES_READ), K_RES_OK);
    ASSERT_EQ(tar.open("tar.txt", K_RES_READ), K_RES_OK);
    ASSERT_EQ(disk.open("disk.txt", K_RES_READ), K_RES_OK);

    char buffer[100];
    int32_t position = -1;
    // 10 bytes before the end, 100 asked.
    for (KResource* file : { &zip, &tar, &disk }) {
        EXPECT_EQ(file->seek(K_RES_SEEK_END, -10), K_RES_OK);
        EXPECT_EQ(file->tell(position), K_RES_OK);
        EXPECT_EQ(position, 40);
    }
    std::memset(buffer, '#', sizeof(buffer));
    // The zip file gives the last 10 bytes, fills the other 90 with zeros and reports success, so
    // the result does not tell a caller that the read was short.
    EXPECT_EQ(zip.read(buffer, 100), K_RES_OK);
    EXPECT_EQ(std::string(buffer, 10), text.substr(40));
    EXPECT_EQ(std::string(buffer + 10, 90), std::string(90, '\0'));

    std::memset(buffer, '#', sizeof(buffer));
    // The tar file gives the same 10 bytes but reports K_RES_INPUT and leaves the rest of the
    // buffer alone.
    EXPECT_EQ(tar.read(buffer, 100), K_RES_INPUT);
    EXPECT_EQ(std::string(buffer, 10), text.substr(40));
    EXPECT_EQ(std::string(buffer + 10, 90), std::string(90, '#'));

    EXPECT_EQ(disk.read(buffer, 100), K_RES_INPUT);

    // At the end.
    zip.seek(K_RES_SEEK_SET, 50);
    tar.seek(K_RES_SEEK_SET, 50);
    std::memset(buffer, '#', sizeof(buffer));
    // With nothing left the zip file does report an error, though it still writes zeros. Asking
    // for 0 bytes at the same place is no error.
    EXPECT_EQ(zip.read(buffer, 4), K_RES_INPUT);
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
    EXPECT_EQ(zip.read(buffer, 0), K_RES_OK);
    std::memset(buffer, '#', sizeof(buffer));
    // At its end the tar file reports success without writing anything, the reverse of the zip
    // file. A loop that waits for an error to find the end would not stop here.
    EXPECT_EQ(tar.read(buffer, 4), K_RES_OK);
    EXPECT_EQ(std::string(buffer, 4), "####");

    // Before the start: the zip file gives zeros up to it; the tar file reads nothing.
    zip.seek(K_RES_SEEK_SET, 0);
    // Seeking before the start is not stopped, so the position is now -3. Reading 5 bytes from
    // there gives three zeros, then "AB", and ends at -3 + 5 = 2.
    zip.seek(K_RES_SEEK_CUR, -3);
    EXPECT_EQ(zip.read(buffer, 5), K_RES_OK);
    // The length is given because the text starts with zero characters and would otherwise count
    // as empty.
    EXPECT_EQ(std::string(buffer, 5), std::string("\0\0\0AB", 5));
    EXPECT_EQ(zip.tell(position), K_RES_OK);
    EXPECT_EQ(position, 2);
    // From the same -3 the tar file does not skip ahead to the valid bytes: it fails and leaves
    // the buffer alone.
    tar.seek(K_RES_SEEK_SET, -3);
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(tar.read(buffer, 5), K_RES_INPUT);
    EXPECT_EQ(std::string(buffer, 5), "#####");

    // A read in the middle.
    tar.seek(K_RES_SEEK_SET, 26);
    // Position 26 is the second 'A', and three bytes on the position is 29.
    EXPECT_EQ(tar.read(buffer, 3), K_RES_OK);
    EXPECT_EQ(std::string(buffer, 3), "ABC");
    EXPECT_EQ(tar.tell(position), K_RES_OK);
    EXPECT_EQ(position, 29);
}

TEST(KResource, OperationsWithoutAnOpenFileAndBadModes)
{
    k3test::ResourceFolder folder;
    folder.put("a.txt", "abc");
    KResource resource;
    int32_t position = 0;
    char byte;
    EXPECT_EQ(resource.seek(K_RES_SEEK_SET, 0), K_RES_NOFILE);
    EXPECT_EQ(resource.tell(position), K_RES_NOFILE);
    EXPECT_EQ(resource.read(&byte, 1), K_RES_NOFILE);

    ASSERT_EQ(resource.open("a.txt", K_RES_READ), K_RES_OK);
    // The bad mode is refused, but the file opened before is closed all the same, as the next read
    // shows.
    EXPECT_EQ(resource.open("a.txt", 1001), K_RES_BADMODE);
    EXPECT_EQ(resource.read(&byte, 1), K_RES_NOFILE);
    resource.close();
    // A second close with nothing open must do no harm.
    resource.close();
    EXPECT_EQ(resource.open("", K_RES_READ), K_RES_NOTFOUND);
    // "." exists on disk but is a folder, so it is not found as a file.
    EXPECT_EQ(resource.open(".", K_RES_READ), K_RES_NOTFOUND);
}

} // namespace
