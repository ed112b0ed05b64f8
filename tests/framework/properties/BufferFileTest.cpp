/*
 * Checks writing a Buffer to disk and reading it back, using real files in the test data folder
 * and in temporary folders. Writes are confined to the data folder, while reads also take files
 * from elsewhere. The tests look at the disk as well as the return value, since a refused or
 * failed write must leave neither a stray file nor a changed one. The last test turns arbitrary
 * names into file names.
 */
#include "framework/properties/BufferFile.h"

#include "framework/properties/VelaProperties.h"
#include "framework/properties/VelaPropertiesWriter.h"
#include "platform/system/AtomicFile.h"
#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Vela::Buffer;

// Copies the raw bytes with no length in front, so the file later holds exactly this text.
Buffer bufferOf(const std::string& text)
{
    Buffer buffer;
    buffer.WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return buffer;
}

TEST(BufferFile, WritesInsideTheDataFolderCreatingFoldersAndReadsBack)
{
    std::wstring path = k3test::dataFile("deep/er/file.dat");
    ASSERT_TRUE(Vela::WriteBufferToFile(path, bufferOf("hello")));
    EXPECT_EQ(k3test::readTextFile(Vela::ConvertToString(path)), "hello");
    EXPECT_FALSE(fs::exists(Vela::ConvertToString(path) + ".tmp"));

    // The read must replace these 12 bytes, not append to them: 5 bytes are left, so 5 * 8 = 40
    // bits.
    Buffer back = bufferOf("old contents");
    ASSERT_TRUE(Vela::ReadBufferFromFile(path, back, true));
    EXPECT_EQ(back.GetBitLength(), 40);
    EXPECT_EQ(back.GetReadPosition(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetData()), back.GetDataSize()), "hello");
}

TEST(BufferFile, PathsOutsideTheDataFolderAreRefused)
{
    k3test::TempDir elsewhere;
    const std::string folder = k3test::dataFolder();
    // The escapes use an absolute path and .. with either kind of slash; sub/../../ starts inside
    // the folder but ends one level above it.
    const std::string refused[] = {
        elsewhere.file("outside.dat"),
        folder + "../escaped.dat",
        folder + "sub/../../escaped.dat",
        folder + "sub\\..\\..\\escaped.dat",
        folder,
        "relative.dat",
        "",
    };
    for (const std::string& path : refused) {
        EXPECT_FALSE(Vela::WriteBufferToFile(Vela::ConvertToWString(path), bufferOf("x"))) << path;
        EXPECT_FALSE(Vela::IsInsideDataFolder(Vela::ConvertToWString(path))) << path;
    }
    EXPECT_FALSE(fs::exists(elsewhere.file("outside.dat")));
    // The folder string ends in a slash: the first parent_path drops only that, the second gives
    // the folder above.
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path().parent_path() / "escaped.dat"));
    EXPECT_TRUE(Vela::IsInsideDataFolder(Vela::ConvertToWString(folder + "a..b/c..dat")));
}

TEST(BufferFile, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    std::wstring path = k3test::dataFile("full/settings.xml");
    Vela::VelaProperties store;
    store.SetString(L"name", L"old");
    Vela::VelaPropertiesWriter writer;
    writer.SetProperties(&store);
    ASSERT_TRUE(writer.WritePropertiesFile(path));
    std::string before = k3test::readTextFile(Vela::ConvertToString(path));

    store.SetString(L"name", L"a much longer new value that does not fit");
    platform::testing::failAtomicWritesAfter(10); // the disk fills up
    EXPECT_FALSE(writer.WritePropertiesFile(path));
    EXPECT_FALSE(writer.HasFailed()); // a file failure is not the writer's own
    // Must be switched off again for later writes. The checks above are EXPECTs, so a failing one
    // still reaches this line.
    platform::testing::failAtomicWritesAfter(-1);

    EXPECT_EQ(k3test::readTextFile(Vela::ConvertToString(path)), before);
    EXPECT_FALSE(fs::exists(Vela::ConvertToString(path) + ".tmp"));
}

TEST(BufferFile, MissingAndOversizedFilesAreNotRead)
{
    k3test::TempDir folder;
    std::string big = folder.file("big.dat");
    k3test::writeTextFile(big, "x");
    // One byte over the limit is refused, while a file of exactly the limit is read.
    fs::resize_file(big, Vela::kMaxBufferFileBytes + 1);
    std::string limit = folder.file("limit.dat");
    k3test::writeTextFile(limit, "x");
    fs::resize_file(limit, Vela::kMaxBufferFileBytes);

    Buffer buffer = bufferOf("kept");
    EXPECT_FALSE(Vela::ReadBufferFromFile(Vela::ConvertToWString(big), buffer, true));
    EXPECT_FALSE(Vela::ReadBufferFromFile(Vela::ConvertToWString(folder.file("missing.dat")), buffer, true));
    EXPECT_EQ(buffer.GetBitLength(), 32); // untouched
    EXPECT_TRUE(Vela::ReadBufferFromFile(Vela::ConvertToWString(limit), buffer, true));
    EXPECT_EQ(buffer.GetDataSize(), Vela::kMaxBufferFileBytes);
}

TEST(BufferFile, PlayerNamesBecomeSafeFileNames)
{
    // A leading dot, separators, the colon and the tab each become an underscore, and an empty
    // name becomes a single one. Long names are cut to 64 characters.
    const std::pair<std::wstring, std::wstring> cases[] = {
        { L"Anna", L"Anna" },
        { L"\u0410\u043D\u043D\u0430 M", L"\u0410\u043D\u043D\u0430 M" },
        { L"../../etc", L"_._.._etc" },
        { L"a/b\\c:d", L"a_b_c_d" },
        { L"..", L"_." },
        { L"tab\there", L"tab_here" },
        { L"", L"_" },
        { std::wstring(100, L'n'), std::wstring(64, L'n') },
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(Vela::MakeSafeFileName(name), safe) << Vela::ConvertToString(name);
}

} // namespace
