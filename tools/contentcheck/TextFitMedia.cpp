#include "tools/contentcheck/TextFitMedia.h"

#include "engine/text/KText.h"
#include "engine/text/KTextCharacterSet.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/app/AppSettings.h"
#include "framework/app/AppWindow.h"

#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaPicture.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"
#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FatalAsException.h"

#include <cstdlib>
#include <set>

namespace {

// The groups whose fonts and pictures the screens' texts are drawn with.
const char* const kGroups[] = { "LOADING_SCREEN", "MAIN_MENU", "MAP_MENU",  "LEVEL_LOAD_MENU",
                                "COMICS",         "TUTORIAL",  "INGAME_INTERFACE" };

// Decoding every picture of those groups (the comics pages among them)
// would take most of the check's time: only the pictures the dialogs are
// built with, the head-up display's (inline icons, ribbon ends, bars) and
// the level-won banner are loaded. Sounds and music are never needed.
class TextFitResources : public Vela::ResourceManager {
public:
    std::set<std::wstring> dialogImages;

    bool DoLoadImage(ImageRes& res) override
    {
        const bool wanted = dialogImages.count(res.id) > 0 || res.id.find(L"_II_") != std::wstring::npos
            || res.id == L"TUT_TUTORIAL_BG";
        return wanted ? ResourceManager::DoLoadImage(res) : true;
    }
    bool DoLoadSound(SoundRes&) override { return true; }
    bool DoLoadMusic(MusicRes&) override { return true; }
    bool DoLoadMovie(MovieRes&) override { return true; }
};

std::set<std::wstring> DialogImageIds()
{
    std::set<std::wstring> ids;
    pugi::xml_document document;
    if (!Vela::LoadXmlFile(document, ContentIndex::kDialogsPath))
        return ids;
    for (const pugi::xpath_node& found : document.select_nodes("//images"))
        for (const pugi::xml_attribute& attribute : found.node().attributes())
            ids.insert(Vela::ConvertToWString(attribute.value()));
    return ids;
}

} // namespace

TextFitMedia::TextFitMedia() : resources(std::make_unique<TextFitResources>()), previous(Vela::GetMediaHost())
{
    Vela::SetMediaHost(this);
}

TextFitMedia::~TextFitMedia()
{
    resources.reset();
    Vela::SetMediaHost(previous);
    // Pictures made later fail cleanly instead of reaching a closed window.
    Vela::VelaPicture::SetFactory(nullptr);
}

// The pictures' engine side needs a renderer; nothing is shown.
bool TextFitMedia::OpenWindow(FaultList& faults)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window.reset(createRenderWindow(Vela::kRendererDirect3D9, false));
    if (window && window->openWindow(1024, 768, 32, true, "k3_contentcheck", 0))
        return true;
    faults.Add(ContentIndex::kManifestPath, "no renderer to load the pictures the texts are measured with");
    return false;
}

// The glyphs as the game makes them: printable ASCII and the letters of
// every language table, in UTF-16.
void TextFitMedia::MakeCharacterSet()
{
    setDefaultTextEncoding(2);
    std::u16string printable;
    for (char16_t code = 0x20; code < 0x7F; code++)
        printable.push_back(code);
    Vela::AppSettings settings;
    settings.LoadLanguages();
    const std::u16string letters = settings.LanguageCharacters();
    const void* sets[] = { printable.c_str(), letters.c_str() };
    setTextCharacterSet(2, sets, 2);
}

bool TextFitMedia::Load(FaultList& faults)
{
    if (!OpenWindow(faults))
        return false;
    MakeCharacterSet();
    Vela::InstallEngineMediaFactories();
    static_cast<TextFitResources&>(*resources).dialogImages = DialogImageIds();
    // An unreadable manifest was reported when the index was made.
    if (!resources->ParseResourcesFile(Vela::ConvertToWString(ContentIndex::kManifestPath)))
        return false;
    bool loaded = true;
    for (const char* group : kGroups) {
        if (resources->LoadResources(Vela::ConvertToWString(group)))
            continue;
        faults.Add(ContentIndex::kManifestPath, std::string("group '") + group + "' cannot be loaded to measure "
                   "the texts: " + Vela::ConvertToString(resources->GetErrorText()));
        loaded = false;
    }
    return loaded;
}

bool TextFitMedia::UseLanguage(const std::string& path)
{
    strings.Clear();
    Vela::VelaPropertiesParser parser(&strings);
    return parser.ParsePropertiesFile(Vela::ConvertToWString(path));
}

void TextFitMedia::ShowFatalError(const std::string& text)
{
    throw FatalAsException::ContentFatal(text);
}
