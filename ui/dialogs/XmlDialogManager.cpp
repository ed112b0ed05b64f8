/*
 * Parses the dialog file in the constructor and indexes it into two maps, which later lookups only
 * read. Styles are read before dialogs because loading a control resolves its named style through
 * GetStyle on this same object, and a style not yet there ends the process.
 */
#include "ui/dialogs/XmlDialogManager.h"

#include "framework/app/FatalError.h"
#include "framework/app/VelaAppBase.h"
#include "framework/util/XmlFile.h"

namespace Vela {

namespace {
constexpr int kNominalWidth = 1024;
constexpr int kNominalHeight = 768;
} // namespace

std::atomic<XmlDialogManager*> XmlDialogManager::instance { nullptr };

XmlDialogManager::XmlDialogManager(VelaAppBase* application, const std::string& path) : application(application)
{
    // Published before the file is read, so a non-null Instance does not by itself mean that
    // loading has finished. The release store pairs with the acquire load in Instance.
    instance.store(this, std::memory_order_release);
    const pugi::xml_parse_result result = LoadXmlFile(document, path.c_str());
    if (!result)
        FatalError(std::string("dialogs.xml parse error: '") + result.description() + "'");
    ReadStyles();
    ReadDialogs();
}

XmlDialogManager::~XmlDialogManager()
{
    XmlDialogManager* self = this;
    // Clears the instance only if it is still this object, so a manager made later stays in place.
    // The exchange writes to its first argument on failure, hence the local copy.
    instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    // The entries refer into the document, which is declared last and so would be destroyed before
    // the maps; emptying them here lets the entries go first.
    dialogs.clear();
    styles.clear();
}

int XmlDialogManager::ScreenWidth(const XmlDialogManager* manager)
{
    return manager && manager->application ? manager->application->GetWidth() : kNominalWidth;
}

int XmlDialogManager::ScreenHeight(const XmlDialogManager* manager)
{
    return manager && manager->application ? manager->application->GetHeight() : kNominalHeight;
}

counted::ptr<XmlStyle> XmlDialogManager::GetStyle(const std::string& name) const
{
    auto found = styles.find(name);
    return found == styles.end() ? counted::ptr<XmlStyle>() : found->second;
}

counted::ptr<XmlDialogData> XmlDialogManager::GetDialogData(const std::string& id) const
{
    auto found = dialogs.find(id);
    return found == dialogs.end() ? counted::ptr<XmlDialogData>() : found->second;
}

void XmlDialogManager::ReadStyles()
{
    for (const pugi::xml_node& element : document.first_element_by_path("root/styles").children("style")) {
        counted::ptr<XmlStyle> style(new XmlStyle(this));
        // An element that Load refuses, such as a style without a "name", is skipped silently.
        if (style->Load(element))
            styles.emplace(style->GetName(), style);
    }
}

void XmlDialogManager::ReadDialogs()
{
    for (const pugi::xml_node& element : document.first_element_by_path("root/dialogs").children("dialog")) {
        counted::ptr<XmlDialogData> dialog(new XmlDialogData(this));
        if (dialog->Load(element))
            dialogs.emplace(dialog->GetId(), dialog);
    }
}

} // namespace Vela
