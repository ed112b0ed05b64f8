#include "platform/system/SystemThread.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {
std::atomic<bool> gFailNextStart { false };
// Checked without the lock on every sleep: only a test sets it.
constinit std::atomic<bool> gSleepOverridden { false };
std::mutex gSleepLock;
std::function<void(unsigned)> gSleep;
constinit std::atomic<bool> gLowestKeptNormal { false };
} // namespace

struct SystemThread::State {
    std::thread thread;
    std::atomic<pid_t> tid { 0 };
};

SystemThread::SystemThread() : state(std::make_unique<State>()) {}

SystemThread::~SystemThread()
{
    join();
}

bool SystemThread::start(std::function<void()> body)
{
    if (state->thread.joinable() || gFailNextStart.exchange(false))
        return false;
    // The thread's id is needed for priority changes, which the creator may
    // make at once; wait for the new thread to publish it.
    std::promise<void> idKnown;
    auto known = idKnown.get_future();
    try {
        state->thread = std::thread([this, body = std::move(body), &idKnown]() mutable {
            state->tid = static_cast<pid_t>(syscall(SYS_gettid));
            idKnown.set_value();
            body();
        });
    } catch (const std::system_error&) {
        return false;
    }
    known.wait();
    return true;
}

bool SystemThread::isStarted() const
{
    return state->thread.joinable();
}

void SystemThread::join()
{
    if (state->thread.joinable() && state->thread.get_id() != std::this_thread::get_id())
        state->thread.join();
}

void SystemThread::setPriority(int level)
{
    if (!state->thread.joinable() || (level < 0 && gLowestKeptNormal.load(std::memory_order_relaxed)))
        return;
    int nice = 0;
    switch (level) {
    case -1: nice = 10; break;
    case 0: nice = 0; break;
    case 1: nice = -10; break;
    default: return;
    }
    // On Linux each thread has its own nice value, addressed by its id.
    setpriority(PRIO_PROCESS, static_cast<id_t>(state->tid.load()), nice);
}

void SystemThread::sleepMilliseconds(unsigned milliseconds)
{
    if (gSleepOverridden) {
        // A copy: the sleep must not hold the lock that replacing it takes.
        std::function<void(unsigned)> sleep;
        {
            std::lock_guard<std::mutex> guard(gSleepLock);
            sleep = gSleep;
        }
        if (sleep) {
            sleep(milliseconds);
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace testing {
void failNextThreadStart()
{
    gFailNextStart = true;
}

void setSleep(std::function<void(unsigned milliseconds)> sleep)
{
    std::lock_guard<std::mutex> guard(gSleepLock);
    gSleep = std::move(sleep);
    gSleepOverridden = static_cast<bool>(gSleep);
}

void keepLowestAtNormal(bool keep)
{
    gLowestKeptNormal = keep;
}
} // namespace testing

} // namespace platform
