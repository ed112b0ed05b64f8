/*
 * Keeps the process-wide host pointer and supplies the base class's nested mute count and sample
 * playback. The release store pairs with the acquire load, so a thread that fetches a new host
 * also sees what was written before it was installed.
 */
#include "framework/media/MediaHost.h"

#include "framework/media/SoundManager.h"

namespace Vela {

namespace {
MediaHost plainHost;
std::atomic<MediaHost*> currentHost { &plainHost };
} // namespace

MediaHost* GetMediaHost()
{
    return currentHost.load(std::memory_order_acquire);
}

void SetMediaHost(MediaHost* host)
{
    currentHost.store(host ? host : &plainHost, std::memory_order_release);
}

void MediaHost::Mute(bool)
{
    muteCount++;
}

void MediaHost::Unmute(bool)
{
    // Two Mute calls need two Unmute calls; surplus ones leave the count at 0.
    if (muteCount > 0)
        muteCount--;
}

void MediaHost::PlaySample(int id, bool loop, int minimumInterval)
{
    SoundManager* sounds = GetSoundManager();
    if (!sounds)
        return;
    if (loop)
        sounds->LoopSample(id, 0.0f);
    else if (minimumInterval > 0)
        sounds->PlaySample(id, minimumInterval);
    else
        sounds->PlaySample(id);
}

} // namespace Vela
