#pragma once

// The device's rasterizing threads. Work comes in numbered batches, each
// split into bands; a band of a batch is drawn after the same band of
// every batch before it and never at the same time as another, but bands
// are otherwise free: a thread that has drawn its band of one batch goes
// on to that band of the next instead of waiting for the slowest band of
// the batch. Batches are started while the threads still draw earlier
// ones; the caller takes bands too while it waits for them all. A free
// thread takes the band with the most work left in all batches started,
// since that band's batches can only be drawn one after the other.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::d3d {

class SoftWorkerPool {
public:
    // Draws band `band` of batch `batch` on thread `worker` (0 is the
    // caller of wait()), so that each thread can keep its own scratch state.
    using Job = std::function<void(uint64_t batch, uint32_t band, uint32_t worker)>;

    // `threads` counts the caller: 1 starts no thread at all.
    SoftWorkerPool(uint32_t threads, Job job);
    ~SoftWorkerPool();
    SoftWorkerPool(const SoftWorkerPool&) = delete;
    SoftWorkerPool& operator=(const SoftWorkerPool&) = delete;

    uint32_t threads() const { return uint32_t(workers_.size()) + 1; }
    // Hands the next batch, of `bands` bands with the work of each in
    // `work` (any measure, the same for every batch), to the pool's
    // threads and returns its number (the batches started before it). A
    // batch of another band count than those still drawn waits for them
    // first: its bands are other rows. One thread starts and waits.
    uint64_t start(uint32_t bands, const uint64_t* work);
    // The batches finished in order: every band of every batch numbered
    // below it is drawn.
    uint64_t finished();
    // Draws bands on the calling thread until every batch started is
    // finished.
    void wait();

private:
    struct InFlight {
        uint32_t left; // bands not yet drawn
        std::vector<uint64_t> work;
    };

    void serve(uint32_t worker);
    // With the lock held: the band ready to draw for `worker`, that with
    // the most work left first, then that of the oldest batch, then the
    // worker's last band; false when none is.
    bool take(uint32_t worker, uint32_t& band, uint64_t& batch);
    // With the lock held, after the band is drawn.
    void done(uint32_t band, uint64_t batch);
    void waitIdle(std::unique_lock<std::mutex>& lock);

    const Job job_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> workers_;
    // Batches [finished_, started_), oldest first.
    std::deque<InFlight> flight_;
    uint64_t started_ = 0, finished_ = 0;
    uint32_t bands_ = 0;
    // Per band: the batch whose band it draws next, the work left of it
    // in the batches started, and whether a thread draws it now.
    std::vector<uint64_t> next_, left_;
    std::vector<uint8_t> busy_;
    std::vector<uint32_t> lastBand_;
    uint32_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace platform::d3d
