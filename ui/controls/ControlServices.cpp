/*
 * Finds the application that serves a widget and passes cursor changes and samples on to it, doing
 * nothing when there is none. The font request takes no widget and goes straight to the
 * process-wide application.
 */
#include "ui/controls/ControlServices.h"

#include "framework/app/VelaAppBase.h"
#include "framework/media/FontManager.h"
#include "framework/util/FileUtils.h"
#include "ui/widgets/WidgetManager.h"

#include <string>

namespace Vela {

VelaAppBase* ControlServices::Application(const Widget* widget)
{
    if (widget && widget->manager && widget->manager->GetApplication())
        return widget->manager->GetApplication();
    return gVelaAppBase;
}

void ControlServices::SetCursor(const Widget* widget, int kind)
{
    if (VelaAppBase* application = Application(widget))
        application->SetCursor(kind);
}

void ControlServices::PlaySample(const Widget* widget, int id)
{
    if (id == -1)
        return;
    if (VelaAppBase* application = Application(widget))
        application->PlaySample(id, false, 0);
}

SharedItemRef<VelaFont> ControlServices::SystemFont(int size)
{
    FontManager* fonts = gVelaAppBase ? gVelaAppBase->GetFontManager() : nullptr;
    if (!fonts)
        return {};
    bool isNew = false;
    SharedItemRef<VelaFont> font
        = fonts->GetSharedFont(GetWindowsFontsFolder() + L"arial.ttf", std::to_wstring(size), isNew);
    // The size is set on each successful call, whatever isNew came back as; requests for one size
    // repeat the same value.
    if (font)
        font->SetPointSize(size);
    return font;
}

} // namespace Vela
