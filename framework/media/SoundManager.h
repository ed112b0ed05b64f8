#pragma once

#include "framework/media/MusicSoundBase.h"

#include <map>
#include <string>
#include <vector>

namespace Vela {

// Up to 256 samples (short effects) by id: loads with reuse of an id already
// loaded from the same path and volume, throttled, delayed and chained
// plays, samples that loop by being restarted whenever they end, fades and
// counted muting of the loops, all driven by Update (once per application
// update step). Every operation takes the manager's lock; a bad or empty id
// logs a warning and does nothing.
class SoundManager : public MusicSoundBase {
public:
    SoundManager();
    ~SoundManager() override;

    void Update() override;
    // The id of an already loaded copy (same path and volume), else a new
    // load into the highest free id; -1 when that fails or no id is free.
    virtual int AutoLoadSample(const std::wstring& path, int volume, int channels);
    // Tries the path as given, then with ".ogg", then with ".wav" appended.
    virtual bool LoadSample(int id, const std::wstring& path, int volume, int channels);
    virtual void ReleaseAllSamples();
    virtual void ReleaseSample(int id);
    // Plays only when the last recorded play is more than minimumInterval
    // updates ago.
    virtual void PlaySample(int id, int minimumInterval);
    virtual void PlaySample(int id);
    // Plays at the (updates + 1)-th Update from now.
    virtual void PlaySampleDelayed(int id, int updates);
    virtual void SetSampleVolume(int id, int volume);
    virtual void IncSampleVolume(int id, int delta);
    virtual int GetInitialSampleVolume(int id);
    virtual int GetCurrentSampleVolume(int id);
    // Plays first now and second once first has been silent for `updates`
    // updates.
    virtual void PlaySamplesChained(int first, int second, int updates);
    // Stops the sound; a looping sample is started again by Update.
    virtual void StopSample(int id);
    virtual void StopAllSamples();
    virtual int GetFreeSampleId();
    virtual void PauseSample(int id, bool pause);
    virtual bool IsSamplePlaying(int id);
    // Speed 0 plays at the id's volume at once; above 0 fades in from silence.
    virtual void LoopSample(int id, float fadeInSpeed);
    virtual void StopLoopingSample(int id);
    virtual void StopAllLoopingSamples();
    // Counted: every mute needs its unmute before the loops sound again.
    virtual void MuteLoopingSamples(bool mute);
    virtual void FadeOutLoopingSample(int id, float fadeOutSpeed);

    bool IsLooping(int id);
    int GetUpdateCount();

private:
    struct DelayedPlay {
        int id;
        int updatesLeft;
    };
    struct ChainedPlay {
        int first;
        int second;
        int updatesLeft;
        KSound* firstSound;
    };
    struct LoopingSample {
        KSound* sound;
        float step;
    };

    // Plays the id's sound and records the update of the play.
    void Play(int id);
    // A play on behalf of Update, with Update's warnings.
    void PlayFromUpdate(int id);

    std::map<int, int> lastPlayUpdate;
    std::vector<DelayedPlay> delayedPlays;
    std::vector<ChainedPlay> chainedPlays;
    std::map<int, LoopingSample> loopingSamples;
    int updateCount = 0;
    int loopMuteCount = 0;
};

} // namespace Vela
