// The application object's event queue, focus, cursor, screen modes,
// messages, clipboard and volumes.
#include "framework/app/VelaAppBase.h"

#include "engine/system/KLog.h"
#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/util/StringUtils.h"

namespace Vela {

namespace {

// QueueEvent drops any type missing from this list, so an event newly handled in DispatchEvent
// needs its code added here too.
bool isQueuedCode(int32_t type)
{
    switch (type) {
    case 1: case 2: case 3: case 6: case 7: case 8: case 11: case 12: case 13: case 14: case 50:
    case 100: case 101: case 102: case 103:
        return true;
    default:
        return false;
    }
}

// Packs button and click count into one number for the widgets: button 1 gives 1 or 2, button 2
// gives -1 or -2, button 3 gives 3. DispatchEvent ignores a 0, so an unknown button or a double
// click of button 3 starts no press.
int clickCount(int button, bool doubleClick)
{
    switch (button) {
    case 1: return doubleClick ? 2 : 1;
    case 2: return doubleClick ? -2 : -1;
    case 3: return doubleClick ? 0 : 3;
    default: return 0;
    }
}

} // namespace

void VelaAppBase::QueueEvent(const EngineEvent* event)
{
    if (event && isQueuedCode(event->type))
        eventQueue.push_back(*event);
}

// Returns whether anything was dispatched. MainLoopPass repeats its event step until this gives
// false, and only then goes on to updates and drawing.
bool VelaAppBase::ProcessEvents(int)
{
    if (eventQueue.empty())
        return false;
    while (!eventQueue.empty()) {
        // The event is copied and removed before dispatch, so a handler may queue more events; the
        // loop picks those up in the same call.
        EngineEvent event = eventQueue.front();
        eventQueue.pop_front();
        DispatchEvent(event);
    }
    return true;
}

void VelaAppBase::DispatchEvent(const EngineEvent& event)
{
    AppWidgetManager* widgets = widgetManager;
    switch (event.type) {
    case kEventMouseMove:
        if (!widgets)
            break;
        widgets->lastInputStamp = widgets->updateCount;
        if (widgets->pressedButton) {
            widgets->MouseDrag(event.x, event.y);
        } else {
            widgets->mouseInside = true;
            widgets->MouseMove(event.x, event.y);
        }
        break;
    case kEventButtonUp:
    case kEventButtonDown:
    case kEventDoubleClick: {
        // Only the double-click event doubles the count: after button 1 went down with 2, its
        // release arrives as 1.
        int clicks = clickCount(event.button, event.type == kEventDoubleClick);
        if (!widgets || clicks == 0)
            break;
        if (event.type == kEventButtonUp)
            widgets->MouseUp(event.x, event.y, clicks);
        else
            widgets->MouseDown(event.x, event.y, clicks);
        break;
    }
    case kEventKeyDown: {
        if (DebugKeyDown(event.keyIndex))
            break;
        bool control = services->isKeyDown(kKeyControlLeft) || services->isKeyDown(kKeyControlRight);
        // Control+D stops here, while Control+Enter also goes on to the widgets as a normal key.
        if (control && event.keyIndex == kKeyEnter) {
            ToggleFullscreen();
        } else if (control && event.keyIndex == kKeyD) {
            debugMode = !debugMode;
            break;
        }
        if (widgets)
            widgets->KeyDown(event.keyIndex);
        break;
    }
    case kEventKeyUp:
        if (widgets)
            widgets->KeyUp(event.keyIndex);
        break;
    case kEventWheel: {
        if (!widgets)
            break;
        widgets->lastInputStamp = widgets->updateCount;
        // Integer division drops a partial notch: a delta of 240 gives 2 and -120 gives -1.
        int notches = event.wheelDelta / 120;
        // The focused widget gets the wheel even when the pointer is over another one.
        AppWidget* target = widgets->focusWidget ? widgets->focusWidget : widgets->widgetUnderMouse;
        if (target)
            target->MouseWheel(notches);
        break;
    }
    case kEventFocusGained:
        if (!windowed && widgets)
            widgets->MarkAllDirty();
        GotFocus();
        break;
    case kEventFocusLost:
        LostFocus();
        break;
    case kEventCharacter:
        if (widgets)
            widgets->KeyChar(event.character);
        break;
    default:
        break;
    }
}

void VelaAppBase::TakeFocusSound(bool focused)
{
    // Suspend or resume only on a change; the flag is shared with the
    // managers, which may load on the loading thread.
    if (focused) {
        if (audioSuspended.exchange(false))
            services->resumeAllSounds();
    } else if (!audioSuspended.exchange(true)) {
        services->suspendAllSounds();
    }
}

void VelaAppBase::GotFocus()
{
    // The exchange returns the old state, so sounds resume only if LostFocus or TakeFocusSound
    // suspended them before.
    if (audioSuspended.exchange(false))
        services->resumeAllSounds();
    SetMusicVolume(GetMusicVolume());
    logMessage("Game got focus");
}

void VelaAppBase::LostFocus()
{
    if (soundManager && !audioSuspended.exchange(true))
        services->suspendAllSounds();
    logMessage("Game lost focus");
}

bool VelaAppBase::HasFocus()
{
    // Without a window the application counts as focused, so TakeFocusSound does not silence it.
    return window ? window->hasFocus() : true;
}

void VelaAppBase::BackgroundWaitCallback()
{
    VelaAppBase* app = gVelaAppBase;
    if (!app || !app->soundManager)
        return;
    app->TakeFocusSound(app->HasFocus());
}

void VelaAppBase::SetCursor(int kind)
{
    // A kind outside 0 to 12 keeps the current one, but the cursor is still applied again below.
    // SetCustomCursor relies on that reapplying when it passes the unchanged kind.
    if (kind >= 0 && kind <= 12)
        cursorKind = kind;
    // The system cursor is hidden because DrawCustomCursor paints the image over the finished
    // frame instead.
    if (cursorImages[cursorKind] && customCursor) {
        services->hideSystemCursor();
        return;
    }
    services->showSystemCursor();
    if (cursorKind == 2 && dragCursor)
        services->showCustomCursor(dragCursor);
    else
        services->setSystemCursor(cursorKind);
}

void VelaAppBase::SetCursorImage(int kind, VelaImage* image)
{
    if (kind >= 0 && kind < static_cast<int>(cursorImages.size()))
        cursorImages[kind] = image;
}

void VelaAppBase::SetCustomCursor(bool on)
{
    customCursor = on;
    SetCursor(cursorKind);
}

void VelaAppBase::SwitchScreenMode(bool toWindowed)
{
    if (windowed == toWindowed || !window)
        return;
    // The window is told the wanted full-screen state, the opposite of windowed. The flag and the
    // counter change only when the switch succeeds.
    if (window->toggleFullScreen(!toWindowed)) {
        screenModeChanges++;
        windowed = toWindowed;
    }
}

void VelaAppBase::ToggleFullscreen()
{
    if (!window)
        return;
    if (window->toggleFullScreen(windowed)) {
        screenModeChanges++;
        windowed = !windowed;
    }
}

void VelaAppBase::SetWindowed(bool toWindowed)
{
    // Unlike SwitchScreenMode, a full-screen request goes to the window even when windowed is
    // already false.
    if ((toWindowed && windowed) || !window)
        return;
    if (window->toggleFullScreen(!toWindowed)) {
        screenModeChanges++;
        windowed = toWindowed;
    }
}

void VelaAppBase::BeginPopup()
{
    if (window)
        window->suspendFullScreen();
}

void VelaAppBase::ShowMessage(const std::wstring& caption, const std::wstring& text)
{
    if (!window)
        return;
    // Full screen is suspended before the box opens, and EndPopup has to follow once it is closed.
    BeginPopup();
    std::string narrowCaption = WStringToString(caption);
    std::string narrowText = WStringToString(text);
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    logMessage("%s", narrowCaption.c_str());
    logMessage("%s", narrowText.c_str());
    services->showWarningMessage(narrowCaption, narrowText);
    EndPopup();
}

void VelaAppBase::ShowFatalError(const std::string& text)
{
    ShowMessage(L"FATAL ERROR", ConvertToWString(text));
}

void VelaAppBase::ShowFatalErrorW(const std::wstring& text)
{
    ShowMessage(L"FATAL ERROR", text);
}

void VelaAppBase::CopyToClipboard(const std::wstring& text)
{
    // Unicode both ways: nothing is lost to a narrow code page.
    services->setClipboardText(ConvertToString(text));
}

std::wstring VelaAppBase::GetClipboardText()
{
    std::string text;
    // A failed read looks the same to the caller as an empty clipboard.
    if (!services->getClipboardText(text))
        return std::wstring();
    return ConvertToWString(text);
}

void VelaAppBase::ApplyVolumes()
{
    // Both volumes are sent together, so changing one repeats the last accepted value of the
    // other.
    services->setGlobalVolumes(appliedMusicVolume, appliedSoundVolume);
}

void VelaAppBase::SetMusicVolume(int volume)
{
    // The request is kept apart from the applied volume so that muting does not lose it: at 80,
    // Mute applies 0 and leaves 80 here, and the last Unmute applies 80 again.
    musicVolume = volume;
    if (!musicManager)
        return;
    int applied = muteCount > 0 ? 0 : volume;
    // The range matters only while unmuted, as a muted volume is applied as 0. A refused value
    // leaves the applied volume as it was.
    if (muteCount <= 0 && (volume < 0 || volume > 100)) {
        logMessage("Vela::MusicSoundBase::SetGlobalMusicVolume: WARNING : Invalid music volume.");
        return;
    }
    appliedMusicVolume = applied;
    ApplyVolumes();
}

void VelaAppBase::SetSfxVolume(int volume)
{
    sfxVolume = volume;
    if (!soundManager)
        return;
    int applied = muteCount > 0 ? 0 : volume;
    if (muteCount <= 0 && (volume < 0 || volume > 100)) {
        logMessage("Vela::MusicSoundBase::SetGlobalSoundVolume: WARNING : Invalid sound volume.");
        return;
    }
    appliedSoundVolume = applied;
    ApplyVolumes();
}

void VelaAppBase::Mute(bool automatic)
{
    // Mutes nest: after two calls, sound volume returns only with the second Unmute. autoMuteCount
    // tracks how many of them were automatic.
    muteCount++;
    if (automatic)
        autoMuteCount++;
    if (soundManager)
        soundManager->MuteLoopingSamples(true);
    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
}

void VelaAppBase::Unmute(bool automatic)
{
    // An Unmute without a matching Mute must not take the count below zero, or the next Mute would
    // not silence anything.
    if (muteCount > 0) {
        muteCount--;
        if (automatic)
            autoMuteCount--;
    }
    if (soundManager)
        soundManager->MuteLoopingSamples(false);
    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
}

void VelaAppBase::PlaySample(int id, bool loop, int minimumInterval)
{
    if (!soundManager)
        return;
    // A looping sample ignores minimumInterval.
    if (loop)
        soundManager->LoopSample(id, 0);
    else if (minimumInterval > 0)
        soundManager->PlaySample(id, minimumInterval);
    else
        soundManager->PlaySample(id);
}

} // namespace Vela
