/*
 * Builds a scratch content root for the process out of real folders and symlinks, moves the
 * process into it and starts the managers and the render window there. StartContentRoot comes
 * first, because it creates the media host that StartRendering and LoadGroup dereference;
 * StartRendering then parses the manifest that names the groups. After that, inputs go through
 * SplitInput and PutFile, while the host, the window and the record of loaded groups stay in
 * globals from one input to the next.
 */
#include "FuzzContent.h"

#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/app/AppWindow.h"
#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/properties/VelaProperties.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <system_error>

#include <unistd.h>

namespace k3fuzz {
namespace {

namespace fs = std::filesystem;

// The real managers, and the fatal-error box turned into an exception.
class FuzzMediaHost : public Vela::MediaHost {
public:
    Vela::ResourceManager* GetResourceManager() override { return &resources; }
    Vela::ImageManager* GetImageManager() override { return &images; }
    Vela::FontManager* GetFontManager() override { return &fonts; }
    Vela::SoundManager* GetSoundManager() override { return &sounds; }
    Vela::MusicManager* GetMusicManager() override { return &music; }
    Vela::VelaProperties* GetStrings() override { return &strings; }
    void ShowFatalError(const std::string& text) override { throw ContentRefused { text }; }

    Vela::MusicManager music;
    Vela::SoundManager sounds;
    Vela::ImageManager images;
    Vela::FontManager fonts;
    Vela::ResourceManager resources;
    Vela::VelaProperties strings;
};

class FuzzGraphicsHost : public Vela::GraphicsHost {
public:
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    KWindow* GetEngineWindow() override { return window.get(); }

    int width = 0;
    int height = 0;
    std::unique_ptr<KWindow> window;
};

// Both hosts are created once and not deleted here, so the pointers handed out stay valid between
// inputs.
FuzzMediaHost* gHost = nullptr;
FuzzGraphicsHost* gGraphics = nullptr;
std::set<std::string> gLoadedGroups;

// Needs an absolute K3_SOURCE_ROOT: links store paths built from it, and ShippedFile still uses it
// after the current folder has changed.
fs::path SourceRoot()
{
    return fs::path(K3_SOURCE_ROOT);
}

// Links every entry of `from` into `to`, except the paths the target owns
// and the folders on the way to them, which are made real and filled the
// same way.
void LinkTree(const fs::path& from, const fs::path& to, const std::string& below,
              const std::vector<std::string>& ownFiles)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const std::string name = below + entry.path().filename().string();
        const bool owned = std::find(ownFiles.begin(), ownFiles.end(), name) != ownFiles.end();
        // With "res/xml/dialogs.xml" owned, "res/xml" becomes a real folder and "res/images" one
        // link. The added slash stops a name that is merely a prefix, such as "res/xm", from
        // matching.
        const bool onTheWay = std::any_of(ownFiles.begin(), ownFiles.end(), [&](const std::string& own) {
            return own.rfind(name + "/", 0) == 0;
        });
        if (owned)
            continue;
        if (onTheWay)
            LinkTree(entry.path(), to / entry.path().filename(), name + "/", ownFiles);
        else
            fs::create_symlink(entry.path(), to / entry.path().filename());
    }
}

} // namespace

// Later calls return at once and ignore their list, so the first must name every shipped file that
// will be replaced.
void StartContentRoot(const std::vector<std::string>& ownFiles)
{
    if (gHost)
        return;
    // SDL renders off screen and plays into nothing, as in the tests.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::error_code error;
    fs::path scratch = fs::temp_directory_path(error);
    if (error)
        scratch = "/tmp";
    // The process id gives parallel runs separate roots.
    const fs::path root = scratch / ("k3-fuzz-content-" + std::to_string(getpid()));
    // Leftovers under a reused process id would make create_symlink throw. Removal deletes the
    // links themselves, not what they point to.
    fs::remove_all(root, error);
    LinkTree(SourceRoot() / "res", root / "res", "res/", ownFiles);
    // Covers owned files whose folder the shipped tree lacks, since ofstream creates no folders.
    for (const std::string& own : ownFiles)
        fs::create_directories((root / own).parent_path());
    fs::current_path(root);
    gHost = new FuzzMediaHost();
    Vela::SetMediaHost(gHost);
}

std::string ShippedFile(const std::string& path)
{
    std::ifstream in(SourceRoot() / path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFile(const std::string& path, const uint8_t* data, size_t size)
{
    // Written through a link, the input would land in the source tree.
    std::error_code error;
    // A new name in a real folder passes; a shipped file left out of ownFiles is still a link and
    // stops the run.
    if (fs::is_symlink(fs::path(path).parent_path(), error) || fs::is_symlink(path, error))
        std::abort();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void PutFile(const std::string& path, const std::string& text)
{
    PutFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The first call's size stands for the whole process.
void StartRendering(int width, int height)
{
    if (gGraphics)
        return;
    gGraphics = new FuzzGraphicsHost();
    gGraphics->width = width;
    gGraphics->height = height;
    gGraphics->window.reset(createRenderWindow(Vela::kRendererDirect3D9, false));
    if (!gGraphics->window || !gGraphics->window->openWindow(width, height, 32, true, "fuzz", 0))
        std::abort();
    gGraphics->window->setMaxFrameRate(-1);
    Vela::InstallEngineMediaFactories();
    Vela::SetGraphicsHost(gGraphics);
    Vela::Graphics::ForgetDeviceState();
    if (!gHost->resources.ParseResourcesFile(L"res/xml/resources.xml"))
        std::abort();
}

bool LoadGroup(const std::string& group)
{
    if (gLoadedGroups.count(group))
        return true;
    if (!gHost->resources.LoadResources(Vela::ConvertToWString(group)))
        return false;
    // Only successes are recorded, so a group that failed is tried again on the next call.
    gLoadedGroups.insert(group);
    return true;
}

std::string SplitInput(const uint8_t* data, size_t size, std::string* second)
{
    const uint8_t* end = data + size;
    const uint8_t* cut = std::find(data, end, uint8_t(0));
    // "ab", NUL, "cd" gives "ab" and "cd". Without a NUL, or with one at the very end, `second`
    // becomes empty; further NULs stay inside it.
    if (second)
        second->assign(cut == end ? end : cut + 1, end);
    return std::string(data, cut);
}

} // namespace k3fuzz
