#pragma once

// The device's rasterizing threads: a job split into numbered tasks runs on
// every thread of the pool and on the calling thread until all tasks are
// taken, and run() returns when the last one is finished. A job may also be
// started on the pool's threads alone while the caller does other work,
// and waited for later.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::d3d {

class SoftWorkerPool {
public:
    using Job = std::function<void(uint32_t task, uint32_t worker)>;

    // `threads` counts the caller: 1 starts no thread at all.
    explicit SoftWorkerPool(uint32_t threads);
    ~SoftWorkerPool();
    SoftWorkerPool(const SoftWorkerPool&) = delete;
    SoftWorkerPool& operator=(const SoftWorkerPool&) = delete;

    uint32_t threads() const { return uint32_t(workers_.size()) + 1; }
    // Calls job(task, worker) once for every task in [0, tasks), worker in
    // [0, threads()) naming the thread (0 is the caller), so that each can
    // keep its own scratch state. One run at a time, from one thread.
    void run(uint32_t tasks, const Job& job);
    // Hands the tasks to the pool's threads and returns at once; `job`
    // must outlive the wait(), which is due before anything else.
    void start(uint32_t tasks, const Job& job);
    // Takes what tasks are left on the calling thread (as worker 0) and
    // returns when every task of the started job is finished.
    void wait();
    // Whether every task of the started job is finished (wait() is still
    // due).
    bool finished();

private:
    void serve(uint32_t worker);
    void takeTasks(uint32_t worker);

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> workers_;
    const Job* job_ = nullptr;
    uint32_t tasks_ = 0, busy_ = 0;
    std::atomic<uint32_t> next_ { 0 };
    uint64_t round_ = 0;
    bool stopping_ = false;
};

} // namespace platform::d3d
