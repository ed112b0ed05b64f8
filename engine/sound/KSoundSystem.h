#pragma once

// The sound system's state shared by the files of KSound (the system itself,
// samples, streams). Only engine/sound includes it.

#include "engine/sound/KSound.h"
#include "engine/system/KList.h"
#include "engine/system/KSysLock.h"
#include "engine/system/KSysThread.h"
#include "platform/sound/IDirectSound.h"
#include "platform/sound/IDirectSoundBuffer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ksound {

constexpr platform::DWORD kSecondaryFlags = platform::DSBCAPS_LOCSOFTWARE | platform::DSBCAPS_CTRLPAN
                                            | platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_GLOBALFOCUS
                                            | platform::DSBCAPS_GETCURRENTPOSITION2; // 0x180C8
constexpr platform::DWORD kSoundingStatus = 0x1D;

inline unsigned hex(platform::HRESULT result)
{
    return static_cast<unsigned>(result);
}

// The sound system, started by the first KSound. It is never destroyed: the
// audio output may still run while the process exits.
struct SoundSystem {
    platform::IDirectSound* device = nullptr;
    platform::IDirectSoundBuffer* primary = nullptr;
    KSysLock lock;
    std::unique_ptr<KSysThread> service;
    std::atomic<bool> stopService { false };
    KList<KSound> playing;
    KList<KSound> others;
    int32_t volumeTable[100] = {};
};

extern SoundSystem* gSystem;
extern std::atomic<bool> gStarted;
extern std::atomic<bool> gSuspended;
extern std::atomic<int32_t> gStreamVolume;
extern std::atomic<int32_t> gSampleVolume;

using Guard = std::lock_guard<KSysLock>;

// Starts the system on first use, and its service thread again after
// stopSoundService.
void startSoundSystem();
// The device attenuation for a volume 0-100.
platform::LONG tableVolume(int32_t level);
platform::WAVEFORMATEX pcmFormat(int32_t channels, uint32_t rate, int32_t bits);
// A secondary buffer of the given size and format; null, with the reason in
// the log, when the device refuses it.
platform::IDirectSoundBuffer* makeSecondary(const platform::WAVEFORMATEX& format, platform::DWORD bytes);
// Locks the whole buffer and lets `write` fill its one or two parts (each
// with its offset in the whole); false, with the reason in the log, when
// the lock fails.
bool writeLocked(platform::IDirectSoundBuffer* buffer, platform::DWORD bytes, const char* what,
                 const std::function<void(uint8_t*, platform::DWORD, platform::DWORD)>& write);

} // namespace ksound
