#include "platform/system/SystemThread.h"

#include <gtest/gtest.h>

#include <chrono>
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

} // namespace
