#include "bench/startup/TimedResourceManager.h"

#include <chrono>

namespace {

int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void TimedResourceManager::TimeThisThread()
{
    timedThread.store(std::this_thread::get_id());
}

void TimedResourceManager::StartLoadResources(const std::wstring& group)
{
    if (Timed() && firstGroupStart.load() == 0)
        firstGroupStart.store(SteadyNs());
    ResourceManager::StartLoadResources(group);
}

bool TimedResourceManager::LoadNextResource()
{
    if (!Timed())
        return ResourceManager::LoadNextResource();
    const int64_t start = SteadyNs();
    const bool loaded = ResourceManager::LoadNextResource();
    loadingNs.fetch_add(SteadyNs() - start);
    return loaded;
}
