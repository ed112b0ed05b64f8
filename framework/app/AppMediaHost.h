#pragma once

#include "framework/media/MediaHost.h"

namespace Vela {

class VelaAppBase;

// How the resource and media layers reach the application object: its
// managers, string table, focus, screen-mode count, volumes and mutes.
class AppMediaHost : public MediaHost {
public:
    explicit AppMediaHost(VelaAppBase& app) : app(app) {}

    ResourceManager* GetResourceManager() override;
    ImageManager* GetImageManager() override;
    FontManager* GetFontManager() override;
    SoundManager* GetSoundManager() override;
    MusicManager* GetMusicManager() override;
    VelaProperties* GetStrings() override;
    bool HasFocus() override;
    int GetScreenModeChanges() override;
    void Shutdown() override;
    void ShowFatalError(const std::string& text) override;
    std::atomic<bool>& AudioSuspended() override;
    void SetMusicVolume(int volume) override;
    void SetSfxVolume(int volume) override;
    int GetMusicVolume() override;
    int GetSfxVolume() override;
    void Mute(bool automatic) override;
    void Unmute(bool automatic) override;
    bool IsMuted() override;
    void PlaySample(int id, bool loop, int minimumInterval) override;

private:
    VelaAppBase& app;
};

} // namespace Vela
