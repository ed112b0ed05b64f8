/*
 * Two threads, the test's own and a second one, read different entries of one mounted zip and one
 * mounted tar, and compare the results with text they can compute themselves. Both archives are
 * mounted before the second thread starts, and the failure count is checked after the join.
 */
#include "ArchiveRig.h"

#include "engine/files/KResource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Repeats 17 characters from the seed on: 'a' gives a to q, 'n' gives n to ~. The two texts differ
// at each position, so data from the other thread's entry cannot pass as the right one.
std::string pattern(char seed, size_t length)
{
    std::string text(length, ' ');
    for (size_t i = 0; i < length; i++)
        text[i] = static_cast<char>(seed + i % 17);
    return text;
}

// The main and the loading thread read one zip and one tar at the same time.
TEST(KResourceConcurrency, TwoThreadsReadOneZipAndOneTar)
{
    k3test::ResourceFolder folder;
    std::vector<k3test::ZipItem> zipItems;
    k3test::TarBuilder tar;
    for (char seed : { 'a', 'n' }) {
        zipItems.push_back({ std::string("zip_") + seed, pattern(seed, 5000) });
        tar.add(std::string("tar_") + seed, pattern(seed, 5000));
    }
    k3test::writeZip("c.rfa", zipItems, "Both12");
    tar.write("c.tar");
    ASSERT_EQ(mountArchive("c.rfa", 0, "Both12"), K_RES_OK);
    ASSERT_EQ(mountArchive("c.tar", 0, nullptr), K_RES_OK);

    std::atomic<int> failures { 0 };
    auto work = [&failures](char seed) {
        std::string expected = pattern(seed, 5000);
        KResource tarFile;
        if (tarFile.open((std::string("tar_") + seed).c_str(), K_RES_READ) != K_RES_OK)
            failures++;
        for (int round = 0; round < 200; round++) {
            if (k3test::readWhole((std::string("zip_") + seed).c_str()) != expected)
                failures++;
            // Piecewise reads of a tar file interleave with the other thread's.
            std::string piece(100, ' ');
            // Runs through 0, 100, up to 4800 and starts over, so a piece of 100 ends inside the
            // 5000 bytes.
            int offset = (round * 100) % 4900;
            if (tarFile.seek(K_RES_SEEK_SET, offset) != K_RES_OK || tarFile.read(piece.data(), 100) != K_RES_OK
                || piece != expected.substr(offset, 100))
                failures++;
        }
    };
    std::thread other(work, 'n');
    work('a');
    other.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
