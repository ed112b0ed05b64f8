#include "platform/d3d/SoftWorkerPool.h"

#include <utility>

namespace platform::d3d {

SoftWorkerPool::SoftWorkerPool(uint32_t threads, Job job) : job_(std::move(job)), lastBand_(threads > 0 ? threads : 1)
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

uint64_t SoftWorkerPool::start(uint32_t bands, const uint64_t* work)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!flight_.empty() && bands != bands_) {
        lock.unlock();
        wait();
        lock.lock();
    }
    if (flight_.empty()) {
        // Every band has drawn every batch so far.
        bands_ = bands;
        next_.assign(bands, started_);
        left_.assign(bands, 0);
        busy_.assign(bands, 0);
    }
    const uint64_t batch = started_++;
    if (bands == 0)
        ++finished_;
    else
        flight_.push_back({bands, std::vector<uint64_t>(work, work + bands)});
    for (uint32_t b = 0; b < bands; ++b)
        left_[b] += work[b];
    lock.unlock();
    wake_.notify_all();
    return batch;
}

uint64_t SoftWorkerPool::finished()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

void SoftWorkerPool::wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    uint32_t band = 0;
    uint64_t batch = 0;
    while (finished_ < started_) {
        if (!take(0, band, batch)) {
            waitIdle(lock);
            continue;
        }
        lock.unlock();
        job_(batch, band, 0);
        lock.lock();
        done(band, batch);
    }
}

void SoftWorkerPool::serve(uint32_t worker)
{
    std::unique_lock<std::mutex> lock(mutex_);
    uint32_t band = 0;
    uint64_t batch = 0;
    while (!stopping_) {
        if (!take(worker, band, batch)) {
            waitIdle(lock);
            continue;
        }
        lock.unlock();
        job_(batch, band, worker);
        lock.lock();
        done(band, batch);
    }
}

// The band with the most work left is the longest chain of draws that
// must follow each other: started first, it ends with the others. Among
// equals the oldest batch goes first, so that batches finish (and free
// their room) in the order they came; then a thread keeps its band, its
// rows being in its cache.
bool SoftWorkerPool::take(uint32_t worker, uint32_t& band, uint64_t& batch)
{
    bool found = false;
    auto better = [&](uint32_t b) {
        if (left_[b] != left_[band])
            return left_[b] > left_[band];
        return next_[b] < batch || (next_[b] == batch && b == lastBand_[worker]);
    };
    for (uint32_t b = 0; b < bands_; ++b) {
        if (busy_[b] || next_[b] >= started_)
            continue;
        if (!found || better(b)) {
            found = true;
            band = b;
            batch = next_[b];
        }
    }
    if (found) {
        busy_[band] = 1;
        lastBand_[worker] = band;
        left_[band] -= flight_[size_t(batch - finished_)].work[band];
    }
    return found;
}

void SoftWorkerPool::done(uint32_t band, uint64_t batch)
{
    busy_[band] = 0;
    ++next_[band];
    if (--flight_[size_t(batch - finished_)].left == 0)
        while (!flight_.empty() && flight_.front().left == 0) {
            flight_.pop_front();
            ++finished_;
        }
    // The band's next batch, or the end of the last, may be what a
    // sleeping thread waits for.
    if (idle_ > 0)
        wake_.notify_all();
}

void SoftWorkerPool::waitIdle(std::unique_lock<std::mutex>& lock)
{
    ++idle_;
    wake_.wait(lock);
    --idle_;
}

} // namespace platform::d3d
