#include "platform/d3d/SoftWorkerPool.h"

namespace platform::d3d {

SoftWorkerPool::SoftWorkerPool(uint32_t threads)
{
    for (uint32_t i = 1; i < threads; ++i)
        workers_.emplace_back([this, i] { serve(i); });
}

SoftWorkerPool::~SoftWorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void SoftWorkerPool::run(uint32_t tasks, const Job& job)
{
    start(tasks, job);
    wait();
}

void SoftWorkerPool::start(uint32_t tasks, const Job& job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        tasks_ = tasks;
        next_.store(0, std::memory_order_relaxed);
        busy_ = uint32_t(workers_.size());
        ++round_;
    }
    wake_.notify_all();
}

void SoftWorkerPool::wait()
{
    takeTasks(0);
    // Every worker reports back once per round, even one that found the
    // tasks all taken, so that no worker still holds the job afterwards.
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

bool SoftWorkerPool::finished()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return next_ >= tasks_ && busy_ == 0;
}

void SoftWorkerPool::serve(uint32_t worker)
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_)
                return;
            seen = round_;
        }
        takeTasks(worker);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0)
            finished_.notify_one();
    }
}

// The round's job and task count were written under the lock that woke
// this thread (or by it, for the caller): only the next task is contended,
// and taking it needs no lock.
void SoftWorkerPool::takeTasks(uint32_t worker)
{
    const Job& job = *job_;
    for (uint32_t task = next_.fetch_add(1, std::memory_order_relaxed); task < tasks_;
         task = next_.fetch_add(1, std::memory_order_relaxed))
        job(task, worker);
}

} // namespace platform::d3d
