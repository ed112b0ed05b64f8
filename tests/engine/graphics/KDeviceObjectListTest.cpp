/*
 * Puts a shared list of self-linking objects under two strains: four threads making and destroying
 * members during constant walks, and a walk that deletes the member it stands on. Since members
 * link and unlink themselves, the tests just create and delete objects, then compare forEach and
 * count.
 */
#include "engine/graphics/KDeviceObjectList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Picture;
KDeviceObjectList<Picture>& pictures()
{
    static KDeviceObjectList<Picture> list;
    return list;
}

// Links itself on construction and unlinks on destruction, as back ends do.
struct Picture : KObjectListable {
    Picture() { pictures().link(this); }
    ~Picture() override { pictures().unlink(this); }
};

TEST(KDeviceObjectList, ObjectsMadeOnSeveralThreadsWhileTheListIsWalked)
{
    std::atomic<bool> stop { false };
    // The drawing thread walks the list (as a reset would) the whole time.
    std::thread walker([&] {
        while (!stop) {
            int seen = 0;
            pictures().forEach([&](Picture*) { seen++; });
            // Each of the four makers holds at most 64 objects at once, so no single moment has
            // more than 256 linked.
            ASSERT_LE(seen, 4 * 64);
        }
    });
    std::vector<std::thread> makers;
    for (int t = 0; t < 4; t++)
        makers.emplace_back([] {
            for (int round = 0; round < 200; round++) {
                std::vector<std::unique_ptr<Picture>> made;
                for (int i = 0; i < 64; i++)
                    made.push_back(std::make_unique<Picture>());
                made.clear();
            }
        });
    for (std::thread& t : makers)
        t.join();
    stop = true;
    walker.join();

    EXPECT_EQ(pictures().count(), 0);
    int seen = 0;
    pictures().forEach([&](Picture*) { seen++; });
    EXPECT_EQ(seen, 0);
}

TEST(KDeviceObjectList, AWalkMayDropTheObjectItIsAt)
{
    auto a = new Picture, b = new Picture, c = new Picture;
    std::vector<Picture*> visited;
    // Deleting b calls unlink from inside forEach, so the walk must still reach c after b's memory
    // is gone.
    pictures().forEach([&](Picture* p) {
        visited.push_back(p);
        if (p == b)
            delete p;
    });
    EXPECT_EQ(visited, (std::vector<Picture*> { a, b, c }));
    EXPECT_EQ(pictures().count(), 2);
    delete a;
    delete c;
}

} // namespace
