#pragma once

#include <set>
#include <string>

namespace Vela {

// The game's one front end to music and sound: music by track (stream id)
// with menu, repeat and playlist modes that restart music when a track
// ends, sounds by resource name, one ambient loop sound at a time, volumes
// as fractions 0 to 1. Process-wide, created on first use.
class NPlayer {
public:
    static constexpr float kMusicFadeSpeed = 0.6f;
    static constexpr float kLoopSoundFadeSpeed = 0.2f;
    static constexpr float kCycledSoundFadeSpeed = 1.0f;

    virtual ~NPlayer() = default;

    static NPlayer* Instance();
    // The player is deleted once no other owner holds it.
    static void ReleaseInstance();

    void SetupTracks(int count, int first, int last, int menu);

    void PlayTrack(int id);
    void PlayMenuMusic();
    void RestartMenuMusic();
    void PlayTrackLooped(int id);
    void NextTrack();
    void PlayNextTrack();
    void FadeOutMusic();
    void StopAllMusic();
    bool IsMusicPlaying();
    // The end-of-track handling, once per application update step.
    void Update();

    void SetMusicVolume(float fraction);
    void SetSoundVolume(float fraction);
    float GetMusicVolume();
    float GetSoundVolume();
    void SetMuted(bool mute);
    bool IsMuted();

    void PlaySound(const std::string& name, bool loop, int minimumInterval);
    void StopSound(const std::string& name);
    // A cycled sound asked for while its last stop still fades it out
    // starts again at once: the sound manager would otherwise let the fade
    // end the loop under the new request.
    void PlaySoundCycled(const std::string& name);
    void StopSoundCycled(const std::string& name);
    void StopAllSounds();

    void StartLoopSound(const std::string& name);
    void StopLoopSound();
    void PlayLoopSound(const std::string& name);

    int GetCurrentStream() const { return currentStream; }
    int GetLoopSoundId() const { return loopSoundId; }
    const std::string& GetLoopSoundName() const { return loopSoundName; }
    bool IsMenuMode() const { return menuMode; }
    bool IsRepeatMode() const { return repeatMode; }
    bool IsPlaylistMode() const { return playlistMode; }

private:
    NPlayer() = default;
    void PlaylistStep();

    int trackCount = 0;
    int currentStream = -1;
    int playlistIndex = -1;
    bool playlistMode = false;
    bool repeatMode = false;
    bool menuMode = false;
    std::string loopSoundName;
    int loopSoundId = -1;
    // Cycled sounds stopped whose fade-out may still be running.
    std::set<int> cycledStopping;
    int menuTrack = 0;
    int firstTrack = 0;
    int lastTrack = 0;
};

} // namespace Vela
