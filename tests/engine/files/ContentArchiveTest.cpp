/*
 * Mounts the archive that the build produced and compares one packed file with its source on disk,
 * first under the build's password and then under a wrong one.
 */
#include "ArchiveRig.h"

#include "engine/files/KArchivePassword.h"
#include "engine/files/KResource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The build packs res/ into "game.rfa" with its archive password.
TEST(ContentArchive, TheBuiltArchiveMountsWithTheBuildPassword)
{
    k3test::ResourceFolder folder;
    ASSERT_EQ(mountArchive(K3_CONTENT_ARCHIVE, 0, kArchivePassword), K_RES_OK);
    std::string expected = k3test::readTextFile(K3_CONTENT_SOURCE "/README.md");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(k3test::readWhole("res/README.md"), expected);
    EXPECT_EQ(k3test::readWhole("README.md"), "<missing>");

    unmountAllArchives();
    // Mounting does not check the password; a wrong one shows only when an entry is read.
    ASSERT_EQ(mountArchive(K3_CONTENT_ARCHIVE, 0, "NotThePassword"), K_RES_OK);
    EXPECT_EQ(k3test::readWhole("res/README.md"), "<missing>");
}

} // namespace
