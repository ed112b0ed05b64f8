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
    std::function<AppWindow*(int rendererType)> createRenderWindow;
    std::function<AppWidgetManager*()> createWidgetManager;
    std::function<AppGraphics*()> createGraphics;       // the frame's drawing context
    std::function<AppGraphics*()> createDebugGraphics;  // the debug display's, with its font
    std::function<ResourceManager*()> createResourceManager;
    std::function<ImageManager*()> createImageManager;
    std::function<FontManager*()> createFontManager;
    std::function<MusicManager*()> createMusicManager;
    std::function<SoundManager*()> createSoundManager;
    // Gives images and fonts their engine pictures and faces; called on the
    // main thread once the window (and so the renderer) exists.
    std::function<void()> installMediaFactories;
    std::function<ISprayParticleLibrary*(int version)> createParticleLibrary;
    std::function<void(ISprayParticleLibrary*)> destroyParticleLibrary;
};

// The application object: owns the game window, the managers, the settings
// and string table, the globals, the event queue and the loading thread;
// runs start-up, the fixed-step main loop and the shut-down. One per process.
class VelaAppBase : public AppSettings {
public:
    VelaAppBase();
    ~VelaAppBase() override;
    VelaAppBase(const VelaAppBase&) = delete;
    VelaAppBase& operator=(const VelaAppBase&) = delete;

    // Start-up and the loop
    virtual void QueueEvent(const EngineEvent* event);
    virtual bool Init();
    // Makes the character set every TrueType glyph cache holds (UTF-16 text):
    // printable ASCII, the letters of the language tables, and the Latin-1
    // and Cyrillic letters a player may type into a name. False when the
    // set had to drop characters to stay within the caches' limit.
    static bool SetTextCharacters(const std::u16string& languageLetters);
    virtual void Start();
    virtual void OpenLog();
    virtual void InitHook() {}
    virtual void ShutdownHook() {}
    virtual void LoadingThreadCompleted() {}
    virtual void LoadingThreadProc() {}
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void UpdateFrames();
    virtual void UpdateFTimeAcc(float fraction);
    virtual void Draw(AppGraphics* context);
    virtual bool DebugKeyDown(int keyIndex);
    // True while the screen only drifts on its own (no input, nothing the
    // player waits for): frames paced by the timer then keep to kRestFrameMs.
    virtual bool IsAtRest() { return false; }
    static constexpr double kRestFrameMs = 1000.0 / 30.0;

    // Plain setters and getters: they store and do nothing else.
    virtual void SetTitle(const std::string& text);
    virtual void SetTitleW(const std::wstring& text) { title = text; }
    virtual void SetVersion(const std::string& text);
    virtual void SetVersionW(const std::wstring& text) { version = text; }
    virtual void SetSize(int newWidth, int newHeight) { width = newWidth; height = newHeight; }
    virtual void SetColorDepth(int bits) { colourDepth = bits; }
    virtual int GetWidth() const { return width; }
    virtual int GetHeight() const { return height; }
    virtual bool IsDebugMode() const { return debugMode; }
    virtual void SetDebugMode(bool on) { debugMode = on; }
    virtual AppWindow* GetWindow() const { return window; }
    virtual bool HasFocus();
    virtual bool IsShutdown() const { return shutdown.load(std::memory_order_acquire); }
    virtual void Shutdown() { shutdown.store(true, std::memory_order_release); }
    bool IsVSyncActive() const override { return waitForVSync && !vsyncBroken; }
    virtual void SetWaitForVSync(bool on) { waitForVSync = on; }
    virtual int GetAppTime();
    virtual MusicManager* GetMusicManager() const { return musicManager; }
    virtual SoundManager* GetSoundManager() const { return soundManager; }
    virtual ImageManager* GetImageManager() const { return imageManager; }
    virtual FontManager* GetFontManager() const { return fontManager; }
    virtual AppWidgetManager* GetWidgetManager() const { return widgetManager; }
    virtual ResourceManager* GetResourceManager() const { return resourceManager; }
    virtual VelaProperties* GetSettings() const { return settings.get(); }
    virtual VelaProperties* GetStrings() const { return strings.get(); }
    virtual void* GetIDialogManager() { return nullptr; }

    // Delete queue and loading thread
    virtual void AddToDeleteQueue(KObjectBase* object);
    virtual void StartLoadingThread();
    virtual float GetLoadingProgress() const;
    virtual void ProcessDeleteQueue();
    virtual void WaitForLoadingThread();

    // Clipboard, screenshots
    virtual void CopyToClipboard(const std::wstring& text);
    virtual std::wstring GetClipboardText();
    virtual void TakeScreenshot();

    // Screen modes
    virtual bool IsWindowed() const { return windowed; }
    virtual void SwitchScreenMode(bool toWindowed);
    virtual void ToggleFullscreen();
    virtual void ApplyWindowed(bool toWindowed, int, int) { SetWindowed(toWindowed); }
    virtual void SetWindowed(bool toWindowed);
    virtual void ToggleWindowed() { SetWindowed(!windowed); }

    // Volumes and samples
    virtual void SetMusicVolume(int volume);
    virtual void SetSfxVolume(int volume);
    virtual int GetMusicVolume() const { return musicVolume; }
    virtual int GetSfxVolume() const { return sfxVolume; }
    virtual bool IsMuted() const { return muteCount > 0; }
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual void PlaySample(int id, bool loop, int minimumInterval);

    // Messages
    virtual void BeginPopup();
    virtual void EndPopup() {}
    virtual void ShowMessage(const std::wstring& caption, const std::wstring& text);
    virtual void ShowFatalError(const std::string& text);
    virtual void ShowFatalErrorW(const std::wstring& text);

    // Cursor: kinds 0 to kCursorKinds - 1.
    static constexpr int kCursorKinds = 13;
    virtual void SetCursor(int kind);
    virtual int GetCursor() const { return cursorKind; }
    virtual void SetCursorImage(int kind, VelaImage* image);
    virtual void SetCustomCursor(bool on);
    virtual bool IsCustomCursor() const { return customCursor; }
    virtual void SetEffects(bool on) { effects = on; }
    virtual bool IsEffectsOn() const { return effects; }

    // The particle device and library (start-up's step; null library when
    // it cannot be made), and their end: the library first, so effects that
    // outlive it only free their own memory.
    void StartParticleLibrary();
    void ReleaseParticleLibrary();

    virtual bool ProcessEvents(int ignored = 0);
    virtual void DrawRateCounters();
    virtual void DrawDebugOverlay();
    // The current kind's cursor picture, centred on the pointer, while the
    // pointer is over the game and custom cursors are on.
    void DrawCustomCursor();
    virtual void FinishFrame(int32_t& lastFrameTime, double& pending);

    // Diagnostics
    void ProfilerStart();
    void ProfilerStop();
    std::string ProfilerReport() const;
    void TraceLog(const std::string& text);
    // The crash callback the main loop installs.
    static void UnhandledExceptionReport(bool isAssertion, uint32_t code, const char* name, bool hasAddress,
                                         uintptr_t address, const char* file, int line, int frameCount,
                                         const uintptr_t* addresses, const char* const* moduleNames);
    // The debug overlay's lines, colour codes included.
    std::vector<std::wstring> DebugOverlayLines();
    RateCounter& GetRateCounter(int index) { return rateCounters[index]; }

    // The window's callbacks.
    static bool EngineEventCallback(EngineEvent* event);
    static bool WindowMessageHook(uint32_t message, uintptr_t wParam, intptr_t lParam);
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
