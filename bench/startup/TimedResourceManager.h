#pragma once

#include "framework/resources/ResourceManager.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The game's resource manager, timing what one chosen thread (the loading
// thread) does with it: when it first starts a group, the time it spends
// loading resources, pauses between them left out, and the processor time
// of each resource.
class TimedResourceManager : public Vela::ResourceManager {
public:
    // From now on the calling thread's loads are timed.
    void TimeThisThread();

    void StartLoadResources(const std::wstring& group) override;
    bool LoadNextResource() override;
    void ResourceLoaded(BaseRes& resource) override;

    // Steady-clock nanoseconds of the timed thread's first group; 0 before.
    int64_t FirstGroupStart() const { return firstGroupStart.load(); }
    // Nanoseconds spent in the timed thread's loads.
    int64_t LoadingNs() const { return loadingNs.load(); }
    // Each resource the timed thread loaded, by id, with its processor time
    // in nanoseconds; read once that thread has ended.
    const std::vector<std::pair<std::string, int64_t>>& ResourceCpuNs() const { return resourceCpu; }

private:
    bool Timed() const { return timedThread.load() == std::this_thread::get_id(); }

    std::atomic<std::thread::id> timedThread {};
    std::atomic<int64_t> firstGroupStart { 0 };
    std::atomic<int64_t> loadingNs { 0 };
    std::string loadedId;
    std::vector<std::pair<std::string, int64_t>> resourceCpu;
};
