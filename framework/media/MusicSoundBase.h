#pragma once

#include "engine/system/KSysLock.h"

#include <atomic>
#include <mutex>
#include <string>

class KSound;

namespace Vela {

// One id of a sound or music manager.
struct SoundSlot {
    KSound* sound = nullptr; // owned; null while the id is free
    std::wstring path;       // as given to the load
    int initialVolume = 0;
    float fadeVolume = 0.0f; // running volume of a fade
    int volume = 0;          // current volume, the target of a fade-in
};

// The base of the sound and music managers: 256 ids, each owning one engine
// sound, the global volumes and the handling of suspended engine output
// around loads. Volumes are 0-100; fade speeds are volume points per update.
class MusicSoundBase {
public:
    static constexpr int kSlotCount = 256;

    MusicSoundBase(const char* managerName, const char* itemWord);
    virtual ~MusicSoundBase();
    MusicSoundBase(const MusicSoundBase&) = delete;
    MusicSoundBase& operator=(const MusicSoundBase&) = delete;

    virtual void Update() = 0;

    // Outside 0-100 logs a warning and changes nothing.
    static void SetGlobalMusicVolume(int volume);
    static void SetGlobalSoundVolume(int volume);
    static int GetGlobalMusicVolume() { return globalMusicVolume.load(); }
    static int GetGlobalSoundVolume() { return globalSoundVolume.load(); }

    // The id's path; empty while it is free or out of range.
    std::wstring GetPath(int id);

protected:
    // Ids compare as unsigned, so negative ids are out of range too.
    static bool ValidId(int id) { return static_cast<unsigned>(id) < static_cast<unsigned>(kSlotCount); }

    // The common shape of an operation on one id: the invalid-id warning,
    // then the lock (left held in `guard`), then the no-sound warning. Null
    // after a warning.
    SoundSlot* Enter(int id, const char* operation, std::unique_lock<KSysLock>& guard);
    void WarnInvalidId(const char* operation) const;
    // Frees and deletes the slot's (stopped) sound and empties the slot.
    static void FreeSlot(SoundSlot& slot);
    void WarnNoSound(const char* operation) const;

    // The engine refuses loads while its output is suspended: resumed just
    // before a load, suspended again after it while the game has no focus.
    static void ResumeBeforeLoad();
    static void SuspendAfterLoad();

    KSound* baseSound = nullptr;
    SoundSlot slots[kSlotCount];
    KSysLock lock;

private:
    const char* managerName;
    const char* itemWord;

    static std::atomic<int> globalMusicVolume;
    static std::atomic<int> globalSoundVolume;
};

} // namespace Vela
