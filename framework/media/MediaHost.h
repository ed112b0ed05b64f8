#pragma once

#include <atomic>
#include <string>

namespace Vela {

class FontManager;
class ImageManager;
class MusicManager;
class ResourceManager;
class SoundManager;
class VelaProperties;

// What the resource and media layers need of the application object: its
// managers, its string table, its focus and volume state. The application
// installs itself with SetMediaHost; every answer of this base class is the
// one of an application that has nothing yet (no managers, no focus test).
class MediaHost {
public:
    virtual ~MediaHost() = default;

    virtual ResourceManager* GetResourceManager() { return nullptr; }
    virtual ImageManager* GetImageManager() { return nullptr; }
    virtual FontManager* GetFontManager() { return nullptr; }
    virtual SoundManager* GetSoundManager() { return nullptr; }
    virtual MusicManager* GetMusicManager() { return nullptr; }
    virtual VelaProperties* GetStrings() { return nullptr; }

    virtual bool HasFocus() { return true; }
    // Counts the switches between windowed and full screen (lost pictures).
    virtual int GetScreenModeChanges() { return 0; }
    virtual void Shutdown() {}
    // The "FATAL ERROR" box; an application without a window shows nothing.
    virtual void ShowFatalError(const std::string&) {}

    // The engine's sound output was suspended because the game lost the
    // foreground. Loads and the game's player read and change it.
    virtual std::atomic<bool>& AudioSuspended() { return audioSuspended; }

    // Volumes 0-100 and muting as the player sees them.
    virtual void SetMusicVolume(int volume) { musicVolume = volume; }
    virtual void SetSfxVolume(int volume) { sfxVolume = volume; }
    virtual int GetMusicVolume() { return musicVolume; }
    virtual int GetSfxVolume() { return sfxVolume; }
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual bool IsMuted() { return muteCount > 0; }
    // Looped, throttled (minimumInterval > 0) or plain play of a sample.
    virtual void PlaySample(int id, bool loop, int minimumInterval);

protected:
    std::atomic<bool> audioSuspended { false };
    int musicVolume = 47;
    int sfxVolume = 95;
    int muteCount = 0;
};

// The process's host; never null (a plain MediaHost until one is set).
MediaHost* GetMediaHost();
// Null restores the plain host.
void SetMediaHost(MediaHost* host);

} // namespace Vela
