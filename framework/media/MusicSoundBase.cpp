/*
 * Provides what the sound and music managers share: checked access to a slot, emptying a slot, the
 * global volumes and the engine's suspend state around loads. Derived classes reach a slot through
 * Enter and keep its guard for as long as they use the pointer. The suspend flag lives in the
 * media host, so other users of the host see the same state.
 */
#include "framework/media/MusicSoundBase.h"

#include "engine/sound/KSound.h"
#include "engine/system/KLog.h"
#include "framework/media/MediaHost.h"

namespace Vela {

std::atomic<int> MusicSoundBase::globalMusicVolume { 47 };
std::atomic<int> MusicSoundBase::globalSoundVolume { 95 };

MusicSoundBase::MusicSoundBase(const char* managerName, const char* itemWord)
    : baseSound(new KSound()), managerName(managerName), itemWord(itemWord)
{
}

MusicSoundBase::~MusicSoundBase()
{
    delete baseSound;
}

void MusicSoundBase::SetGlobalMusicVolume(int volume)
{
    if (volume < 0 || volume > 100) {
        logMessage("Vela::MusicSoundBase::SetGlobalMusicVolume: WARNING : Invalid music volume.");
        return;
    }
    // The engine call takes both volumes together, so the unchanged one is passed along from its
    // stored value.
    setGlobalVolumes(volume, globalSoundVolume.load());
    globalMusicVolume = volume;
}

void MusicSoundBase::SetGlobalSoundVolume(int volume)
{
    if (volume < 0 || volume > 100) {
        logMessage("Vela::MusicSoundBase::SetGlobalSoundVolume: WARNING : Invalid sound volume.");
        return;
    }
    setGlobalVolumes(globalMusicVolume.load(), volume);
    globalSoundVolume = volume;
}

std::wstring MusicSoundBase::GetPath(int id)
{
    if (!ValidId(id))
        return std::wstring();
    std::lock_guard<KSysLock> guard(lock);
    return slots[id].path;
}

void MusicSoundBase::WarnInvalidId(const char* operation) const
{
    logMessage("Vela::%s::%s: WARNING : Invalid %s ID.", managerName, operation, itemWord);
}

void MusicSoundBase::WarnNoSound(const char* operation) const
{
    logMessage("Vela::%s::%s: WARNING : No sound instance for specified %s ID.", managerName, operation, itemWord);
}

SoundSlot* MusicSoundBase::Enter(int id, const char* operation, std::unique_lock<KSysLock>& guard)
{
    if (!ValidId(id)) {
        WarnInvalidId(operation);
        return nullptr;
    }
    // The lock moves into the caller's guard and stays held until that guard goes out of scope,
    // even when null is returned for a missing sound.
    guard = std::unique_lock<KSysLock>(lock);
    if (!slots[id].sound) {
        WarnNoSound(operation);
        return nullptr;
    }
    return &slots[id];
}

void MusicSoundBase::FreeSlot(SoundSlot& slot)
{
    if (slot.sound) {
        slot.sound->freeSound();
        delete slot.sound;
        slot.sound = nullptr;
    }
    slot.path.clear();
    slot.initialVolume = 0;
    slot.fadeVolume = 0.0f;
    slot.volume = 0;
}

void MusicSoundBase::ResumeBeforeLoad()
{
    // The exchange reads and clears the flag in one step, so of several threads only one resumes
    // the output.
    if (GetMediaHost()->AudioSuspended().exchange(false))
        resumeAllSounds();
}

void MusicSoundBase::SuspendAfterLoad()
{
    MediaHost* host = GetMediaHost();
    // Focus is tested first: with focus, the exchange is skipped and the flag stays unset.
    if (!host->HasFocus() && !host->AudioSuspended().exchange(true))
        suspendAllSounds();
}

} // namespace Vela
