#pragma once

#include "framework/media/MusicSoundBase.h"

#include <map>
#include <set>
#include <string>

namespace Vela {

// Up to 256 music streams by id (Ogg Vorbis, decoded while playing): loads
// with reuse of an already loaded path, reserved ids, fade-in at start and
// fade-out ending in a stop, driven by Update once per update step.
class MusicManager : public MusicSoundBase {
public:
    MusicManager();
    ~MusicManager() override;

    void Update() override;
    virtual void SetStreamVolume(int id, int volume);
    virtual void IncStreamVolume(int id, int delta);
    // The running volume while a fade runs, else the id's volume.
    virtual int GetCurrentStreamVolume(int id);
    virtual void StopStream(int id);
    virtual void PauseStream(int id, bool pause);
    // A fading stream counts as playing, except stream 0.
    virtual bool IsStreamPlaying(int id);
    virtual void FadeOutStream(int id, float fadeOutSpeed);
    virtual void StartStream(int id, double fadeInSpeed, bool noLoop);
    // Fades out every stream that is sounding now.
    virtual void FadeOutAllStreams(double fadeOutSpeed);
    virtual int GetFreeStreamId();
    virtual KSound* GetSoundInstance(int id);
    virtual void ReserveStreamId(int id);
    virtual void UnreserveStreamId(int id);

    // Only the given path is tried.
    bool LoadStream(int id, const std::wstring& path);
    // The id of the stream already loaded from the path (unless forceLoad),
    // else a new load into the highest free id; -1 on failure.
    int AutoLoadStream(const std::wstring& path, bool forceLoad);
    // Speed 0 plays at the sound's current volume; above 0 fades in from 0.
    void PlayStream(int id, bool loop, float fadeInSpeed);
    void ReleaseStream(int id);

    bool IsFading(int id);

private:
    struct FadingStream {
        KSound* sound;
        float step;
    };

    std::map<int, FadingStream> fadingStreams;
    std::set<int> reservedIds;
};

} // namespace Vela
