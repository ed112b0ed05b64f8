#pragma once

#include "platform/sound/DirectSoundTypes.h"

#include <atomic>

namespace platform {

class IDirectSoundBuffer;

// The sound device: makes the buffers the mixer plays. Every device shares
// the one process-wide mixer and output.
class IDirectSound {
public:
    DWORD AddRef();
    DWORD Release();

    // Accepted for any window; the mixer keeps playing without the focus.
    HRESULT SetCooperativeLevel(void* window, DWORD level);
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer);
    // The copy shares the original's memory and starts stopped at position 0
    // with the original's volume and pan.
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate);

private:
    friend HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer);
    IDirectSound() = default;
    ~IDirectSound() = default;

    std::atomic<DWORD> references { 1 };
};

// Creates the device for the default output (device must be null). Succeeds
// without a sound card: the output then mixes into nothing.
HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer);

} // namespace platform
