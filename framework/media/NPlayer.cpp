/*
 * Drives the music and sample managers of the current media host and remembers what should be
 * heard next. Tracks are started without looping; Update notices when one has ended and the mode
 * flags decide what follows. A currentStream of -1 means that no track is being followed, and a
 * loopSoundId of -1 that there is no ambient loop. The managers are fetched from the host at each
 * use and may be null, in which case playback requests do nothing.
 */
#include "framework/media/NPlayer.h"

#include "engine/system/KLog.h"
#include "framework/media/MediaHost.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/CountedPtr.h"

#include <mutex>

namespace Vela {

namespace {
counted::ptr<NPlayer> globalPlayer;
std::mutex instanceLock; // two threads may ask for the first time together

MusicManager* Music()
{
    return GetMediaHost()->GetMusicManager();
}

SoundManager* Sounds()
{
    return GetMediaHost()->GetSoundManager();
}

int SampleId(const std::string& name)
{
    return GetSoundById(name, false);
}
} // namespace

NPlayer* NPlayer::Instance()
{
    std::lock_guard<std::mutex> guard(instanceLock);
    if (!globalPlayer.IsValid())
        globalPlayer = new NPlayer();
    // The pointer is borrowed: globalPlayer keeps the object alive, and ReleaseInstance may end
    // that.
    return globalPlayer.operator->();
}

void NPlayer::ReleaseInstance()
{
    std::lock_guard<std::mutex> guard(instanceLock);
    globalPlayer.Release();
}

void NPlayer::SetupTracks(int count, int first, int last, int menu)
{
    trackCount = count;
    firstTrack = first;
    // One below the first, because PlaylistStep increments the index before using it.
    playlistIndex = first - 1;
    lastTrack = last;
    menuTrack = menu;
}

void NPlayer::PlayTrack(int id)
{
    MusicManager* music = Music();
    if (!music)
        return;
    if (currentStream >= 0) {
        // The old track fades out while the new one fades in. If both are the same id, the fade-in
        // replaces the fade-out, as the music manager keeps one fade per id.
        music->FadeOutStream(currentStream, kMusicFadeSpeed);
        currentStream = -1;
    }
    // The last argument turns looping off; a looping track would not end, and Update could not
    // choose a successor.
    music->StartStream(id, kMusicFadeSpeed, true);
    currentStream = id;
}

void NPlayer::PlayMenuMusic()
{
    // Repeated calls leave the running menu music alone; RestartMenuMusic starts it over
    // regardless.
    if (menuMode)
        return;
    menuMode = true;
    PlayTrack(menuTrack);
}

void NPlayer::RestartMenuMusic()
{
    menuMode = true;
    PlayTrack(menuTrack);
}

void NPlayer::PlayTrackLooped(int id)
{
    repeatMode = true;
    PlayTrack(id);
}

void NPlayer::PlaylistStep()
{
    playlistIndex++;
    if (playlistIndex > lastTrack)
        playlistIndex = firstTrack;
    PlayTrack(firstTrack + playlistIndex - 1);
}

void NPlayer::NextTrack()
{
    // Leaves playlistMode as it is, whereas PlayNextTrack switches it on so that Update keeps
    // advancing.
    PlaylistStep();
}

void NPlayer::PlayNextTrack()
{
    playlistMode = true;
    PlaylistStep();
}

void NPlayer::FadeOutMusic()
{
    // Clearing the modes and currentStream makes Update return early, so the silence is not taken
    // for a track's end and answered with new music.
    menuMode = repeatMode = playlistMode = false;
    currentStream = -1;
    if (MusicManager* music = Music())
        music->FadeOutAllStreams(kMusicFadeSpeed);
}

void NPlayer::StopAllMusic()
{
    menuMode = repeatMode = playlistMode = false;
    currentStream = -1;
    if (MusicManager* music = Music()) {
        for (int id = 0; id < trackCount; id++)
            music->StopStream(id);
    }
}

bool NPlayer::IsMusicPlaying()
{
    MusicManager* music = Music();
    return currentStream >= 0 && music && music->IsStreamPlaying(currentStream);
}

void NPlayer::Update()
{
    MusicManager* music = Music();
    if (currentStream < 0 || !music)
        return;
    // A track cut off by losing the foreground has not ended.
    if (GetMediaHost()->AudioSuspended().load())
        return;
    if (music->IsStreamPlaying(currentStream))
        return;
    // Menu mode wins over repeat, and repeat over playlist. With no mode set, the ended track is
    // simply not followed by another.
    if (menuMode)
        PlayTrack(menuTrack);
    else if (repeatMode)
        music->StartStream(currentStream, kMusicFadeSpeed, true);
    else if (playlistMode)
        PlaylistStep();
}

void NPlayer::SetMusicVolume(float fraction)
{
    // The cast drops the fraction: 0.555 becomes 55, and GetMusicVolume then returns 0.55.
    GetMediaHost()->SetMusicVolume(static_cast<int>(fraction * 100.0f));
}

void NPlayer::SetSoundVolume(float fraction)
{
    GetMediaHost()->SetSfxVolume(static_cast<int>(fraction * 100.0f));
}

float NPlayer::GetMusicVolume()
{
    return static_cast<float>(GetMediaHost()->GetMusicVolume()) / 100.0f;
}

float NPlayer::GetSoundVolume()
{
    return static_cast<float>(GetMediaHost()->GetSfxVolume()) / 100.0f;
}

void NPlayer::SetMuted(bool mute)
{
    if (mute)
        GetMediaHost()->Mute(false);
    else
        GetMediaHost()->Unmute(false);
}

bool NPlayer::IsMuted()
{
    return GetMediaHost()->IsMuted();
}

void NPlayer::PlaySound(const std::string& name, bool loop, int minimumInterval)
{
    const int id = SampleId(name);
    if (id >= 0)
        GetMediaHost()->PlaySample(id, loop, minimumInterval);
}

void NPlayer::StopSound(const std::string& name)
{
    const int id = SampleId(name);
    SoundManager* sounds = Sounds();
    if (id >= 0 && sounds && sounds->IsSamplePlaying(id))
        sounds->StopSample(id);
}

void NPlayer::PlaySoundCycled(const std::string& name)
{
    const int id = SampleId(name);
    SoundManager* sounds = Sounds();
    if (id < 0 || !sounds)
        return;
    // The erase runs whether or not the sound still loops, so a mark left by a fade that has
    // finished is dropped too. Only a loop still running is cut off before the new start.
    if (cycledStopping.erase(id) && sounds->IsLooping(id))
        sounds->StopLoopingSample(id);
    sounds->LoopSample(id, kCycledSoundFadeSpeed);
    logMessage("PlaySoundCycled: %s, %d", name.c_str(), id);
}

void NPlayer::StopSoundCycled(const std::string& name)
{
    const int id = SampleId(name);
    SoundManager* sounds = Sounds();
    if (id < 0) {
        logMessage("StopSoundCycled FAILED: %s, %d", name.c_str(), -1);
        return;
    }
    if (!sounds)
        return;
    sounds->FadeOutLoopingSample(id, kCycledSoundFadeSpeed);
    // The mark stays after the fade has ended, until PlaySoundCycled next removes it.
    cycledStopping.insert(id);
    logMessage("StopSoundCycled: %s, %d", name.c_str(), id);
}

void NPlayer::StopAllSounds()
{
    if (SoundManager* sounds = Sounds()) {
        sounds->StopAllLoopingSamples();
        sounds->StopAllSamples();
    }
}

void NPlayer::StartLoopSound(const std::string& name)
{
    const int id = SampleId(name);
    SoundManager* sounds = Sounds();
    if (id < 0 || !sounds) {
        // An unknown name or absent manager resets the state, so PlayLoopSound does not take an
        // old loop for the current one.
        loopSoundName.clear();
        loopSoundId = -1;
        return;
    }
    loopSoundName = name;
    loopSoundId = id;
    sounds->LoopSample(id, kLoopSoundFadeSpeed);
}

void NPlayer::StopLoopSound()
{
    if (loopSoundId < 0)
        return;
    SoundManager* sounds = Sounds();
    if (sounds && sounds->IsSamplePlaying(loopSoundId))
        sounds->FadeOutLoopingSample(loopSoundId, kLoopSoundFadeSpeed);
    loopSoundId = -1;
    loopSoundName.clear();
}

void NPlayer::PlayLoopSound(const std::string& name)
{
    if (loopSoundId < 0) {
        StartLoopSound(name);
        return;
    }
    SoundManager* sounds = Sounds();
    // A matching name is not enough: StopAllSounds can end the loop without clearing these fields,
    // so the manager is asked as well. A silent loop of the same name is started again below.
    if (name == loopSoundName && sounds && sounds->IsSamplePlaying(loopSoundId))
        return;
    StopLoopSound();
    StartLoopSound(name);
}

} // namespace Vela
