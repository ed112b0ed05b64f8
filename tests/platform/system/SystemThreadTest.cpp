#include "platform/system/SystemThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// A test that drives the clock takes over every sleep; once it lets go,
// sleeps are real again (a sleep lasts at least its length).
TEST(SystemThreadSleep, GoesToTheTestsSleepWhileSetAndIsRealAfter)
{
    std::vector<unsigned> asked;
    platform::testing::setSleep([&](unsigned milliseconds) { asked.push_back(milliseconds); });
    const auto before = std::chrono::steady_clock::now();
    platform::SystemThread::sleepMilliseconds(60000);
    platform::SystemThread::sleepMilliseconds(30);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    EXPECT_EQ(asked, (std::vector<unsigned> { 60000, 30 }));

    platform::testing::setSleep(nullptr);
    const auto start = std::chrono::steady_clock::now();
    platform::SystemThread::sleepMilliseconds(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_EQ(asked.size(), 2u);
}

// The lowest priority is a nice value of 10 on the thread alone; while the
// tests keep the lowest at normal (their shared main sets it), it stays put.
TEST(SystemThreadPriority, LowestIsNiceTenForThatThreadUnlessTestsKeepItAtNormal)
{
    const auto niceAfterLowest = [](bool keep) {
        platform::testing::keepLowestAtNormal(keep);
        std::promise<void> set;
        std::promise<int> seen;
        platform::SystemThread thread;
        if (!thread.start([&] {
                set.get_future().wait();
                seen.set_value(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
            })) {
            ADD_FAILURE() << "no thread";
            return -1;
        }
        thread.setPriority(-1);
        set.set_value();
        const int nice = seen.get_future().get();
        thread.join();
        return nice;
    };
    const int own = getpriority(PRIO_PROCESS, 0);
    // Tests started below nice 10 may lack the right to come back up to it.
    const int lowest = niceAfterLowest(false);
    EXPECT_TRUE(lowest == 10 || (own > 10 && lowest == own)) << lowest;
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), own);
    EXPECT_EQ(niceAfterLowest(true), own);
}

} // namespace
