#pragma once

#include "framework/util/CountedPtr.h"
#include "ui/dialogs/XmlDialogData.h"
#include "ui/dialogs/XmlStyle.h"

#include <atomic>
#include <map>
#include <pugixml.hpp>
#include <string>

namespace Vela {

class VelaAppBase;

// Holds "res/xml/dialogs.xml": the styles by name and the dialog
// descriptions by id (the first of equal names or ids wins). Made once on
// the loading thread and read-only afterwards, so the main thread reads it
// without a lock once loading has finished. The document is kept because
// the entries refer into it.
class XmlDialogManager {
public:
    // Becomes the process's instance, then reads the file; a file that
    // cannot be read or parsed ends the process with a fatal message. The
    // application (not owned, may be null) gives the screen size.
    XmlDialogManager(VelaAppBase* application, const std::string& path);
    virtual ~XmlDialogManager();
    XmlDialogManager(const XmlDialogManager&) = delete;
    XmlDialogManager& operator=(const XmlDialogManager&) = delete;

    // Null before a manager is made and after it is gone.
    static XmlDialogManager* Instance() { return instance.load(std::memory_order_acquire); }
    // The application's screen size; 1024 x 768 without a manager or an
    // application.
    static int ScreenWidth(const XmlDialogManager* manager);
    static int ScreenHeight(const XmlDialogManager* manager);

    // Empty when none has the name or id.
    counted::ptr<XmlStyle> GetStyle(const std::string& name) const;
    counted::ptr<XmlDialogData> GetDialogData(const std::string& id) const;
    bool HasStyle(const std::string& name) const { return styles.count(name) != 0; }
    VelaAppBase* GetApplication() const { return application; }

private:
    void ReadStyles();
    void ReadDialogs();

    static std::atomic<XmlDialogManager*> instance;

    std::map<std::string, counted::ptr<XmlStyle>> styles;
    std::map<std::string, counted::ptr<XmlDialogData>> dialogs;
    VelaAppBase* application;
    pugi::xml_document document;
};

} // namespace Vela
