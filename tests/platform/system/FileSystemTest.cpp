#include "platform/system/AtomicFile.h"
#include "platform/system/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::FileSystem;

// A name cut short at a NUL would write, make or remove another file than
// the one asked for and still report success.
TEST(FileSystem, APathWithANulInsideIsRefusedAndTouchesNothing)
{
    k3test::TempDir dir;
    const std::string cut = dir.file("a");
    const std::string path = cut + std::string("\0.x", 3);
    EXPECT_FALSE(platform::AtomicFile::replace(path, "data", 4));
    EXPECT_FALSE(FileSystem::exists(cut)) << "the write did not land on the cut name";
    EXPECT_FALSE(FileSystem::createDirectory(path));
    EXPECT_FALSE(FileSystem::createDirectories(path));
    EXPECT_FALSE(FileSystem::exists(cut));

    ASSERT_TRUE(platform::AtomicFile::replace(cut, "data", 4));
    EXPECT_FALSE(FileSystem::exists(path)) << "the cut name exists, the whole one does not";
    EXPECT_FALSE(FileSystem::renameFile(path, dir.file("b")));
    EXPECT_FALSE(FileSystem::renameFile(cut, path));
    EXPECT_FALSE(FileSystem::removeFile(path));
    EXPECT_TRUE(FileSystem::exists(cut)) << "neither moved nor removed";
    EXPECT_FALSE(FileSystem::listFolder(dir.path() + std::string("\0x", 2), [](const std::string&, bool) { return true; }));
}

} // namespace
