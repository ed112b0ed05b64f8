// The counted pointer is copied and released by value all over the game: it
// should cost no more than the standard shared pointer.
#include "framework/util/CountedPtr.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

struct Payload {
    virtual ~Payload() = default;
    int value = 0;
};

// One copy made and released, as when a pointer is passed by value.
template <typename Pointer>
void copyAndRelease(const Pointer& source)
{
    Pointer copy = source;
    benchmark::DoNotOptimize(copy);
}

void CountedCopyRelease(benchmark::State& state)
{
    static counted::ptr<Payload> source(new Payload);
    for (auto _ : state)
        copyAndRelease(source);
}
BENCHMARK(CountedCopyRelease)->Threads(1)->Threads(4);

void SharedPtrCopyRelease(benchmark::State& state)
{
    static std::shared_ptr<Payload> source = std::make_shared<Payload>();
    for (auto _ : state)
        copyAndRelease(source);
}
BENCHMARK(SharedPtrCopyRelease)->Threads(1)->Threads(4);

void CountedAdoptDelete(benchmark::State& state)
{
    for (auto _ : state) {
        counted::ptr<Payload> owner(new Payload);
        benchmark::DoNotOptimize(owner);
    }
}
BENCHMARK(CountedAdoptDelete);

void SharedPtrAdoptDelete(benchmark::State& state)
{
    for (auto _ : state) {
        std::shared_ptr<Payload> owner(new Payload);
        benchmark::DoNotOptimize(owner);
    }
}
BENCHMARK(SharedPtrAdoptDelete);

// Both pointers timed in the same iterations; the counter "counted/shared" is
// the ratio of their copy-and-release times (below 1: the counted pointer is
// faster).
void CopyReleaseRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kCopies = 10000;
    counted::ptr<Payload> countedPtr(new Payload);
    std::shared_ptr<Payload> shared = std::make_shared<Payload>();
    Clock::duration countedTime{}, sharedTime{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kCopies; i++)
            copyAndRelease(countedPtr);
        Clock::time_point middle = Clock::now();
        for (int i = 0; i < kCopies; i++)
            copyAndRelease(shared);
        Clock::time_point end = Clock::now();
        countedTime += middle - start;
        sharedTime += end - middle;
    }
    if (sharedTime.count() > 0)
        state.counters["counted/shared"] = static_cast<double>(countedTime.count()) / static_cast<double>(sharedTime.count());
}
BENCHMARK(CopyReleaseRatio);

} // namespace
