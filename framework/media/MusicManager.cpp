/*
 * Loads music into numbered slots, plays it and moves volumes gradually. PlayStream and
 * FadeOutStream only register a fade in fadingStreams; the volume then changes in Update, which
 * also removes the entry when the fade ends. Those entries hold plain pointers to sounds owned by
 * the slots, so a slot must not lose its sound while its entry remains. One lock guards slots,
 * fades and reservations, and because methods call each other while holding it, it has to be
 * re-entrant.
 */
#include "framework/media/MusicManager.h"

#include "engine/sound/KSound.h"
#include "engine/system/KLog.h"
#include "framework/util/StringUtils.h"

#include <algorithm>

namespace Vela {

MusicManager::MusicManager() : MusicSoundBase("MusicManager", "stream") {}

MusicManager::~MusicManager()
{
    // The base destructor deletes only baseSound, so the streams in the slots have to be released
    // here.
    std::lock_guard<KSysLock> guard(lock);
    reservedIds.clear();
    for (int id = 0; id < kSlotCount; id++)
        ReleaseStream(id);
    fadingStreams.clear();
}

bool MusicManager::LoadStream(int id, const std::wstring& path)
{
    if (!ValidId(id)) {
        WarnInvalidId("LoadStream");
        return false;
    }
    // The previous stream goes first, so a failed load leaves the id empty instead of keeping the
    // old music.
    ReleaseStream(id);
    std::lock_guard<KSysLock> guard(lock);
    SoundSlot& slot = slots[id];
    slot.sound = new KSound();
    ResumeBeforeLoad();
    const bool loaded = slot.sound->loadStream(ConvertToString(path).c_str());
    SuspendAfterLoad();
    if (loaded) {
        slot.path = path;
        slot.initialVolume = 100;
        slot.volume = 100;
    } else {
        // A null sound is what marks an id as free, so the failed object is removed and
        // GetFreeStreamId can offer the id again. The path is already empty from the release
        // above.
        delete slot.sound;
        slot.sound = nullptr;
    }
    return loaded;
}

int MusicManager::AutoLoadStream(const std::wstring& path, bool forceLoad)
{
    // Held from the search to the end of the load, so that two threads
    // cannot pick the same free id.
    std::lock_guard<KSysLock> guard(lock);
    if (!forceLoad) {
        for (int id = 0; id < kSlotCount; id++) {
            // Paths must match exactly; another spelling of the same file is loaded as a separate
            // stream.
            if (slots[id].sound && slots[id].path == path)
                return id;
        }
    }
    int id = GetFreeStreamId();
    if (id < 0) {
        logMessage("Vela::MusicManager::AutoLoadStream: WARNING : No valid stream ID left.");
        return -1;
    }
    return LoadStream(id, path) ? id : -1;
}

void MusicManager::ReleaseStream(int id)
{
    if (!ValidId(id))
        return;
    std::lock_guard<KSysLock> guard(lock);
    // Stopping comes before FreeSlot, which expects a stopped sound. The fade entry is erased
    // under the same lock, since Update would otherwise set the volume of a deleted sound.
    if (slots[id].sound)
        slots[id].sound->stopStream();
    FreeSlot(slots[id]);
    fadingStreams.erase(id);
}

void MusicManager::SetStreamVolume(int id, int volume)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "SetStreamVolume", guard);
    if (!slot)
        return;
    // During a fade this lasts only until the next Update, which sets the volume from fadeVolume
    // again. For a fade-in the new value also becomes the target, and a fade already above it ends
    // there.
    slot->volume = std::clamp(volume, 0, 100);
    slot->sound->setVolume(slot->volume);
}

void MusicManager::IncStreamVolume(int id, int delta)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "IncStreamVolume", guard);
    if (!slot)
        return;
    slot->volume = std::clamp(slot->volume + delta, 0, 100);
    slot->sound->setVolume(slot->volume);
}

int MusicManager::GetCurrentStreamVolume(int id)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "GetCurrentStreamVolume", guard);
    if (!slot)
        return 0;
    return fadingStreams.count(id) ? static_cast<int>(slot->fadeVolume) : slot->volume;
}

void MusicManager::StopStream(int id)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "StopStream", guard);
    if (slot)
        slot->sound->stopStream();
}

void MusicManager::PauseStream(int id, bool pause)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "PauseStream", guard);
    if (slot)
        slot->sound->pause(pause);
}

bool MusicManager::IsStreamPlaying(int id)
{
    if (!ValidId(id)) {
        WarnInvalidId("IsStreamPlaying");
        return false;
    }
    std::lock_guard<KSysLock> guard(lock);
    if (id != 0 && fadingStreams.count(id))
        return true;
    if (!slots[id].sound) {
        WarnNoSound("IsStreamPlaying");
        return false;
    }
    return slots[id].sound->isPlaying();
}

void MusicManager::FadeOutStream(int id, float fadeOutSpeed)
{
    std::unique_lock<KSysLock> guard;
    SoundSlot* slot = Enter(id, "FadeOutStream", guard);
    if (!slot)
        return;
    if (fadeOutSpeed < 0.0f) {
        logMessage("Vela::MusicManager::FadeOutStream: WARNING : Fade out speed is < 0.");
        return;
    }
    slot->fadeVolume = static_cast<float>(slot->volume);
    // The negative step is what makes Update treat the entry as a fade-out. An id has one entry,
    // so this replaces a fade-in still running.
    fadingStreams[id] = { slot->sound, -fadeOutSpeed };
}

void MusicManager::PlayStream(int id, bool loop, float fadeInSpeed)
{
    if (!ValidId(id)) {
        WarnInvalidId("PlayStream");
        return;
    }
    if (fadeInSpeed < 0.0f) {
        logMessage("Vela::MusicManager::PlayStream: WARNING : Invalid fade speed (must be > 0).");
        return;
    }
    std::lock_guard<KSysLock> guard(lock);
    SoundSlot& slot = slots[id];
    if (!slot.sound) {
        WarnNoSound("PlayStream");
        return;
    }
    if (fadeInSpeed != 0.0f) {
        // The volume drops to 0 before playStream, so that the start is not heard at the old
        // level. The new entry also replaces a pending fade-out, which would otherwise stop the
        // stream later.
        slot.fadeVolume = 0.0f;
        slot.sound->setVolume(0);
        fadingStreams[id] = { slot.sound, fadeInSpeed };
    }
    slot.sound->playStream(loop);
}

void MusicManager::StartStream(int id, double fadeInSpeed, bool noLoop)
{
    PlayStream(id, !noLoop, static_cast<float>(fadeInSpeed));
}

void MusicManager::FadeOutAllStreams(double fadeOutSpeed)
{
    for (int id = 0; id < kSlotCount; id++) {
        std::lock_guard<KSysLock> guard(lock);
        // The sound is tested first because FadeOutStream logs a warning for an empty id. Holding
        // the lock across test and call keeps the stream from being released in between.
        if (slots[id].sound && slots[id].sound->isPlaying())
            FadeOutStream(id, static_cast<float>(fadeOutSpeed));
    }
}

int MusicManager::GetFreeStreamId()
{
    std::lock_guard<KSysLock> guard(lock);
    // Searches downwards, so low ids are the last to be handed out.
    for (int id = kSlotCount - 1; id >= 0; id--) {
        if (!slots[id].sound && !reservedIds.count(id))
            return id;
    }
    return -1;
}

KSound* MusicManager::GetSoundInstance(int id)
{
    if (!ValidId(id)) {
        WarnInvalidId("GetSoundInstance");
        return nullptr;
    }
    // The slot keeps ownership: the pointer is valid only until the id is released or loaded
    // again.
    std::lock_guard<KSysLock> guard(lock);
    return slots[id].sound;
}

void MusicManager::ReserveStreamId(int id)
{
    std::lock_guard<KSysLock> guard(lock);
    // A reservation only hides the id from GetFreeStreamId; LoadStream with that explicit id still
    // works.
    reservedIds.insert(id);
}

void MusicManager::UnreserveStreamId(int id)
{
    std::lock_guard<KSysLock> guard(lock);
    reservedIds.erase(id);
}

bool MusicManager::IsFading(int id)
{
    std::lock_guard<KSysLock> guard(lock);
    return fadingStreams.count(id) != 0;
}

void MusicManager::Update()
{
    std::lock_guard<KSysLock> guard(lock);
    for (auto entry = fadingStreams.begin(); entry != fadingStreams.end(); ++entry) {
        FadingStream& fading = entry->second;
        if (fading.step == 0.0f)
            continue;
        SoundSlot& slot = slots[entry->first];
        float value = slot.fadeVolume + fading.step;
        bool ended = false;
        bool fadeOutEnded = false;
        // Reaching exactly 0 does not end a fade-out. From volume 100 at speed 25, four updates
        // give 75, 50, 25 and 0; the fifth gives -25, which is set to 0 and ends it.
        if (value < 0.0f) {
            value = 0.0f;
            ended = fadeOutEnded = true;
        } else if (static_cast<int>(value) > slot.volume) {
            value = static_cast<float>(slot.volume);
            ended = true;
        }
        // The fraction is kept here while the engine gets whole numbers: at speed 0.6 a fade-in
        // runs through 0.6, 1.2 and 1.8, heard as 0, 1 and 1.
        slot.fadeVolume = value;
        fading.sound->setVolume(static_cast<int>(value));
        // Only a fade-out stops the stream; after a fade-in it plays on. Erasing invalidates the
        // iterator, so the loop cannot continue from it, and fades of higher ids take their step
        // in the next update.
        if (ended) {
            if (fadeOutEnded && slot.sound)
                slot.sound->stopStream();
            // An ended fade closes this update's pass.
            fadingStreams.erase(entry);
            break;
        }
    }
}

} // namespace Vela
