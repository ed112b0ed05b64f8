#pragma once

#include "framework/app/AppGraphics.h"
#include "framework/app/AppServices.h"
#include "framework/app/AppSettings.h"
#include "framework/app/AppWidgetManager.h"
#include "framework/app/AppWindow.h"
#include "framework/app/CGraphics_Vela.h"
#include "framework/app/GlobalValues.h"
#include "framework/app/RateCounter.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KObjectBase;
class KSysThread;

namespace Vela {

class AppMediaHost;
class FontManager;
class ImageManager;
class MusicManager;
class ResourceManager;
class SoundManager;
class TraceFile;
class VelaImage;

// How the application object makes the things it owns. The managers are the
// media layer's own by default; an empty entry leaves the object without
// that manager, and without a window start-up fails.
struct AppFactories {
    // A window of that renderer, not opened yet, or null when the renderer
    // cannot be made: Init then tries the next renderer.
    std::function<AppWindow*(int rendererType)> createRenderWindow;
    // Called once by Init after the window and the media managers; empty by
    // default, so an application without one has no screens.
    std::function<AppWidgetManager*()> createWidgetManager;
    std::function<AppGraphics*()> createGraphics;       // the frame's drawing context
    std::function<AppGraphics*()> createDebugGraphics;  // the debug display's, with its font
    // Called once by Init, first of the managers, before the globals are read.
    std::function<ResourceManager*()> createResourceManager;
    // The media managers, each made once by Init after the window opened
    // (the media factories are installed by then).
    std::function<ImageManager*()> createImageManager;
    std::function<FontManager*()> createFontManager; // made as createImageManager
    std::function<MusicManager*()> createMusicManager; // made as createImageManager
    std::function<SoundManager*()> createSoundManager; // made as createImageManager
    // Gives images and fonts their engine pictures and faces; called on the
    // main thread once the window (and so the renderer) exists.
    std::function<void()> installMediaFactories;
    // Called at the end of Init with kParticleLibraryVersion; null is logged
    // and leaves the application without a particle library.
    std::function<ISprayParticleLibrary*(int version)> createParticleLibrary;
    // Gets the library back after its Release, to free it.
    std::function<void(ISprayParticleLibrary*)> destroyParticleLibrary;
};

// The application object: owns the game window, the managers, the settings
// and string table, the globals, the event queue and the loading thread;
// runs start-up, the fixed-step main loop and the shut-down. One per process.
class VelaAppBase : public AppSettings {
public:
    // Installs the default factories, title and version and becomes
    // gVelaAppBase; opens nothing (Init does).
    VelaAppBase();
    ~VelaAppBase() override;
    VelaAppBase(const VelaAppBase&) = delete;
    VelaAppBase& operator=(const VelaAppBase&) = delete;

    // Start-up and the loop
    // Keeps a copy of an input event of a kind the loop handles (others and
    // null are dropped) for the next ProcessEvents.
    virtual void QueueEvent(const EngineEvent* event);
    // Start-up: settings, languages, the window (the first renderer that
    // opens), the managers and the particle library, then InitHook. False
    // at once when another copy runs (its window comes to the front), and
    // false, shut down, when the profile folder name is refused or no window
    // opens.
    virtual bool Init();
    // Makes the character set every TrueType glyph cache holds (UTF-16 text):
    // printable ASCII, the letters of the language tables, and the Latin-1
    // and Cyrillic letters a player may type into a name. False when the
    // set had to drop characters to stay within the caches' limit.
    static bool SetTextCharacters(const std::u16string& languageLetters);
    // Runs the main loop until Shutdown or the window's quit request, starting
    // the loading thread first when autoStartLoading; a missing content id
    // ends it with the resource error box.
    virtual void Start();
    // Opens log.txt in the player's data folder; without that folder the log
    // stays in memory.
    virtual void OpenLog();
    // Overridden by the game: called at the end of a successful Init.
    virtual void InitHook() {}
    // Overridden by the game: called after the loop and the loading thread
    // ended, before the managers are deleted.
    virtual void ShutdownHook() {}
    // Called on the main thread at the first update after the loading ended.
    virtual void LoadingThreadCompleted() {}
    // The game's loading work, on the loading thread (or on the main thread
    // when no thread could start).
    virtual void LoadingThreadProc() {}
    // Resumes the sounds LostFocus suspended and applies the music volume again.
    virtual void GotFocus();
    // Suspends every sound until GotFocus.
    virtual void LostFocus();
    // One fixed step: finishes the loading when it ended, then updates the
    // sound, music and widgets.
    virtual void UpdateFrames();
    // The widgets' update between fixed steps; `fraction` of a step passed.
    virtual void UpdateFTimeAcc(float fraction);
    // Draws the screen through the widget manager into `context` (may be null).
    virtual void Draw(AppGraphics* context);
    // Debug mode's F-keys (overlay, profiler, rate counters...); false when not
    // in debug mode or the key is not one of them.
    virtual bool DebugKeyDown(int keyIndex);
    // True while the screen only drifts on its own (no input, nothing the
    // player waits for): frames paced by the timer then keep to kRestFrameMs.
    virtual bool IsAtRest() { return false; }
    static constexpr double kRestFrameMs = 1000.0 / 30.0;

    // Plain setters and getters: they store and do nothing else.
    // UTF-8, kept wide; the window takes it at Init.
    virtual void SetTitle(const std::string& text);
    // As SetTitle, already wide; a later call does not rename an open window.
    virtual void SetTitleW(const std::wstring& text) { title = text; }
    // UTF-8, kept wide; written at the head of the log.
    virtual void SetVersion(const std::string& text);
    // As SetVersion, already wide; the log opened by then keeps the old one.
    virtual void SetVersionW(const std::wstring& text) { version = text; }
    // Game area in game pixels that Init opens the window with (1024 x 768
    // unless set); later calls do not resize the window.
    virtual void SetSize(int newWidth, int newHeight) { width = newWidth; height = newHeight; }
    // Bits per pixel Init opens the window with (32 unless set; -1 the desktop's).
    virtual void SetColorDepth(int bits) { colourDepth = bits; }
    virtual int GetWidth() const { return width; } // as SetSize stored, in game pixels
    virtual int GetHeight() const { return height; } // as SetSize stored, in game pixels
    // Debug mode lets DebugKeyDown's keys and the overlay work; off unless set.
    virtual bool IsDebugMode() const { return debugMode; }
    virtual void SetDebugMode(bool on) { debugMode = on; } // see IsDebugMode
    // The open window (owned); null before Init and when no renderer opened one.
    virtual AppWindow* GetWindow() const { return window; }
    // The window is in front (true without a window).
    virtual bool HasFocus();
    // Init gave up because another copy of the program holds the instance
    // lock; that copy was asked to bring its window forward.
    bool FoundRunningCopy() const { return foundRunningCopy; }
    // Init gave up because the instance lock could not be taken (something
    // other than a file stands where it is kept): what the player was told;
    // empty otherwise.
    const std::string& LockRefusal() const { return lockRefusal; }
    // True once Shutdown was called (Init calls it when it gives up); any thread.
    virtual bool IsShutdown() const { return shutdown.load(std::memory_order_acquire); }
    // Asks the main loop to end after its current pass; any thread. A Start
    // called afterwards returns at once.
    virtual void Shutdown() { shutdown.store(true, std::memory_order_release); }
    // True while frames are paced by vertical sync: the setting asks for it
    // and the loop has not found presents returning too fast to trust it.
    bool IsVSyncActive() const override { return waitForVSync && !vsyncBroken; }
    // The WaitForVSync setting, used from the loop's next pass; a sync found
    // untrustworthy stays off for the run.
    virtual void SetWaitForVSync(bool on) { waitForVSync = on; }
    // Milliseconds of game time: the clock's steps, each capped, and a clock
    // that goes back counts as an average step. Main thread.
    virtual int GetAppTime();
    // The managers (owned): null before Init made them, without a factory,
    // and, except the widget manager, once the loop's shut-down deleted them.
    virtual MusicManager* GetMusicManager() const { return musicManager; }
    virtual SoundManager* GetSoundManager() const { return soundManager; } // as GetMusicManager
    virtual ImageManager* GetImageManager() const { return imageManager; } // as GetMusicManager
    virtual FontManager* GetFontManager() const { return fontManager; } // as GetMusicManager
    // Null before Init and without the factory; lives as long as this object.
    virtual AppWidgetManager* GetWidgetManager() const { return widgetManager; }
    virtual ResourceManager* GetResourceManager() const { return resourceManager; } // as GetMusicManager
    // The settings store ReadSettings made (owned); null before it and after
    // the loop's shut-down wrote it.
    virtual VelaProperties* GetSettings() const { return settings.get(); }
    // The current language's string table (owned); null before LoadLanguages
    // and after the loop's shut-down.
    virtual VelaProperties* GetStrings() const { return strings.get(); }
    // Always null: the framework has no dialog manager of its own.
    virtual void* GetIDialogManager() { return nullptr; }

    // Delete queue and loading thread
    // The object is deleted (owned from now on) at the next ProcessDeleteQueue
    // outside an update; queued twice, deleted once.
    virtual void AddToDeleteQueue(KObjectBase* object);
    // Runs LoadingThreadProc on a thread of its own, once; when no thread
    // starts the work runs here before returning.
    virtual void StartLoadingThread();
    // 0..1 from the loading's own counters; 1 once it completed. Any thread.
    virtual float GetLoadingProgress() const;
    // Deletes the queued objects, unless called from inside an update.
    virtual void ProcessDeleteQueue();
    // Blocks until the loading has ended and its thread is gone.
    virtual void WaitForLoadingThread();

    // Clipboard, screenshots
    // Sets the system clipboard's text.
    virtual void CopyToClipboard(const std::wstring& text);
    // The clipboard's text; empty when it holds none.
    virtual std::wstring GetClipboardText();
    // Saves the back buffer as the next free imageN.png in the player's
    // _screenshots folder; nothing without a data folder.
    virtual void TakeScreenshot();

    // Screen modes
    virtual bool IsWindowed() const { return windowed; }
    // Windowed or full screen; nothing when already so, without a window or
    // when the window cannot switch.
    virtual void SwitchScreenMode(bool toWindowed);
    // The other of windowed and full screen, when the window can switch.
    virtual void ToggleFullscreen();
    // SetWindowed; the sizes are not used.
    virtual void ApplyWindowed(bool toWindowed, int, int) { SetWindowed(toWindowed); }
    // Like SwitchScreenMode (also counted in screen mode changes), except
    // that asking full screen in full screen reaches the window, which
    // reports success, and counts a change.
    virtual void SetWindowed(bool toWindowed);
    // SetWindowed to the other mode.
    virtual void ToggleWindowed() { SetWindowed(!windowed); }

    // Volumes and samples
    // 0..100 (another value is stored but not applied, and logged); 0 reaches
    // the manager while muted.
    virtual void SetMusicVolume(int volume);
    // As SetMusicVolume for the sound effects.
    virtual void SetSfxVolume(int volume);
    // The volume as last set or read from the settings, even one out of
    // range, and the player's value while muted (the manager then has 0).
    virtual int GetMusicVolume() const { return musicVolume; }
    virtual int GetSfxVolume() const { return sfxVolume; } // as GetMusicVolume
    // True while any Mute, the player's or the program's, is not undone.
    virtual bool IsMuted() const { return muteCount > 0; }
    // Mutes are counted: each Mute needs its Unmute. `automatic` marks a mute
    // the program made (losing focus) rather than the player.
    virtual void Mute(bool automatic);
    // Undoes one Mute; more Unmutes than Mutes do nothing.
    virtual void Unmute(bool automatic);
    // Plays sound `id` (looped, or at most once per minimumInterval ms when
    // above 0); nothing without a sound manager.
    virtual void PlaySample(int id, bool loop, int minimumInterval);

    // Messages
    // Leaves full screen until the next frame, so that a system box shows.
    virtual void BeginPopup();
    // Does nothing: the window goes back to full screen at its next frame.
    virtual void EndPopup() {}
    // Logs the message and shows it in a system box; blocks until closed.
    // Nothing without a window.
    virtual void ShowMessage(const std::wstring& caption, const std::wstring& text);
    // ShowMessage with the caption FATAL ERROR; the caller ends the program.
    virtual void ShowFatalError(const std::string& text);
    // As ShowFatalError with wide text.
    virtual void ShowFatalErrorW(const std::wstring& text);

    // Cursor: kinds 0 to kCursorKinds - 1.
    static constexpr int kCursorKinds = 13;
    // Shows cursor `kind` (another value keeps the current kind): the custom
    // picture when set and custom cursors are on, else the system's.
    virtual void SetCursor(int kind);
    // The kind SetCursor last took, 0 to kCursorKinds - 1; 0 at start.
    virtual int GetCursor() const { return cursorKind; }
    // The picture of cursor `kind` (not owned); null for the system cursor.
    virtual void SetCursorImage(int kind, VelaImage* image);
    // Custom cursor pictures on or off, applied at once.
    virtual void SetCustomCursor(bool on);
    // The setting SetCustomCursor or the settings file gave; on by default.
    virtual bool IsCustomCursor() const { return customCursor; }
    // The player's Effects setting (weather and the like), stored for the
    // settings file; what reads it decides what to leave out.
    virtual void SetEffects(bool on) { effects = on; }
    virtual bool IsEffectsOn() const { return effects; } // see SetEffects; on by default

    // The particle device and library (start-up's step; null library when
    // it cannot be made), and their end: the library first, so effects that
    // outlive it only free their own memory.
    void StartParticleLibrary();
    // The end above; safe to call again (the destructor does).
    void ReleaseParticleLibrary();

    // Hands every queued event to the widgets; false when none was queued.
    virtual bool ProcessEvents(int ignored = 0);
    // The frame and update rates, bottom right, when switched on in debug mode.
    virtual void DrawRateCounters();
    // The debug overlay's lines when debug mode shows them.
    virtual void DrawDebugOverlay();
    // The current kind's cursor picture, centred on the pointer, while the
    // pointer is over the game and custom cursors are on.
    void DrawCustomCursor();
    // Ends and shows the frame (cursor and diagnostics on top), waiting while
    // in the background; adds the frame's time to `pending`.
    virtual void FinishFrame(int32_t& lastFrameTime, double& pending);

    // Diagnostics
    // The F2 profiler: starts timing in application time.
    void ProfilerStart();
    // Stops it: the total is the application time since ProfilerStart.
    void ProfilerStop();
    // "Total Time: <ms> ms" and a newline, of the last stop (0 before one).
    std::string ProfilerReport() const;
    // Appends a line to the trace file in the player's data folder; nothing
    // without that folder.
    void TraceLog(const std::string& text);
    // The crash callback the main loop installs.
    static void UnhandledExceptionReport(bool isAssertion, uint32_t code, const char* name, bool hasAddress,
                                         uintptr_t address, const char* file, int line, int frameCount,
                                         const uintptr_t* addresses, const char* const* moduleNames);
    // The debug overlay's lines, colour codes included.
    std::vector<std::wstring> DebugOverlayLines();
    // Counter 0 draws, 1 dirty draws, 2 updates, 3 in-between updates; the
    // index is not checked.
    RateCounter& GetRateCounter(int index) { return rateCounters[index]; }

    // The window's callbacks.
    // Queues the event for the loop; true (accepted).
    static bool EngineEventCallback(EngineEvent* event);
    // Alt+Enter and the window menu's full-screen command toggle full screen;
    // every message then goes on to the engine (true).
    static bool WindowMessageHook(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // While the window waits in the background: sound follows the focus.
    static void BackgroundWaitCallback();

    // How the object makes what it owns; set before Init. The services are
    // the system's unless replaced.
    AppFactories factories;
    std::unique_ptr<AppServices> services;
    // The folder start-up makes current (the content root); empty means the
    // executable's folder.
    std::string programFolder;

    // Fields
    AppWindow* window = nullptr;
    int32_t appTime = 0;
    uint32_t lastClock = 0;
    uint32_t averageStep = 0;
    uint32_t stepSamples = 0;
    std::vector<KObjectBase*> deleteQueue;
    int updateDepth = 0;
    bool vsyncBroken = false;
    int vsyncCheckCount = 0;
    bool debugMode = false;
    bool foundRunningCopy = false;
    std::string lockRefusal;
    bool showRateCounters = false;
    int debugOverlayMode = 0;
    int rendererType = -1;
    ResourceManager* resourceManager = nullptr;
    SoundManager* soundManager = nullptr;
    MusicManager* musicManager = nullptr;
    ImageManager* imageManager = nullptr;
    FontManager* fontManager = nullptr;
    AppWidgetManager* widgetManager = nullptr;
    KSysThread* loadingThread = nullptr;
    GlobalValues* globals = nullptr;
    std::string globalsPath = "res/xml/globals.xml";
    int screenModeChanges = 0;
    std::wstring companyName;
    std::wstring title;
    std::wstring version;
    int width = 1024;
    int height = 768;
    int colourDepth = 32;
    std::atomic<bool> shutdown { false };
    bool autoStartLoading = true;
    bool inMainLoop = false;
    bool loadingStarted = false;
    std::atomic<bool> loadingDone { false };
    std::atomic<int> loadingTotal { 0 };
    std::atomic<int> loadingCount { 0 };
    std::atomic<bool> loadingFailed { false };
    bool loadingCompleted = false;
    int cursorKind = 0;
    // The picture of each cursor kind, not owned; null shows the system's.
    std::vector<VelaImage*> cursorImages = std::vector<VelaImage*>(kCursorKinds, nullptr);
    void* dragCursor = nullptr;
    AppGraphics* graphics = nullptr;
    std::deque<EngineEvent> eventQueue;
    ISprayParticleLibrary* particleLibrary = nullptr;
    CGraphics_Vela* particleDevice = nullptr;

    static constexpr const char* kInstanceTag = "b51325e0-cfb7-11df";

protected:
    // The loading thread's function.
    static void LoadingThreadEntry(void* application, int32_t argument);

private:
    // Steps of Init: the first renderer whose window opens (false when none
    // does), the window's callbacks and cursor, the media managers.
    bool OpenRenderWindow();
    // Tells the player that the lock at the path is in the way (nothing
    // for an empty path).
    void RefuseBlockedLock(const std::string& path);
    void ConnectWindow();
    void CreateManagers();
    void DispatchEvent(const EngineEvent& event);
    void ApplyVolumes();
    void TakeFocusSound(bool focused);
    bool EnsureDebugDisplay();
    // How one pass paces its frames (see MainLoopPass).
    struct FramePace {
        bool vsync = false;
        double frameMs = 10;
        double stepsPerFrame = 1;
        // Shortest time between two presents; 0 when updates alone pace them.
        double minFrameMs = 0;
    };

    void MainLoopPass();
    FramePace CurrentFramePace();
    void DecideStep(int32_t now, const FramePace& pace);
    void CheckVSync(int32_t now);
    void DrawOrWait(double available, bool drawFirst, const FramePace& pace);
    void RestAfterFrame(const FramePace& pace);
    void CatchUpStep(const FramePace& pace);
    void ShutdownAfterLoop();

    // Main-loop state of one run of Start.
    struct LoopState {
        double pending = 0;
        double stepAccumulator = 0;
        int32_t lastTime = 0;
        int32_t lastCheckTime = 0;
        int checkFailures = 0;
        int updatesWithoutDraw = 0;
        bool updatedSinceDraw = true;
        int state = 0;
        // Application time from which the next frame may be presented, when
        // frames are held to the display's rate.
        double nextFrameTime = 0;
        // Application time at which the last frame's drawing began.
        int32_t frameStartTime = 0;
    } loop;

    int appliedMusicVolume = 47;
    int appliedSoundVolume = 95;
    AppGraphics* debugGraphics = nullptr;
    bool profilerRunning = false;
    int32_t profilerStart = 0;
    uint32_t profilerTotal = 0;
    std::unique_ptr<TraceFile> traceFile;
    // How the media layers reach this object.
    std::unique_ptr<AppMediaHost> mediaHost;
    RateCounter rateCounters[4] = { RateCounter(L"DrawFPS"), RateCounter(L"DirtyFPS"), RateCounter(L"Update  FPS"),
                                    RateCounter(L"UpdateF FPS") };
};

// The application, set by its constructor.
extern VelaAppBase* gVelaAppBase;
// The engine's sound output is suspended because the game lost the foreground.
extern std::atomic<bool> audioSuspended;

// Engine key indices the application and the widgets read.
enum : int {
    kKeyShiftLeft = 5,
    kKeyShiftRight = 6,
    kKeyEnter = 7,
    kKeyControlLeft = 8,
    kKeyControlRight = 9,
    kKeyF1 = 10,
    kKeyF2 = 11,
    kKeyF3 = 12,
    kKeyF8 = 17,
    kKeyF9 = 18,
    kKeyF11 = 20,
    kKeyTab = 23,
    kKeyD = 28,
};

} // namespace Vela
