#include "framework/app/VelaAppBase.h"

#include "engine/files/KArchivePassword.h"
#include "engine/files/KResource.h"
#include "engine/system/KCrashFilter.h"
#include "engine/text/KText.h"
#include "engine/window/KRenderFactory.h"
#include "engine/text/KTextCharacterSet.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "engine/system/KObjectBase.h"
#include "engine/system/KSysThread.h"
#include "framework/app/AppMediaHost.h"
#include "framework/app/DragCursor.h"
#include "framework/app/EngineAppWindow.h"
#include "framework/app/TraceFile.h"
#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"

#include <algorithm>
#include <clocale>
#include <filesystem>

namespace Vela {

VelaAppBase* gVelaAppBase = nullptr;
std::atomic<bool> audioSuspended { false };

namespace {
constexpr const wchar_t* kProgramTitle = L"Kelvaro 3";
constexpr const wchar_t* kProgramVersion = L"1.0";
constexpr int kProgramIcon = 160;

// The profile name from the globals file becomes a folder of the player's
// data home, so it may name one plain folder and nothing else; a name that
// would reach elsewhere is a content error that ends start-up.
bool acceptProfileName(const std::wstring& name, AppServices& services)
{
    if (name.empty() || IsPlainFolderName(name)) {
        SetProfileFolderName(name);
        return true;
    }
    const std::string text = "PROFILE_PATH_NAME \"" + ConvertToString(name) + "\" is not a plain folder name.";
    logMessage("Vela:VelaAppBase::Init :Error: %s", text.c_str());
    services.showWarningMessage("Content Error", text);
    return false;
}

// The letters of the Latin-1 and Cyrillic alphabets, and the capital of
// U+00FF that lies outside Latin-1: a player's name is typed in capitals,
// and any name in these letters must draw without a box.
std::u16string typeableLetters()
{
    std::u16string letters;
    for (char16_t code = 0xA0; code <= 0xFF; code++)
        letters.push_back(code);
    letters.push_back(0x178);
    for (char16_t code = 0x400; code <= 0x45F; code++)
        letters.push_back(code);
    return letters;
}
} // namespace

VelaAppBase::VelaAppBase()
    : services(std::make_unique<AppServices>())
    , mediaHost(std::make_unique<AppMediaHost>(*this))
{
    factories.createRenderWindow = [](int type) -> AppWindow* {
        KWindow* made = createRenderWindow(type, false);
        return made ? new EngineAppWindow(made) : nullptr;
    };
    factories.createResourceManager = [] { return new ResourceManager(); };
    factories.createImageManager = [] { return new ImageManager(); };
    factories.createFontManager = [] { return new FontManager(); };
    factories.createMusicManager = [] { return new MusicManager(); };
    factories.createSoundManager = [] { return new SoundManager(); };
    factories.installMediaFactories = InstallEngineMediaFactories;
    factories.createParticleLibrary = SprayParticles::CreateParticleLibrary;
    factories.destroyParticleLibrary = SprayParticles::DestroyParticleLibrary;
    // Only the character classes follow the user; numbers are read and
    // written the same way everywhere (our own converters), so the numeric
    // categories are left alone.
    std::setlocale(LC_CTYPE, "");
    gVelaAppBase = this;
    SetMediaHost(mediaHost.get());
    companyName = L"";
    title = kProgramTitle;
    version = kProgramVersion;
    globals = new GlobalValues();
    SetProfileFolderName(title);
}

VelaAppBase::~VelaAppBase()
{
    // Before the window: the library's textures hold engine pictures.
    ReleaseParticleLibrary();
    // The drawing contexts' batches hold the window's vertex buffers.
    delete graphics;
    graphics = nullptr;
    delete debugGraphics;
    debugGraphics = nullptr;
    delete window;
    window = nullptr;
    delete resourceManager;
    resourceManager = nullptr;
    delete fontManager;
    fontManager = nullptr;
    delete imageManager;
    imageManager = nullptr;
    delete soundManager;
    soundManager = nullptr;
    delete musicManager;
    musicManager = nullptr;
    delete widgetManager;
    widgetManager = nullptr;
    delete loadingThread; // waits for the thread's function to return
    loadingThread = nullptr;
    strings.reset();
    settings.reset();
    delete globals;
    globals = nullptr;
    if (dragCursor && services)
        services->destroyCursor(dragCursor);
    dragCursor = nullptr;
    if (GetMediaHost() == mediaHost.get())
        SetMediaHost(nullptr);
    // Nobody may reach the application through the global once it is gone.
    if (gVelaAppBase == this)
        gVelaAppBase = nullptr;
    // Objects still queued for deletion are not deleted here.
}

void VelaAppBase::SetTitle(const std::string& text)
{
    title = ConvertToWString(text);
}

void VelaAppBase::SetVersion(const std::string& text)
{
    version = ConvertToWString(text);
}

void VelaAppBase::OpenLog()
{
    std::wstring folder = GetAppDataFolder();
    // Without a per-user folder the log stays in memory: nothing is written
    // beside the program.
    if (folder.empty())
        return;
    openLogFile(ConvertToString(folder + L"log.txt").c_str(), ConvertToString(title).c_str(),
                ConvertToString(version).c_str(), false);
}

// Running without the lock, a second copy started later could not see this
// one, and both would write the same player files.
void VelaAppBase::RefuseBlockedLock(const std::string& path)
{
    if (path.empty())
        return;
    lockRefusal = ConvertToString(title) + " cannot make sure it runs only once: \"" + path
        + "\" is not a file it can lock. Remove it and start again.";
    services->showWarningMessage(ConvertToString(title), lockRefusal);
}

bool VelaAppBase::Init()
{
    std::string tag = ConvertToString(title) + "-" + kInstanceTag;
    if (findRunningInstance(tag.c_str())) {
        RefuseBlockedLock(getBlockedInstanceLock());
        foundRunningCopy = lockRefusal.empty();
        return false;
    }

    std::error_code ignored;
    std::filesystem::current_path(programFolder.empty() ? std::string(makeDataFilePath("")) : programFolder, ignored);
    mountArchive("game.rfa", 1, kArchivePassword);
    if (factories.createResourceManager)
        resourceManager = factories.createResourceManager();
    globals->Load(globalsPath);
    std::setlocale(LC_CTYPE, "");
    if (!acceptProfileName(globals->GetWString("PROFILE_PATH_NAME"), *services)) {
        Shutdown();
        return false;
    }
    OpenLog();
    ReadSettings();
    LoadLanguages();

    logMessage("Z -> Trying to create window");
    if (!window && !OpenRenderWindow()) {
        logMessage("Vela:VelaAppBase::Init :Error: Creating Render Device!");
        Shutdown();
        return false;
    }
    logMessage("GetCurrentDirectory: %s", std::filesystem::current_path(ignored).string().c_str());
    logMessage("Z -> Window was created (looks like)");
    if (factories.installMediaFactories)
        factories.installMediaFactories();
    ConnectWindow();
    CreateManagers();

    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
    if (widgetManager) {
        AppRect area { 0, 0, window->getWindowWidth(), window->getWindowHeight() };
        widgetManager->SetScreenRects(area, area);
    }

    // Every language table's letters are cached, so a language switch
    // finds its glyphs.
    setDefaultTextEncoding(2);
    if (!SetTextCharacters(LanguageCharacters()))
        logMessage("Vela::VelaAppBase::Init :Warning: the language tables hold more characters than the glyph caches.");

    StartParticleLibrary();

    InitHook();
    logMessage("Z -> App init complete");
    return true;
}

bool VelaAppBase::OpenRenderWindow()
{
    std::vector<int> renderers;
    if (!forceOpenGL) {
        renderers.push_back(kRendererDirect3D9);
        renderers.push_back(kRendererDirect3D8);
    }
    renderers.push_back(kRendererOpenGL);
    for (int type : renderers) {
        window = factories.createRenderWindow ? factories.createRenderWindow(type) : nullptr;
        rendererType = type;
        if (window) {
            window->setAspectCorrection(true);
            if (!window->openWindow(width, height, colourDepth, windowed, ConvertToString(title).c_str(), 0)) {
                delete window;
                window = nullptr;
            }
        }
        if (window)
            return true;
    }
    return false;
}

void VelaAppBase::ConnectWindow()
{
    window->useProgramIcon(kProgramIcon);
    SetCursor(0);
    dragCursor = services->createMaskedCursor(DragCursor::AndMask(), DragCursor::XorMask(), DragCursor::kSize,
                                              DragCursor::kHotX, DragCursor::kHotY);
    window->setMaxFrameRate(0);
    window->setEventCallback(EngineEventCallback);
    window->setBackgroundWaitCallback(BackgroundWaitCallback);
    window->setMessageHook(WindowMessageHook);
}

void VelaAppBase::CreateManagers()
{
    logMessage("Z -> Creating app managers");
    logMessage("Z -> new ImageManager()");
    if (factories.createImageManager)
        imageManager = factories.createImageManager();
    logMessage("Z -> new FontManager()");
    if (factories.createFontManager)
        fontManager = factories.createFontManager();
    logMessage("Z -> new MusicManager()");
    if (factories.createMusicManager)
        musicManager = factories.createMusicManager();
    logMessage("Z -> new SoundManager()");
    if (factories.createSoundManager)
        soundManager = factories.createSoundManager();
    logMessage("Z -> new Graphics()");
    if (factories.createGraphics)
        graphics = factories.createGraphics();
    logMessage("Z -> new WidgetManager()");
    if (factories.createWidgetManager)
        widgetManager = factories.createWidgetManager();
    logMessage("Z -> Complete app managers creation");
}

bool VelaAppBase::SetTextCharacters(const std::u16string& languageLetters)
{
    char16_t printable[0x7F - 0x20 + 1] = {};
    for (char16_t code = 0x20; code < 0x7F; code++)
        printable[code - 0x20] = code;
    std::u16string typeable = typeableLetters();
    const void* characterSets[] = { printable, languageLetters.c_str(), typeable.c_str() };
    return setTextCharacterSet(3, characterSets, 2);
}

void VelaAppBase::ShutdownAfterLoop()
{
    if (window && window->isQuitRequested())
        Shutdown();
    ProcessDeleteQueue();
    inMainLoop = false;
    WaitForLoadingThread();
    logMessage("Seconds       = %g", static_cast<double>(static_cast<uint32_t>(GetAppTime())) / 1000.0);

    ReleaseParticleLibrary();
    ShutdownHook();
    ProcessDeleteQueue();
    delete resourceManager;
    resourceManager = nullptr;
    if (fontManager)
        fontManager->Purge(true);
    delete fontManager;
    fontManager = nullptr;
    if (imageManager)
        imageManager->Purge(true);
    delete imageManager;
    imageManager = nullptr;
    if (soundManager)
        soundManager->ReleaseAllSamples();
    delete soundManager;
    soundManager = nullptr;
    if (musicManager)
        for (int id = 0; id < 256; id++)
            musicManager->ReleaseStream(id);
    delete musicManager;
    musicManager = nullptr;
    WriteSettings();
    strings.reset();
    settings.reset();
    if (window)
        window->terminate();
}

void VelaAppBase::StartParticleLibrary()
{
    particleDevice = new CGraphics_Vela(this);
    particleLibrary = factories.createParticleLibrary ? factories.createParticleLibrary(kParticleLibraryVersion) : nullptr;
    if (!particleLibrary)
        logMessage("Error: problem with SPRAY");
    else
        particleLibrary->SetDevice(particleDevice);
}

// The library frees what it made on the device (textures with their
// images) while the device and the window still exist; effects destroyed
// later by the game's shut-down only let go of their own memory and never
// reach the library or the device again.
void VelaAppBase::ReleaseParticleLibrary()
{
    if (particleLibrary) {
        particleLibrary->Release();
        if (factories.destroyParticleLibrary)
            factories.destroyParticleLibrary(particleLibrary);
        particleLibrary = nullptr;
    }
    delete particleDevice;
    particleDevice = nullptr;
}

bool VelaAppBase::EngineEventCallback(EngineEvent* event)
{
    if (gVelaAppBase && event && event->type != 0)
        gVelaAppBase->QueueEvent(event);
    return true;
}

bool VelaAppBase::WindowMessageHook(uint32_t message, uintptr_t wParam, intptr_t)
{
    if (!gVelaAppBase)
        return true;
    bool altEnter = message == kMessageSystemKeyDown && (wParam & 0xFFFF) == 13;
    bool command = message == kMessageCommand && ((wParam >> 16) & 0xFFFF) == 1 && (wParam & 0xFFFF) == kFullScreenCommand;
    if (altEnter || command)
        gVelaAppBase->ToggleFullscreen();
    return true;
}

} // namespace Vela
