/*
 * Follows input from the window's callback through the application's event queue to the widgets,
 * and checks the state changes that input, window messages and direct calls cause. Events are only
 * queued when they arrive; ProcessEvents later hands them out in order, whereas the window message
 * hook acts at once. Recording doubles note each call as a short string, so most tests compare
 * whole call lists, order and repeats included. The last test reaches the same application through
 * the media layers' host interface.
 */
#include "framework/media/MediaHost.h"
#include "tests/support/AppTestDoubles.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// An application wired to recording doubles without Init. A test may change the doubles' public
// fields between calls to play the part of the system.
struct InputRig {
    Vela::VelaAppBase app;
    k3test::FakeWindow* window = new k3test::FakeWindow();
    k3test::RecordingWidgetManager* widgets = new k3test::RecordingWidgetManager();
    k3test::RecordingServices* services = new k3test::RecordingServices();

    InputRig()
    {
        app.window = window;
        app.widgetManager = widgets;
        app.services.reset(services);
    }

    // Through the window's callback, as the window delivers them.
    void send(int type, int x = 0, int y = 0, int button = 0, int wheel = 0, int key = 100, int character = 0)
    {
        // The callback is static and takes no application, so it has to find the living one
        // itself; a rig must exist before anything is sent.
        EngineEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.button = button;
        // The delta is a signed 16-bit value, so turning the wheel back arrives as a negative
        // number such as -240.
        event.wheelDelta = static_cast<int16_t>(wheel);
        event.keyIndex = key;
        event.character = character;
        Vela::VelaAppBase::EngineEventCallback(&event);
    }
};

// Type 3 is a press, 2 a release and 8 a double click. The click count carries the button as well:
// 1 for left, -1 for right, 3 for middle, and 2 or -2 for a left or right double click.
TEST(EventDispatch, MouseButtonsBecomeClickCounts)
{
    InputRig rig;
    rig.send(3, 10, 20, 1);
    rig.send(2, 10, 20, 1);
    rig.send(3, 11, 21, 2);
    rig.send(2, 11, 21, 2);
    rig.send(3, 12, 22, 3);
    rig.send(2, 12, 22, 3);
    rig.send(8, 13, 23, 1);
    rig.send(8, 14, 24, 2);
    rig.send(8, 15, 25, 3); // a middle double click is dropped
    rig.send(3, 16, 26, 4); // so is a fourth button
    // One call empties the queue, so the recorded order is the order of sending.
    EXPECT_TRUE(rig.app.ProcessEvents(0));
    EXPECT_EQ(rig.widgets->input(), (Strings { "down 10,20 1", "up 10,20 1", "down 11,21 -1", "up 11,21 -1", "down 12,22 3",
                                               "up 12,22 3", "down 13,23 2", "down 14,24 -2" }));
}

TEST(EventDispatch, MovesAreDragsWhileAButtonIsHeldAndStampTheLastInput)
{
    InputRig rig;
    // An arbitrary count, there to be recognised when the move copies it into lastInputStamp.
    rig.widgets->updateCount = 42;
    rig.send(1, 5, 6);
    rig.app.ProcessEvents(0);
    EXPECT_TRUE(rig.widgets->mouseInside);
    EXPECT_EQ(rig.widgets->lastInputStamp, 42);
    // The widget manager's pressed button decides between move and drag; the event itself is of
    // the same type both times.
    rig.widgets->pressedButton = 1;
    rig.send(1, 7, 8);
    rig.app.ProcessEvents(0);
    EXPECT_EQ(rig.widgets->input(), (Strings { "move 5,6", "drag 7,8" }));
}

TEST(EventDispatch, WheelGoesToTheFocusElseTheWidgetUnderTheMouse)
{
    InputRig rig;
    k3test::RecordingWidget focus, hover;
    // With neither focus nor hover widget the event is dropped, not kept for a later receiver.
    rig.send(11, 0, 0, 0, 119); // nobody to receive it
    rig.app.ProcessEvents(0);
    rig.widgets->widgetUnderMouse = &hover;
    rig.send(11, 0, 0, 0, 119);
    rig.send(11, 0, 0, 0, -240);
    rig.app.ProcessEvents(0);
    rig.widgets->focusWidget = &focus;
    rig.send(11, 0, 0, 0, 360);
    rig.app.ProcessEvents(0);
    // A notch is 120 units and the division cuts towards zero: 119 gives 0, -240 gives -2 and 360
    // gives 3. The last went to the focus although the hover widget was still set.
    EXPECT_EQ(hover.wheels, (std::vector<int> { 0, -2 })); // a zero notch is still sent
    EXPECT_EQ(focus.wheels, (std::vector<int> { 3 }));
}

TEST(EventDispatch, ControlKeysToggleFullScreenAndDebugMode)
{
    InputRig rig;
    rig.app.windowed = true;
    rig.services->controlDown = true;
    rig.send(6, 0, 0, 0, 0, Vela::kKeyEnter);
    rig.send(6, 0, 0, 0, 0, Vela::kKeyD);
    rig.app.ProcessEvents(0);
    // The window's argument means full screen, the reverse of the application's windowed flag.
    EXPECT_EQ(rig.window->toggles, (std::vector<bool> { true })); // to full screen
    EXPECT_FALSE(rig.app.IsWindowed());
    EXPECT_TRUE(rig.app.IsDebugMode());
    rig.services->controlDown = false;
    rig.send(6, 0, 0, 0, 0, Vela::kKeyD);
    // Type 7 is a key release and type 50 a typed character, which arrives as its code: 0x416 is
    // 1046.
    rig.send(7, 0, 0, 0, 0, Vela::kKeyD);
    rig.send(50, 0, 0, 0, 0, 100, 0x416); // Cyrillic capital zhe
    rig.app.ProcessEvents(0);
    // Enter still reaches the widgets; Ctrl+D does not; a plain D does.
    EXPECT_EQ(rig.widgets->input(), (Strings { "key 7", "key 28", "keyup 28", "char 1046" }));
}

TEST(EventDispatch, OnlyKnownCodesAreQueuedAndAnEmptyQueueSaysSo)
{
    InputRig rig;
    EXPECT_FALSE(rig.app.ProcessEvents(0));
    for (int type : { 0, 5, 106, 4, 200 })
        rig.send(type, 1, 1, 1);
    EXPECT_TRUE(rig.app.eventQueue.empty());
    for (int type : { 12, 100, 103 })
        rig.send(type, 1, 1, 1);
    EXPECT_EQ(rig.app.eventQueue.size(), 3u);
    // The result tells whether anything was queued, not whether anything was done with it.
    EXPECT_TRUE(rig.app.ProcessEvents(0)); // queued, then nothing is done with them
    EXPECT_TRUE(rig.widgets->input().empty());
    EXPECT_FALSE(rig.app.ProcessEvents(0));
}

TEST(EventDispatch, FocusChangesSuspendAndResumeTheSoundOnce)
{
    std::vector<std::string> soundCalls; // outlives the manager that records into it
    InputRig rig;
    rig.app.soundManager = new k3test::RecordingSoundManager(soundCalls);
    rig.app.musicManager = new Vela::MusicManager();
    rig.app.windowed = false;
    // Type 14 is the loss of focus and 13 its return. The second loss finds the sound already
    // suspended and adds no call.
    rig.send(14);
    rig.send(14);
    rig.send(13);
    rig.app.ProcessEvents(0);
    // The volumes are applied again after resuming; 47 and 95 are the values the application had
    // without any being set here.
    EXPECT_EQ(rig.services->calls, (Strings { "suspend", "resume", "volumes 47 95" }));
    EXPECT_EQ(rig.widgets->input(), (Strings { "dirty" })); // in full screen all is drawn again
    EXPECT_FALSE(Vela::audioSuspended);

    // The update step makes the same check.
    rig.services->calls.clear();
    // Here no event is sent: UpdateFrames asks the window for its focus, and two steps without it
    // still suspend only once.
    rig.window->focus = false;
    rig.app.UpdateFrames();
    rig.app.UpdateFrames();
    rig.window->focus = true;
    rig.app.UpdateFrames();
    EXPECT_EQ(rig.services->calls, (Strings { "suspend", "resume", "volumes 47 95" }));
}

TEST(WindowHook, AltEnterAndTheAcceleratorCommandToggleFullScreen)
{
    InputRig rig;
    rig.app.windowed = true;
    // 13 is the Enter key. A system key-down means that Alt is held, so no modifier has to be
    // checked separately.
    Vela::VelaAppBase::WindowMessageHook(Vela::kMessageSystemKeyDown, 13, 0);
    EXPECT_FALSE(rig.app.IsWindowed());
    // The high word 1 marks an accelerator and the low word 1024 is the command's number. The same
    // number with a high word of 0 is ignored below.
    Vela::VelaAppBase::WindowMessageHook(Vela::kMessageCommand, (1u << 16) | 1024u, 0);
    EXPECT_TRUE(rig.app.IsWindowed());
    Vela::VelaAppBase::WindowMessageHook(Vela::kMessageCommand, 1024u, 0); // from a menu, not the accelerator
    Vela::VelaAppBase::WindowMessageHook(Vela::kMessageSystemKeyDown, 'A', 0);
    EXPECT_EQ(rig.window->toggles, (std::vector<bool> { true, false }));
    EXPECT_EQ(rig.app.screenModeChanges, 2);
}

TEST(ScreenModes, OnlyAnAcceptedSwitchChangesTheMode)
{
    InputRig rig;
    rig.app.windowed = false;
    rig.app.SetWindowed(false); // full screen again reaches the window and counts
    EXPECT_EQ(rig.app.screenModeChanges, 1);
    rig.app.SwitchScreenMode(false); // already so: nothing
    EXPECT_EQ(rig.window->toggles.size(), 1u);
    // The window now refuses: the request is recorded, but neither the mode nor the change counter
    // may move.
    rig.window->toggleResult = false;
    rig.app.ToggleWindowed();
    EXPECT_FALSE(rig.app.IsWindowed());
    EXPECT_EQ(rig.app.screenModeChanges, 1);
    rig.window->toggleResult = true;
    rig.app.SwitchScreenMode(true);
    EXPECT_TRUE(rig.app.IsWindowed());
    rig.app.SetWindowed(true);
    // The entries are the first SetWindowed, the refused toggle and the accepted switch. The
    // closing SetWindowed(true) adds none, as the application is windowed already.
    EXPECT_EQ(rig.window->toggles, (std::vector<bool> { true, false, false }));
}

TEST(Cursor, KindsImagesAndTheDragCursor)
{
    InputRig rig;
    rig.app.dragCursor = &rig.services->dragCursorToken;
    rig.app.SetCursor(3);
    rig.app.SetCursor(13); // out of range: the current kind again
    rig.app.SetCursor(2);
    rig.app.SetCursor(11);
    // Only the pointer's being non-null matters, so any address serves.
    auto* image = reinterpret_cast<Vela::VelaImage*>(&rig); // never dereferenced
    rig.app.SetCursorImage(1, image);
    rig.app.customCursor = false;
    rig.app.SetCursor(1); // an image, but custom cursors are off
    rig.app.SetCustomCursor(true);
    // Each SetCursor shows the system cursor before choosing its kind. Kind 2 takes the drag
    // cursor, and setting an image for kind 1 does nothing while 11 is current. Turning custom
    // cursors on hides the system cursor, because kind 1 has an image.
    EXPECT_EQ(rig.services->calls, (Strings { "show", "cursor 3", "show", "cursor 3", "show", "drag cursor", "show",
                                              "cursor 11", "show", "cursor 1", "hide" }));
    EXPECT_EQ(rig.app.GetCursor(), 1);
    // The token is a field of the services double, so the application must not keep it as a cursor
    // of its own.
    rig.app.dragCursor = nullptr;
}

TEST(Volumes, MutesAreCountedAndOutOfRangeVolumesAreNotApplied)
{
    std::vector<std::string> soundCalls; // outlives the manager that records into it
    InputRig rig;
    rig.app.soundManager = new k3test::RecordingSoundManager(soundCalls);
    rig.app.musicManager = new Vela::MusicManager();

    // An out-of-range volume is stored and can be read back, but is not passed on to the services.
    rig.app.SetMusicVolume(150);
    EXPECT_EQ(rig.app.GetMusicVolume(), 150);
    EXPECT_TRUE(rig.services->calls.empty());
    rig.app.SetMusicVolume(30);
    rig.app.Mute(false);
    rig.app.Mute(true);
    rig.app.Unmute(false);
    // Two mutes and one unmute leave the count at 1, so the sound stays off.
    EXPECT_TRUE(rig.app.IsMuted());
    rig.app.Unmute(true);
    rig.app.Unmute(false); // at count 0: no count changes, loops and volumes again
    EXPECT_EQ(rig.app.muteCount, 0);
    EXPECT_EQ(rig.app.autoMuteCount, 0);
    // SetMusicVolume applies the pair once; each of the five mute calls applies it twice, music
    // first and then sound. Muting therefore passes through "0 95", and the final unmute through
    // "30 0".
    EXPECT_EQ(rig.services->calls, (Strings { "volumes 30 95", "volumes 0 95", "volumes 0 0", "volumes 0 0", "volumes 0 0",
                                              "volumes 0 0", "volumes 0 0", "volumes 30 0", "volumes 30 95", "volumes 30 95",
                                              "volumes 30 95" }));
    EXPECT_EQ(soundCalls, (Strings { "mute loops", "mute loops", "unmute loops", "unmute loops", "unmute loops" }));

    soundCalls.clear();
    rig.app.PlaySample(4, true, 0);
    rig.app.PlaySample(5, false, 300);
    rig.app.PlaySample(6, false, 0);
    // The loop flag decides first; without it, an interval above zero repeats the sample and zero
    // plays it once.
    EXPECT_EQ(soundCalls, (Strings { "loop 4", "play 5 every 300", "play 6" }));
}

TEST(Messages, ABoxIsLoggedAndShownOnlyWithAWindow)
{
    InputRig rig;
    rig.app.ShowFatalError("loading failed");
    EXPECT_EQ(rig.window->suspended, 1);
    // Without a window no box may reach the services. The pointer is put back afterwards so that
    // the rig ends as it began.
    rig.app.window = nullptr;
    rig.app.ShowFatalErrorW(L"not shown");
    rig.app.window = rig.window;
    EXPECT_EQ(rig.services->calls, (Strings { "box FATAL ERROR: loading failed" }));
}

TEST(Clipboard, TextGoesThroughAsUnicode)
{
    InputRig rig;
    rig.app.CopyToClipboard(L"Кельваро € 3");
    // The services hold narrow text and the application wide text, so letters outside ASCII prove
    // the conversion in both directions.
    EXPECT_EQ(rig.services->clipboard, "Кельваро € 3");
    EXPECT_EQ(rig.app.GetClipboardText(), L"Кельваро € 3");
}

} // namespace

namespace {

TEST(MediaHost, TheMediaLayersReachTheApplicationWhileItLives)
{
    {
        std::vector<std::string> soundCalls;
        InputRig rig;
        rig.app.soundManager = new k3test::RecordingSoundManager(soundCalls);
        rig.app.musicManager = new Vela::MusicManager();
        // The host is looked up while the application lives. The inner block destroys that
        // application, so the pointer must not be used after it.
        Vela::MediaHost* host = Vela::GetMediaHost();
        EXPECT_EQ(host->GetSoundManager(), rig.app.soundManager);
        EXPECT_EQ(host->GetMusicManager(), rig.app.musicManager);
        host->SetMusicVolume(20);
        host->Mute(true);
        EXPECT_TRUE(rig.app.IsMuted());
        EXPECT_EQ(rig.app.autoMuteCount, 1);
        EXPECT_EQ(rig.app.GetMusicVolume(), 20);
        host->PlaySample(3, false, 0);
        EXPECT_EQ(soundCalls.back(), "play 3");
        rig.app.ToggleFullscreen();
        EXPECT_EQ(host->GetScreenModeChanges(), 1);
        // Addresses are compared: the host must hand out the shared flag itself, not a copy.
        EXPECT_EQ(&host->AudioSuspended(), &Vela::audioSuspended);
        host->Shutdown();
        EXPECT_TRUE(rig.app.IsShutdown());
    }
    EXPECT_EQ(Vela::GetMediaHost()->GetSoundManager(), nullptr); // the plain host again
}

} // namespace
