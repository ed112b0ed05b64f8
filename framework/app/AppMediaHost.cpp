/*
 * Passes calls of the resource and media layers on to the application object, so those layers
 * depend on the MediaHost interface alone. Nothing is cached or checked on the way: a getter asks
 * the application anew at each call. The adapter keeps just a reference to the application, so it
 * must not be used after that object is gone.
 */
#include "framework/app/AppMediaHost.h"

#include "framework/app/VelaAppBase.h"

namespace Vela {

ResourceManager* AppMediaHost::GetResourceManager() { return app.GetResourceManager(); }
ImageManager* AppMediaHost::GetImageManager() { return app.GetImageManager(); }
FontManager* AppMediaHost::GetFontManager() { return app.GetFontManager(); }
SoundManager* AppMediaHost::GetSoundManager() { return app.GetSoundManager(); }
MusicManager* AppMediaHost::GetMusicManager() { return app.GetMusicManager(); }
VelaProperties* AppMediaHost::GetStrings() { return app.GetStrings(); }
bool AppMediaHost::HasFocus() { return app.HasFocus(); }
int AppMediaHost::GetScreenModeChanges() { return app.screenModeChanges; }
void AppMediaHost::Shutdown() { app.Shutdown(); }
void AppMediaHost::ShowFatalError(const std::string& text) { app.ShowFatalError(text); }
// Handed out by reference, so the caller reads and sets the live atomic and not a copy.
std::atomic<bool>& AppMediaHost::AudioSuspended() { return Vela::audioSuspended; } // the process-wide flag
void AppMediaHost::SetMusicVolume(int volume) { app.SetMusicVolume(volume); }
void AppMediaHost::SetSfxVolume(int volume) { app.SetSfxVolume(volume); }
int AppMediaHost::GetMusicVolume() { return app.GetMusicVolume(); }
int AppMediaHost::GetSfxVolume() { return app.GetSfxVolume(); }
void AppMediaHost::Mute(bool automatic) { app.Mute(automatic); }
void AppMediaHost::Unmute(bool automatic) { app.Unmute(automatic); }
bool AppMediaHost::IsMuted() { return app.IsMuted(); }
void AppMediaHost::PlaySample(int id, bool loop, int minimumInterval) { app.PlaySample(id, loop, minimumInterval); }

} // namespace Vela
