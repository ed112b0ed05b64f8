#pragma once

namespace Vela {

// What the application object calls of the media managers. The managers
// themselves belong to the resource and media layers.

class AppSoundManager {
public:
    virtual ~AppSoundManager() = default;
    virtual void MuteLoopingSamples(bool mute) = 0;
    virtual void LoopSample(int id, float fadeInSpeed) = 0;
    virtual void PlaySample(int id) = 0;
    virtual void PlaySample(int id, int minimumInterval) = 0;
    virtual void Update() = 0;
    virtual void ReleaseAllSamples() = 0;
};

class AppMusicManager {
public:
    virtual ~AppMusicManager() = default;
    virtual void Update() = 0;
    virtual void ReleaseStream(int id) = 0;
};

// The image and font managers: shared items nobody references are dropped.
class AppPurgingManager {
public:
    virtual ~AppPurgingManager() = default;
    virtual void Purge(bool all) = 0;
};

class AppResourceManager {
public:
    virtual ~AppResourceManager() = default;
};

} // namespace Vela
