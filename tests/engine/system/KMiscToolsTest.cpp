/*
 * Tests the helpers for paths, time, folders and opening web pages. The path tests are tables of
 * input and expected result, while the time tests replace the monotonic clock with a function that
 * counts reads or returns chosen values. That clock is shared by the process and its function
 * refers to locals of the test, so each test takes it away again before it ends.
 */
#include "engine/system/KMiscTools.h"
#include "platform/system/SystemClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>

namespace {

TEST(KMiscTools, DataPathIsTheProgramFolder)
{
    std::string dataPath = getDataPath();
    // Stops the test here when the path is empty, since back() on an empty string is undefined.
    ASSERT_FALSE(dataPath.empty());
    EXPECT_NE(dataPath.back(), '/');
    EXPECT_TRUE(fileExists(std::wstring(dataPath.begin(), dataPath.end())));
}

TEST(KMiscTools, DataFilePaths)
{
    // A relative path and one with a single leading slash or backslash both land below the data
    // path. A path with a drive letter is not moved there and only has its backslashes turned.
    std::string base = getDataPath();
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        { "res/xml/a.xml", base + "/res/xml/a.xml" },
        { "/res/xml/a.xml", base + "/res/xml/a.xml" },
        { "\\res\\xml\\a.xml", base + "/res/xml/a.xml" },
        { "res\\img/b.png", base + "/res/img/b.png" },
        { "C:\\games\\x.dat", "C:/games/x.dat" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeDataFilePath(c.in), c.out) << c.in;
}

TEST(KMiscTools, ContentPathsStayBelowTheRoot)
{
    // Two dots inside a name, as in a..b, are allowed, but a whole part made of them is refused
    // wherever it stands, even in res/.., which climbs no higher than the root. The empty path is
    // refused too.
    struct Case {
        const char* path;
        bool safe;
    } cases[] = {
        { "res/xml/a.xml", true },  { "res\\xml\\a.xml", true }, { "a..b/c", true },
        { "./res/a", true },        { "/etc/passwd", false },   { "\\x", false },
        { "C:\\x", false },         { "../x", false },          { "res/../../x", false },
        { "res\\..\\x", false },    { "res/..", false },        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeContentPath(c.path), c.safe) << c.path;
}

TEST(KMiscTools, NativeSeparators)
{
    // The text is changed in place, so it has to be a writable array; the result is its length, 7.
    char text[] = "a\\b/c\\d";
    EXPECT_EQ(toNativeSeparators(text), 7u);
    EXPECT_STREQ(text, "a/b/c/d");
}

TEST(KMiscTools, MillisecondsFollowTheInjectedClock)
{
    std::atomic<uint64_t> now { 1000000 };
    uint32_t before = getMilliseconds();
    platform::testing::setMonotonicClock([&] { return now.load(); });
    uint32_t first = getMilliseconds();
    now += 250;
    // Subtracting unsigned 32-bit values gives the right distance even if the counter wraps
    // between the two reads.
    EXPECT_EQ(getMilliseconds() - first, 250u);
    platform::testing::setMonotonicClock({});
    EXPECT_GE(getMilliseconds(), before);
}

TEST(KMiscTools, WaitOfZeroReturnsAtOnce)
{
    std::atomic<int> reads { 0 };
    platform::testing::setMonotonicClock([&] {
        reads++;
        return uint64_t(5000);
    });
    waitMilliseconds(0, false); // the frozen clock would hang any wait longer than 0
    platform::testing::setMonotonicClock({});
    EXPECT_GE(reads.load(), 1);
}

TEST(KMiscTools, WaitEndsWhenTheClockRunsBackwards)
{
    std::atomic<uint64_t> now { 10000 };
    // fetch_sub returns the old value and then lowers it, so the reads give 10000, 9999, 9998 and
    // so on, and 10000 - now is the number of reads. The clock never reaches 10100, so the wait
    // has to end because time went back.
    platform::testing::setMonotonicClock([&] { return now.fetch_sub(1); });
    waitMilliseconds(100, false);
    platform::testing::setMonotonicClock({});
    // The start read and one read that saw the clock go back.
    EXPECT_LE(10000 - now.load(), 3u);
}

// The loading thread's pause between resources asks for pumping; off the
// window's thread there is nothing to pump, and the wait is one sleep rather
// than a wake-up (and clock read) every millisecond.
TEST(KMiscTools, PumpingWaitOffTheWindowThreadSleepsTheRestAtOnce)
{
    // With no game window, this thread cannot be the window's thread, which is the case under
    // test.
    ASSERT_EQ(getGameWindow(), nullptr);
    std::atomic<int> reads { 0 };
    platform::testing::setMonotonicClock([&] {
        reads++;
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    });
    const auto start = std::chrono::steady_clock::now();
    waitMilliseconds(30, true);
    const auto waited = std::chrono::steady_clock::now() - start;
    platform::testing::setMonotonicClock({});
    // Allows 29 because the injected clock drops fractions: a wait from 0.9 ms to 30.0 ms counts
    // as 30 but lasts 29.1.
    EXPECT_GE(waited, std::chrono::milliseconds(29));
    // Waking every millisecond would read the clock about 30 times.
    EXPECT_LE(reads.load(), 5);
}

TEST(KMiscTools, FoldersAndListing)
{
    k3test::TempDir dir;
    std::string sub = dir.file("sub");
    EXPECT_TRUE(createDirectory(std::wstring(sub.begin(), sub.end())));
    // Creating a folder that already exists reports false.
    EXPECT_FALSE(createDirectory(std::wstring(sub.begin(), sub.end())));
    k3test::writeTextFile(dir.file("f.txt"), "x");

    std::set<std::pair<std::string, bool>> seen;
    enumerateFolder(
        dir.path().c_str(),
        [](const char* name, bool isFolder, void* userData) {
            static_cast<std::set<std::pair<std::string, bool>>*>(userData)->insert({ name, isFolder });
            return true;
        },
        &seen);
    std::set<std::pair<std::string, bool>> expected { { ".", true }, { "..", true }, { "sub", true }, { "f.txt", false } };
    EXPECT_EQ(seen, expected);

    int calls = 0;
    // The callback's result decides whether listing goes on: the first call returns 1 < 2, true,
    // and the second 2 < 2, false. The folder has four entries, so a listing that ignored the
    // result would count 4.
    enumerateFolder(
        dir.path().c_str(), [](const char*, bool, void* count) { return ++*static_cast<int*>(count) < 2; }, &calls);
    EXPECT_EQ(calls, 2);
    enumerateFolder(nullptr, nullptr, nullptr); // nothing happens
}

TEST(KMiscTools, OnlyWebPagesAreOpened)
{
    for (const char* target : { "/bin/sh", "file:///etc/passwd", "game.exe", "javascript:alert(1)", "" })
        EXPECT_FALSE(launchFile(target, true)) << target;
}

TEST(KMiscTools, WindowClassNameDefaultsUntilTheInstanceCheck)
{
    // findRunningInstance changes this name, so the expectation holds only in a process that has
    // not called it yet.
    EXPECT_STREQ(getWindowClassName(), "__nuvar_default_wclass_");
}

} // namespace
