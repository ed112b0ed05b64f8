/*
 * Tests a lock that its holder may take again and a thread wrapper that starts at construction and
 * joins at destruction. The thread tests share a Work object with the worker: its release flag
 * holds the worker until the test has looked at the running state, and its other fields record
 * what the worker received. Work is declared before the thread so that it outlives it.
 */
#include "engine/system/KSysLock.h"
#include "engine/system/KSysThread.h"
#include "platform/system/SystemThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(KSysLock, HolderMayAcquireAgain)
{
    KSysLock lock;
    lock.acquire();
    lock.acquire();
    lock.release();
    // Still held once: another thread must not get it yet.
    std::atomic<bool> otherGotIt { false };
    std::thread other([&] {
        lock.acquire();
        otherGotIt = true;
        lock.release();
    });
    // Gives the other thread time to reach acquire, so that a lock freed by the first release
    // would show in the flag.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherGotIt);
    lock.release();
    other.join();
    EXPECT_TRUE(otherGotIt);
}

struct Work {
    std::atomic<int> calls { 0 };
    // This field and seenArgument are not atomic, so the test reads them only after the thread has
    // been joined.
    void* seenUserData = nullptr;
    int32_t seenArgument = 0;
    std::atomic<bool> release { false };
};

void runWork(void* userData, int32_t argument)
{
    auto* work = static_cast<Work*>(userData);
    work->seenUserData = userData;
    work->seenArgument = argument;
    while (!work->release)
        KSysThread::sleep(1);
    work->calls++;
}

TEST(KSysThread, StartsAtConstructionAndJoinsAtDestruction)
{
    Work work;
    {
        KSysThread thread(runWork, &work, 42);
        EXPECT_TRUE(thread.isRunning());
        KSysThread::sleep(10);
        EXPECT_FALSE(thread.hasEnded());
        // Has to be set before the scope ends: the destructor waits for runWork, which would
        // otherwise loop forever.
        work.release = true;
    }
    EXPECT_EQ(work.calls, 1);
    EXPECT_EQ(work.seenUserData, &work);
    EXPECT_EQ(work.seenArgument, 42);
}

TEST(KSysThread, EndedFlagAndRepeatedWaits)
{
    Work work;
    work.release = true;
    KSysThread thread(runWork, &work, 0);
    thread.waitForEnd();
    EXPECT_TRUE(thread.hasEnded());
    thread.waitForEnd(); // a second wait on an ended thread returns at once
    for (int level : { -2, -1, 0, 1, 2 })
        thread.setPriority(level); // must not disturb a finished thread
    EXPECT_EQ(work.calls, 1);
}

TEST(KSysThread, FailedCreationMakesEveryOperationANoOp)
{
    Work work;
    work.release = true;
    platform::testing::failNextThreadStart();
    KSysThread thread(runWork, &work, 7);
    EXPECT_FALSE(thread.isRunning());
    thread.setPriority(1);
    thread.waitForEnd();
    // A thread that never started never counts as ended, even after waitForEnd has returned.
    EXPECT_FALSE(thread.hasEnded());
    EXPECT_EQ(work.calls, 0);
}

} // namespace
