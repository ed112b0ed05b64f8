/*
 * Plays short samples from a fixed set of slots and keeps three collections of work that Update
 * carries forward: plays that wait, pairs where one sample follows another, and loops with their
 * fades. A caller loads an id first; the other calls then act on its slot or queue an entry. Loop
 * and chain entries hold plain pointers to a slot's sound, so ReleaseSample has to drop them
 * together with the slot. Methods call each other with the lock held, so the lock must let its
 * owning thread take it again.
 */
#include "framework/media/SoundManager.h"

#include "engine/sound/KSound.h"
#include "engine/system/KLog.h"
#include "framework/util/StringUtils.h"

#include <algorithm>

namespace Vela {

SoundManager::SoundManager() : MusicSoundBase("SoundManager", "sample") {}

SoundManager::~SoundManager()
{
    std::lock_guard<KSysLock> guard(lock);
    for (int id = 0; id < kSlotCount; id++)
        ReleaseSample(id);
    lastPlayUpdate.clear();
    delayedPlays.clear();
    chainedPlays.clear();
    loopingSamples.clear();
}

int SoundManager::AutoLoadSample(const std::wstring& path, int volume, int channels)
{
    // Held from the search to the end of the load, so that two threads
    // cannot pick the same free id.
    std::lock_guard<KSysLock> guard(lock);
    for (int id = 0; id < kSlotCount; id++) {
        if (slots[id].sound && slots[id].path == path && slots[id].initialVolume == volume)
            return id;
    }
    int id = GetFreeSampleId();
    if (id < 0)
        return -1;
    return LoadSample(id, path, volume, channels) ? id : -1;
}

bool SoundManager::LoadSample(int id, const std::wstring& path, int volume, int channels)
{
    if (!ValidId(id)) {
        WarnInvalidId("LoadSample");
        return false;
    }
    volume = std::clamp(volume, 0, 100);
    // The old sound goes before the new one is tried, so a load that fails leaves the id empty and
    // not with its former sample.
    ReleaseSample(id);
    std::lock_guard<KSysLock> guard(lock);
    const std::string narrow = ConvertToString(path);
    const std::string candidates[] = { narrow, narrow + ".ogg", narrow + ".wav" };
    SoundSlot& slot = slots[id];
    slot.sound = new KSound();
    bool loaded = false;
    for (const std::string& candidate : candidates) {
        ResumeBeforeLoad();
        loaded = slot.sound->loadSample(candidate.c_str(), volume, false, channels);
        SuspendAfterLoad();
        if (loaded)
            break;
    }
    if (loaded) {
        slot.path = path;
        slot.initialVolume = volume;
        slot.volume = volume;
    } else {
        delete slot.sound;
        slot.sound = nullptr;
    }
    return loaded;
}

void SoundManager::ReleaseAllSamples()
{
    for (int id = 0; id < kSlotCount; id++)
        ReleaseSample(id);
}

void SoundManager::ReleaseSample(int id)
{
    if (!ValidId(id))
        return;
    std::lock_guard<KSysLock> guard(lock);
    if (slots[id].sound)
        slots[id].sound->stopSample();
    FreeSlot(slots[id]);
    // Loops and chains point at the sound of the slot just freed, so they go under the same hold
    // of the lock, before Update can meet them. A chain that has this id as its second stays;
    // PlayFromUpdate checks the slot when its turn comes.
    loopingSamples.erase(id);
    std::erase_if(chainedPlays, [id](const ChainedPlay& play) { return play.first == id; });
}

// Expects the lock to be held and the slot to have a sound. The throttled PlaySample compares with
// the update noted here; the first play of a loop or a chain goes straight to the sound and is not
// noted.
void SoundManager::Play(int id)
{
    slots[id].sound->playSample();
    lastPlayUpdate[id] = updateCount;
}

void SoundManager::PlaySample(int id, int minimumInterval)
{
    std::unique_lock<KSysLock> guard;
    if (!Enter(id, "PlaySample", guard))
        return;
    // With an interval of 3 and a last play in update 10, update 13 is still refused (3 < 3 is
    // false) and update 14 plays. An id without a noted play passes at once.
    auto last = lastPlayUpdate.find(id);
    // Compared as unsigned: a negative interval never lets a second play through.
    if (last == lastPlayUpdate.end()
        || static_cast<unsigned>(minimumInterval) < static_cast<unsigned>(updateCount - last->second))
        Play(id);
}

void SoundManager::PlaySample(int id)
{
    std::unique_lock<KSysLock> guard;
    if (Enter(id, "PlaySample", guard))
        Play(id);
}

void SoundManager::PlaySampleDelayed(int id, int updates)
{
    std::lock_guard<KSysLock> guard(lock);
    // The id is not checked here. PlayFromUpdate does that when the play is due, and by then the
    // slot may hold another sound.
    delayedPlays.push_back({ id, updates });
}

void SoundManager::SetSampleVolume(int id, int volume)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "SetSampleVolume", guard);
    if (!slot)
        return;
    slot->volume = std::clamp(volume, 0, 100);
    slot->sound->setVolume(slot->volume);
    auto looping = loopingSamples.find(id);
    if (looping != loopingSamples.end())
        looping->second.sound->setVolume(slot->volume);
}

void SoundManager::IncSampleVolume(int id, int delta)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "IncSampleVolume", guard);
    if (!slot)
        return;
    // The clamp loses the excess: 90 raised by 20 gives 100, and lowering that by 20 gives 80, not
    // 90.
    slot->volume = std::clamp(slot->volume + delta, 0, 100);
    slot->sound->setVolume(slot->volume);
    auto looping = loopingSamples.find(id);
    if (looping != loopingSamples.end())
        looping->second.sound->setVolume(slot->volume);
}

int SoundManager::GetInitialSampleVolume(int id)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "GetInitialSampleVolume", guard);
    return slot ? slot->initialVolume : 0;
}

int SoundManager::GetCurrentSampleVolume(int id)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "GetCurrentSampleVolume", guard);
    return slot ? slot->volume : 0;
}

void SoundManager::PlaySamplesChained(int first, int second, int updates)
{
    if (!ValidId(first) || !ValidId(second)) {
        WarnInvalidId("PlaySamplesChained");
        return;
    }
    std::lock_guard<KSysLock> guard(lock);
    if (!slots[first].sound || !slots[second].sound) {
        WarnNoSound("PlaySamplesChained");
        return;
    }
    slots[first].sound->playSample();
    chainedPlays.push_back({ first, second, updates, slots[first].sound });
}

void SoundManager::StopSample(int id)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "StopSample", guard);
    if (slot)
        slot->sound->stopSample();
}

void SoundManager::StopAllSamples()
{
    std::lock_guard<KSysLock> guard(lock);
    for (int id = kSlotCount - 1; id >= 0; id--) {
        if (slots[id].sound)
            StopSample(id);
    }
}

int SoundManager::GetFreeSampleId()
{
    std::lock_guard<KSysLock> guard(lock);
    // The id found is sure to stay free only while the caller holds the lock, as AutoLoadSample
    // does; otherwise another thread may fill the slot first.
    for (int id = kSlotCount - 1; id >= 0; id--) {
        if (!slots[id].sound)
            return id;
    }
    return -1;
}

void SoundManager::PauseSample(int id, bool pause)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "PauseSample", guard);
    if (slot)
        slot->sound->pause(pause);
}

bool SoundManager::IsSamplePlaying(int id)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "IsSamplePlaying", guard);
    return slot && slot->sound->isPlaying();
}

void SoundManager::LoopSample(int id, float fadeInSpeed)
{
    if (!ValidId(id))
        return;
    std::lock_guard<KSysLock> guard(lock);
    if (loopingSamples.count(id))
        return;
    if (fadeInSpeed < 0.0f) {
        logMessage("Vela::SoundManager::LoopSample: WARNING : Fade out speed is < 0.");
        return;
    }
    SoundSlot& slot = slots[id];
    if (!slot.sound) {
        WarnNoSound("LoopSample");
        return;
    }
    if (fadeInSpeed == 0.0f) {
        // An earlier fade-out leaves the sound at volume 0, so the level has to be set again
        // before the play.
        slot.sound->setVolume(slot.volume);
    } else {
        slot.fadeVolume = 0.0f;
        slot.sound->setVolume(0);
    }
    slot.sound->playSample();
    // The speed becomes the volume added per update: 2.5 gives 2.5, 5, 7.5 and so on. A step of 0
    // marks a loop without a fade.
    loopingSamples[id] = { slot.sound, fadeInSpeed };
}

void SoundManager::StopLoopingSample(int id)
{
    if (!ValidId(id))
        return;
    std::lock_guard<KSysLock> guard(lock);
    // Only the restart is cancelled: a sound that is playing runs on to its end.
    loopingSamples.erase(id);
}

void SoundManager::StopAllLoopingSamples()
{
    std::lock_guard<KSysLock> guard(lock);
    loopingSamples.clear();
}

void SoundManager::MuteLoopingSamples(bool mute)
{
    std::lock_guard<KSysLock> guard(lock);
    // Two mutes need two unmutes: the count goes 1, 2, 1, 0, and the volumes come back at 0. A
    // surplus unmute stays at 0 instead of reaching -1, so the next mute still counts as the
    // first.
    loopMuteCount = std::max(0, loopMuteCount + (mute ? 1 : -1));
    if (!mute && loopMuteCount != 0)
        return;
    for (auto& [id, entry] : loopingSamples)
        entry.sound->setVolume(mute ? 0 : slots[id].volume);
}

void SoundManager::FadeOutLoopingSample(int id, float fadeOutSpeed)
{
    if (!ValidId(id))
        return;
    std::lock_guard<KSysLock> guard(lock);
    auto looping = loopingSamples.find(id);
    if (looping == loopingSamples.end()) {
        logMessage("Vela::SoundManager::FadeOutLoopingSample: WARNING : Trying to fade out a not looping sample.");
        return;
    }
    if (fadeOutSpeed < 0.0f) {
        logMessage("Vela::SoundManager::FadeOutLoopingSample: WARNING : Fade out speed is < 0.");
        return;
    }
    // The fade starts from the id's set volume, even when a fade-in has not reached it yet. A
    // speed of 0 gives a step equal to 0, so the sample just goes on looping.
    slots[id].fadeVolume = static_cast<float>(slots[id].volume);
    looping->second.step = -fadeOutSpeed;
}

bool SoundManager::IsLooping(int id)
{
    std::lock_guard<KSysLock> guard(lock);
    return loopingSamples.count(id) != 0;
}

int SoundManager::GetUpdateCount()
{
    std::lock_guard<KSysLock> guard(lock);
    return updateCount;
}

void SoundManager::PlayFromUpdate(int id)
{
    if (!ValidId(id)) {
        WarnInvalidId("Update");
        return;
    }
    if (!slots[id].sound) {
        WarnNoSound("Update");
        return;
    }
    Play(id);
}

void SoundManager::Update()
{
    std::lock_guard<KSysLock> guard(lock);
    updateCount++;

    for (auto play = delayedPlays.begin(); play != delayedPlays.end();) {
        // Tested before it is counted down: 2 becomes 1, then 0, and the third Update plays.
        if (play->updatesLeft-- == 0) {
            PlayFromUpdate(play->id);
            play = delayedPlays.erase(play);
        } else {
            ++play;
        }
    }

    for (auto play = chainedPlays.begin(); play != chainedPlays.end();) {
        // The count moves only in updates where the first sound is silent, since && otherwise
        // skips the decrement. From 2, the first silent update leaves 1 and the second one plays.
        if (!play->firstSound->isPlaying() && play->updatesLeft-- == 1) {
            PlayFromUpdate(play->second);
            play = chainedPlays.erase(play);
        } else {
            ++play;
        }
    }

    for (auto entry = loopingSamples.begin(); entry != loopingSamples.end(); ++entry) {
        const int id = entry->first;
        LoopingSample& looping = entry->second;
        // At volume 80 a step of -30 gives 50, 20, then -10, which is cut to 0 and ends the loop.
        // A step of 30 gives 30, 60, then 90, which is cut to 80 and ends the fade. A sound that
        // ends during a fade is not restarted until the step is 0.
        if (looping.step != 0.0f) {
            SoundSlot& slot = slots[id];
            float value = slot.fadeVolume + looping.step;
            bool fadeOutEnded = false;
            bool fadeInEnded = false;
            if (value < 0.0f) {
                value = 0.0f;
                fadeOutEnded = true;
            } else if (static_cast<int>(value) > slot.volume) {
                value = static_cast<float>(slot.volume);
                fadeInEnded = true;
            }
            slot.fadeVolume = value;
            looping.sound->setVolume(static_cast<int>(value));
            // A fade that ends closes this update's pass over the loops.
            if (fadeOutEnded) {
                // The erase makes entry invalid, so the loop must be left before its ++entry runs.
                loopingSamples.erase(entry);
                break;
            }
            if (fadeInEnded) {
                looping.step = 0.0f;
                break;
            }
        } else if (!looping.sound->isPlaying()) {
            PlayFromUpdate(id);
        }
    }
}

} // namespace Vela
