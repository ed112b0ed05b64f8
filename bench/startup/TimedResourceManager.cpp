/*
 * Forwards every call to the base manager and takes times only on the thread that registered
 * itself. ResourceLoaded leaves an id behind, which LoadNextResource pairs with the processor time
 * of that load.
 */
#include "bench/startup/TimedResourceManager.h"

#include "bench/startup/ProbeReport.h"
#include "framework/util/StringUtils.h"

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
    // Zero stands for no group yet, so later groups leave the first start time alone.
    if (Timed() && firstGroupStart.load() == 0)
        firstGroupStart.store(SteadyNs());
    ResourceManager::StartLoadResources(group);
}

bool TimedResourceManager::LoadNextResource()
{
    if (!Timed())
        return ResourceManager::LoadNextResource();
    const int64_t start = SteadyNs();
    const int64_t cpuStart = LevelLoadSample::ThreadCpuNs();
    // Cleared first, so a call that reports no resource is not booked under the previous id.
    loadedId.clear();
    const bool loaded = ResourceManager::LoadNextResource();
    if (!loadedId.empty())
        resourceCpu.emplace_back(loadedId, LevelLoadSample::ThreadCpuNs() - cpuStart);
    loadingNs.fetch_add(SteadyNs() - start);
    return loaded;
}

void TimedResourceManager::ResourceLoaded(BaseRes& resource)
{
    if (Timed())
        loadedId = Vela::ConvertToString(resource.id);
    ResourceManager::ResourceLoaded(resource);
}
