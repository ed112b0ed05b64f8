// The logo and loading screens on the game's own pictures, drawn on the
// Direct3D 9 software device at the game's 1024 x 768 and read back.

#include "engine/image/KImage.h"
#include "engine/window/KWindow.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/media/SharedItem.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"
#include "framework/properties/VelaProperties.h"
#include "framework/resources/ResourceManager.h"
#include "game/frontend/screens/LoadingScreen.h"
#include "game/frontend/screens/LogoDlg.h"
#include "tests/support/MediaRig.h"
#include "tests/support/RenderWindow.h"
#include "tests/support/TempDir.h"
#include "framework/media/FontManager.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Content paths are relative: the file layer reads only below the current
// folder, a folder of the test holding copies of the game's files.
std::string Source(const std::string& path)
{
    return path;
}

// SetUp copies these files to the same relative paths in the test's folder and then makes that
// folder current. A picture or script that a screen reads by relative path must be listed here, or
// it is missing at run time; no_such_picture.png, which the splash tests name, is left out of the
// list for that reason.
const char* const kContent[] = { "res/animations/logo.xml",    "res/images/loading_bg.png",
                                  "res/images/loading_logo.png", "res/images/loading_bar_loading.png",
                                  "res/images/splash_mark.png",  "res/images/splash_emblem.png",
                                  "res/images/cursor.png" };

// Images and fonts by id for the screens' lookups; an unknown id raises as
// the real lookups do.
class ContentById : public Vela::ResourceManager {
public:
    // The slot stores the bare pointer. The fixture's pictures map owns the image, so an image
    // must stay there as long as a screen can look it up. Adding the same id again replaces the
    // pointer in the existing slot.
    void AddImage(const std::string& id, Vela::VelaImage* image) { Slot(images, id)->object = image; }
    void AddFont(const std::string& id, Vela::VelaFont* font) { Slot(fonts, id)->object = font; }
    Vela::SharedItemRef<Vela::VelaImage> GetImageThrow(const std::wstring& id) override { return Find(images, id); }
    Vela::SharedItemRef<Vela::VelaFont> GetFontThrow(const std::wstring& id) override { return Find(fonts, id); }

private:
    template <typename T>
    using Table = std::map<std::wstring, std::unique_ptr<Vela::SharedItem<T>>>;
    // Returns the item for an id and makes it on first use. The items sit behind unique_ptr, so
    // the address that references hold stays the same while more ids are added.
    template <typename T>
    static Vela::SharedItem<T>* Slot(Table<T>& table, const std::string& id)
    {
        // Widens the id byte by byte, which gives the right wide string for plain ASCII ids only.
        auto& slot = table[std::wstring(id.begin(), id.end())];
        if (!slot)
            slot = std::make_unique<Vela::SharedItem<T>>();
        return slot.get();
    }
    template <typename T>
    static Vela::SharedItemRef<T> Find(Table<T>& table, const std::wstring& id)
    {
        // Uses find rather than operator[], so a failed lookup leaves no empty slot behind that a
        // second lookup would take for a known id.
        auto found = table.find(id);
        if (found == table.end())
            throw Vela::ResourceManagerException(L"resource not found: " + id);
        // The use is counted here by hand, just before the item goes to Adopt; a lookup that
        // throws leaves the counts alone.
        found->second->uses++;
        return Vela::SharedItemRef<T>::Adopt(found->second.get());
    }
    Table<Vela::VelaImage> images;
    Table<Vela::VelaFont> fonts;
};

class ScreenHost : public Vela::MediaHost {
public:
    Vela::ResourceManager* GetResourceManager() override { return &content; }
    Vela::VelaProperties* GetStrings() override { return &strings; }
    ContentById content;
    Vela::VelaProperties strings;
};

// The window pointer stays null until SetUp has opened the window, so SetUp fills it in before it
// installs this host. The size is the same pair of constants the window is opened with.
class WindowHost : public Vela::GraphicsHost {
public:
    int GetWidth() override { return kWidth; }
    int GetHeight() override { return kHeight; }
    KWindow* GetEngineWindow() override { return window; }
    KWindow* window = nullptr;
};

// The content root is current (the effect scripts are read from it), the
// game window is open and the screens' resources are registered.
class StartupScreens : public ::testing::Test {
protected:
    // The order matters: files are copied before the folder changes, the window is open before the
    // graphics host points to it, and pictures load only once that host and the media factories
    // are in place. The old folder is noted before the first assertion, because gtest runs
    // TearDown even when SetUp fails.
    void SetUp() override
    {
        k3test::mainThread();
        previousFolder = std::filesystem::current_path();
        for (const char* file : kContent) {
            // copy_file makes no folders itself, so the parent path is made first; a folder that
            // exists already is no error.
            std::filesystem::create_directories(std::filesystem::path(folder.file(file)).parent_path());
            std::filesystem::copy_file(std::string(K3_SOURCE_DIR) + "/" + file, folder.file(file));
        }
        std::filesystem::current_path(folder.path());
        ASSERT_TRUE(window.open(k3test::kRendererDirect3D9, kWidth, kHeight));
        Vela::InstallEngineMediaFactories();
        graphicsHost.window = window.get();
        Vela::SetGraphicsHost(&graphicsHost);
        window->setClearColor(0, 0, 0, 1);
        window->setViewTransform(0, 0, 0, 1, true);
        Vela::Graphics::ForgetDeviceState();
        previousHost = Vela::GetMediaHost();
        Vela::SetMediaHost(&host);
        for (const char* name : { "loading_bg", "loading_logo", "loading_bar_loading" })
            pictures[name].reset(Vela::ImageManager::LoadImage(Source(std::string("res/images/") + name + ".png"),
                                                               false, false, true));
        pictures["loading_bar_loading"]->SetRows(2);
        host.content.AddImage("IMAGE_LOADING_BG", pictures["loading_bg"].get());
        host.content.AddImage("IMAGE_LOADING_LOGO", pictures["loading_logo"].get());
        host.content.AddImage("IMAGE_LOADING_BAR_LOADING", pictures["loading_bar_loading"].get());
        bool isNew = false;
        // An absolute path, so the change of the current folder above does not affect it. Without
        // this font on the machine the assertion below stops the test before its body.
        font = fonts.GetSharedFont(L"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", L"18", isNew);
        ASSERT_TRUE(font);
        host.content.AddFont("LFONT_MENU_WHITE_14", font.Get());
        host.strings.SetString(L"LOADING_PLEASE_WAIT", L"Loading, please wait...");
        manager.SetScreenRects(Vela::Rect(0, 0, kWidth, kHeight), Vela::Rect(0, 0, kWidth, kHeight));
        graphics = std::make_unique<Vela::Graphics>();
    }
    // Widgets leave the manager before they are deleted, so it never holds a pointer to a dead
    // screen. The hosts are taken out while the members they point to still exist, and the current
    // folder moves back before the folder member is destroyed.
    void TearDown() override
    {
        for (auto& screen : screens)
            manager.RemoveWidget(screen.get());
        screens.clear();
        manager.RemoveAllWidgets();
        graphics.reset();
        Vela::SetMediaHost(previousHost);
        Vela::Graphics::EndRenderTarget();
        Vela::SetGraphicsHost(nullptr);
        std::filesystem::current_path(previousFolder);
    }

    // Draws the widget tree, presents it and reads it back as 0xRRGGBB;
    // also written beside the test binary to look at.
    std::vector<uint32_t> Frame(const std::string& pictureName)
    {
        // Marks the whole tree for drawing, so the picture does not depend on which widgets
        // changed since the last frame.
        manager.MarkAllDirty();
        manager.DrawScreen(graphics.get());
        Vela::Graphics::EndRenderTarget();
        window->flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        std::vector<uint32_t> frame = window.capture();
        // The capture has red in its low byte; red and blue change places and the top byte is
        // dropped. 0xFF0000C8 becomes 0xC80000, and opaque black becomes plain 0, which the tests
        // compare with.
        for (uint32_t& word : frame)
            word = ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
        Save(frame, pictureName);
        return frame;
    }
    // Rows lie one after another, so (100, 40) is word 40 * 1024 + 100 = 41060. The checked at()
    // throws if the capture is shorter than the screen.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame.at(size_t(y) * kWidth + x); }
    static int Red(uint32_t rgb) { return int(rgb >> 16 & 0xFF); }
    static int Green(uint32_t rgb) { return int(rgb >> 8 & 0xFF); }
    static int Blue(uint32_t rgb) { return int(rgb & 0xFF); }
    // The blue limit keeps white out: 0xFFC832 (255, 200, 50) passes, while 0xFFFFFF fails on its
    // blue of 255.
    static bool IsGold(uint32_t rgb) { return Red(rgb) > 190 && Green(rgb) > 110 && Blue(rgb) < 140; }

    void Save(const std::vector<uint32_t>& rgb, const std::string& name)
    {
        KImage image;
        auto* words = new uint32_t[rgb.size()];
        // The reverse of the swap in Frame, with full alpha put in: 0xC80000 goes back to
        // 0xFF0000C8.
        for (size_t i = 0; i < rgb.size(); i++)
            words[i] = 0xFF000000u | ((rgb[i] & 0xFF) << 16) | (rgb[i] & 0xFF00) | ((rgb[i] >> 16) & 0xFF);
        image.setImage(kWidth, kHeight, true, words);
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        // A picture that cannot be encoded is passed over without failing the test, since no check
        // reads the saved file.
        if (!image.encodeImage(K_IMAGE_PNG, bytes, size, 100))
            return;
        // Written to the folder the test binary was started in, because the current folder is now
        // the test's own.
        std::ofstream((previousFolder / (name + ".png")).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes), size);
        delete[] bytes;
    }

    std::filesystem::path previousFolder;
    k3test::TempDir folder;
    // Members are destroyed in reverse order, so the pictures, the font and the graphics declared
    // below go before the window does.
    k3test::RenderWindow window;
    // Declared ahead of the font reference, so that reference is released while its manager still
    // exists.
    Vela::FontManager fonts;
    WindowHost graphicsHost;
    ScreenHost host;
    Vela::MediaHost* previousHost = nullptr;
    std::map<std::string, std::unique_ptr<Vela::VelaImage>> pictures;
    Vela::SharedItemRef<Vela::VelaFont> font;
    Vela::WidgetManager manager { nullptr };
    // The screens under test, shown in the manager until the test ends.
    template <typename Screen>
    Screen* Show(Screen* screen)
    {
        // The fixture owns the screen from here on, and the manager only shows it. The caller must
        // not delete the returned pointer, which is good until TearDown.
        screens.emplace_back(screen);
        screen->Resize(0, 0, kWidth, kHeight);
        manager.AddWidget(screen);
        return screen;
    }
    std::vector<std::unique_ptr<Vela::Widget>> screens;
    // Made once the window is the graphics host's.
    std::unique_ptr<Vela::Graphics> graphics;
};

TEST_F(StartupScreens, TheLoadingScreenFadesInShowsItsBarAndFadesOutToBlack)
{
    auto* screen = Show(new LoadingScreen(nullptr));
    float progress = 0.5f;
    // Captured by reference, so the later change of progress to 1 reaches the bar without another
    // call on the screen.
    screen->progressSource = [&progress] { return progress; };
    screen->StartFadeIn();

    // One step gives an alpha of about 255 * 10 / 250 = 10, so even a white pixel adds up to only
    // some 30 over its three channels, well below the limit of 60.
    manager.UpdateFrame(); // 10 ms of 250: nearly black
    auto frame = Frame("loading_fading_in");
    EXPECT_LT(Red(At(frame, 100, 100)) + Green(At(frame, 100, 100)) + Blue(At(frame, 100, 100)), 60);

    // With the step above this makes 260 ms, one step more than the fade lasts, so alpha must also
    // stop at 255 and not run past it.
    for (int step = 0; step < 25; step++)
        manager.UpdateFrame();
    EXPECT_EQ(screen->GetAlpha(), 255.0f);
    frame = Frame("loading_half");
    // The sky above, the emblem's gold rim at its top edge, the bar half full.
    EXPECT_GT(Blue(At(frame, 100, 40)), 90);
    EXPECT_TRUE(IsGold(At(frame, 512, 423))) << std::hex << At(frame, 512, 423);
    EXPECT_TRUE(IsGold(At(frame, 261 + 40, 725))) << std::hex << At(frame, 261 + 40, 725);
    // Offsets count from x = 261. At half progress the fill must end between 240 and 300, and at
    // full progress it must reach 480.
    EXPECT_TRUE(IsGold(At(frame, 261 + 240, 710))) << std::hex << At(frame, 261 + 240, 710);
    EXPECT_FALSE(IsGold(At(frame, 261 + 300, 710))) << std::hex << At(frame, 261 + 300, 710);
    // The caption: white pixels in the middle of the bar.
    int white = 0;
    // Each comparison adds 0 or 1. The area has 28 * 180 = 5040 pixels, of which the letters need
    // only cover more than 20; gold is not counted, as its blue is too low.
    for (int y = 712; y < 740; y++)
        for (int x = 420; x < 600; x++)
            white += Red(At(frame, x, y)) > 240 && Green(At(frame, x, y)) > 240 && Blue(At(frame, x, y)) > 240;
    EXPECT_GT(white, 20);

    progress = 1.0f;
    manager.UpdateFrame();
    frame = Frame("loading_full");
    EXPECT_TRUE(IsGold(At(frame, 261 + 480, 710))) << std::hex << At(frame, 261 + 480, 710);

    screen->StartFadeOut();
    for (int step = 0; step < 26; step++)
        manager.UpdateFrame();
    EXPECT_EQ(screen->GetAlpha(), 0.0f);
    frame = Frame("loading_faded_out");
    // These three points were bright in the half-full frame, so exact black here shows that the
    // picture, emblem and bar have all gone.
    for (auto [x, y] : { std::pair { 100, 40 }, { 512, 423 }, { 301, 725 } })
        EXPECT_EQ(At(frame, x, y), 0u) << x << "," << y;
}

// The frames of a splash file in a folder of the test: pictures by path,
// missing or too small ones among them.
class SplashFile {
public:
    // Writes into the current folder, which the fixture has already set, and replaces the file of
    // an earlier SplashFile. The stream is a temporary, so the file is closed and complete before
    // a LogoDlg reads it.
    explicit SplashFile(const std::string& frames)
    {
        std::ofstream(path()) << "<splash>" << frames << "</splash>";
    }
    std::string path() const { return "splash.xml"; }
};

// The path goes into the attribute unescaped, so it must not contain quotes or ampersands.
std::string SplashEntry(const std::string& image, int timeMs)
{
    return "<frame image_path=\"" + image + "\" time_ms=\"" + std::to_string(timeMs) + "\"/>";
}

TEST_F(StartupScreens, TheLogoShowsEveryUsableFrameInTurnThenHidesItself)
{
    SplashFile splash(SplashEntry(Source("res/images/splash_mark.png"), 300) + SplashEntry("res/images/no_such_picture.png", 300)
                      + SplashEntry(Source("res/images/cursor.png"), 300) // 48 x 48: too small
                      + SplashEntry(Source("res/images/splash_emblem.png"), 0));
    auto* logo = Show(new LogoDlg(nullptr, splash.path()));
    // All four entries are kept when the file is read, the unusable ones too; they are passed over
    // only when their turn comes, so the indices below match the order in the file.
    ASSERT_EQ(logo->GetFrames().size(), 4u);
    EXPECT_EQ(logo->GetFrames()[0].timeMs, 300);
    EXPECT_EQ(logo->GetCurrent(), -1);

    logo->NextLogo();
    ASSERT_EQ(logo->GetCurrent(), 0);
    ASSERT_NE(logo->GetImage(), nullptr);
    manager.UpdateFrame();
    auto frame = Frame("logo_start");
    EXPECT_LT(Red(At(frame, 512, 404)) + Green(At(frame, 512, 404)), 40); // the fade starts from black

    std::vector<int> shown = { 0 };
    // Starts at 10 for the update already made above. Only updates add to it, so drawing a frame
    // inside the loop costs no time.
    int elapsed = 10;
    bool sawFullPicture = false;
    // The limit of 10 seconds ends the loop if the logo never hides itself; the checks after it
    // then fail instead of the test hanging.
    while (logo->visible && elapsed < 10000) {
        manager.UpdateFrame();
        elapsed += 10;
        if (shown.back() != logo->GetCurrent())
            shown.push_back(logo->GetCurrent());
        // Taken once, at the first step with full alpha, which falls in the first picture's hold.
        if (!sawFullPicture && logo->GetEffect().params.alpha >= 255.0f) {
            frame = Frame("logo_shown");
            // The mark's gold sun in the middle of the screen, the corners black.
            EXPECT_TRUE(IsGold(At(frame, 512, 384 + 20))) << std::hex << At(frame, 512, 404);
            EXPECT_EQ(At(frame, 5, 5), 0u);
            sawFullPicture = true;
        }
    }
    EXPECT_TRUE(sawFullPicture);
    // Entries 1 and 2, the missing and the small picture, are passed within a single step and
    // never seen as current. 4 is one past the last entry and marks the end.
    EXPECT_EQ(shown, (std::vector<int> { 0, 3, 4 }));
    EXPECT_FALSE(logo->visible);
    EXPECT_EQ(logo->GetImage(), nullptr);
    // Two frames of 600 ms in, 600 ms out, and holds of 300 and 0 ms.
    EXPECT_NEAR(elapsed, 2 * 1200 + 300, 60);
}

TEST_F(StartupScreens, ASplashFileWithoutAUsablePictureEndsTheLogoAtOnce)
{
    // The first pass names a file that nothing here writes; the second reads a real file whose
    // only picture is missing.
    for (const std::string& frames : { std::string(), SplashEntry("res/images/no_such_picture.png", 100) }) {
        SplashFile splash(frames);
        LogoDlg logo(nullptr, frames.empty() ? "missing.xml" : splash.path());
        // The logo is not in the manager and gets no update, so this one call has to find that
        // there is nothing to show and hide it.
        logo.NextLogo();
        EXPECT_FALSE(logo.visible);
        EXPECT_EQ(logo.GetImage(), nullptr);
    }
}

} // namespace
