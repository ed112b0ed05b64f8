// The widget manager's frames, drawing and dialogs.
#include "ui/widgets/WidgetManager.h"

#include "framework/app/VelaAppBase.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace Vela {

WidgetManager::WidgetManager(VelaAppBase* application) : application(application)
{
    manager = this;
}

WidgetManager::~WidgetManager()
{
    tweens.Clear();
    // The widgets outlive the manager (their owners delete them): none may
    // keep reaching it.
    DetachTree(this);
}

void WidgetManager::DetachTree(WidgetContainer* container)
{
    for (Widget* child : container->children) {
        DetachTree(child);
        child->manager = nullptr;
    }
}

void WidgetManager::SetScreenRects(const AppRect& area, const AppRect& source)
{
    SetScreenRects(Rect(area.x, area.y, area.width, area.height), Rect(source.x, source.y, source.width, source.height));
}

void WidgetManager::SetScreenRects(const Rect& area, const Rect& source)
{
    gameArea = area;
    sourceRect = source;
    width = area.width + 2 * area.x;
    height = area.height + 2 * area.y;
}

bool WidgetManager::UpdateFrame()
{
    ModalFlags flags = CurrentFlags();
    updateCount++;
    lastUpdateCount = updateCount; // the manager itself gets no Update
    UpdateAll(flags);
    return dirty;
}

bool WidgetManager::UpdateFrameF(float fraction)
{
    ModalFlags flags = CurrentFlags();
    UpdateFractionAll(flags, fraction);
    // The scheduler counts whole milliseconds; the remainder is carried so
    // that tweens keep pace with the frames (16.67 ms a frame at 60 Hz).
    tweenTime += fraction * 10;
    int elapsed = static_cast<int>(std::floor(tweenTime));
    tweenTime -= static_cast<float>(elapsed);
    tweens.Step(elapsed);
    return dirty;
}

void WidgetManager::MarkAllDirty()
{
    WidgetContainer::MarkAllDirty();
}

bool WidgetManager::DrawScreen(AppGraphics* graphics)
{
    Graphics* context = dynamic_cast<Graphics*>(graphics);
    return context ? DrawScreen(context) : false;
}

bool WidgetManager::DrawScreen(Graphics* graphics)
{
    ModalFlags flags = CurrentFlags();
    bool anyDirty = std::any_of(children.begin(), children.end(), [](const Widget* child) { return child->dirty; });
    bool drawn = false;
    graphics->PushState();
    if (anyDirty) {
        graphics->PushState();
        graphics->Translate(-gameArea.x, -gameArea.y);
        drawing = true;
        overlays.clear();
        drawn = DrawTopLevel(graphics, flags);
        DrawDim(graphics);
        DrawOverlays(graphics);
        drawing = false;
        graphics->PopState();
        dirty = false;
    }
    graphics->PopState();
    return drawn;
}

bool WidgetManager::DrawTopLevel(Graphics* graphics, ModalFlags& flags)
{
    bool drawn = false;
    for (Widget* child : children) {
        if (child == baseModalWidget)
            flags.isOver = true;
        if (!child->visible) {
            // A hidden widget that stayed dirty would not mark the widgets
            // above it when shown again (it is dirty already), and would
            // keep every frame drawing.
            child->dirty = false;
            continue;
        }
        if (!child->dirty)
            continue;
        graphics->PushState();
        graphics->SetLinearFilter(true);
        graphics->Translate(child->x, child->y);
        child->DrawAll(flags, graphics);
        child->dirty = false;
        graphics->PopState();
        drawn = true;
    }
    return drawn;
}

void WidgetManager::DrawDim(Graphics* graphics)
{
    int alpha = static_cast<int>(screenDim);
    if (alpha <= 0)
        return;
    graphics->PushState();
    graphics->SetColor(Color(0, 0, 0, alpha));
    graphics->SetTintImages(true);
    graphics->FillRect(0, 0, width, height);
    graphics->PopState();
}

void WidgetManager::DeferOverlay(Widget* widget, int priority)
{
    if (drawing && widget)
        overlays.push_back({ widget, priority });
}

void WidgetManager::DrawOverlays(Graphics* graphics)
{
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const DeferredOverlay& a, const DeferredOverlay& b) { return a.priority < b.priority; });
    for (const DeferredOverlay& overlay : overlays) {
        Point at = overlay.widget->GetAbsolutePosition();
        graphics->PushState();
        graphics->Translate(at.x, at.y);
        overlay.widget->DrawOverlay(graphics, overlay.priority);
        graphics->PopState();
    }
    overlays.clear();
}

void WidgetManager::AddDialog(Widget* dialog)
{
    if (dialog)
        AddDialog(dialog->name, dialog);
}

void WidgetManager::AddDialog(const std::string& dialogName, Widget* dialog)
{
    if (!dialog)
        return;
    auto shown = std::find_if(dialogs.begin(), dialogs.end(), [&](const auto& entry) { return entry.second == dialog; });
    if (shown != dialogs.end()) {
        // Already on screen: killing it first, as for another dialog of the
        // name, would leave the deleted object in the tree.
        if (shown->first != dialogName) {
            dialogs.erase(shown);
            KillDialog(dialogName);
            dialogs[dialogName] = dialog;
        }
        if (HasWidget(dialog))
            BringToFront(dialog);
        else
            AddWidget(dialog);
        return;
    }
    if (dialogs.count(dialogName))
        KillDialog(dialogName);
    if (dialog->width == 0) {
        int w = width / 2;
        dialog->Resize((width - w) / 2, height / 5, w, dialog->GetPreferredHeight(w));
    }
    dialogs[dialogName] = dialog;
    dialogOrder.push_back(dialog);
    AddWidget(dialog);
    if (dialog->IsModal())
        PushBaseModal(dialog, kDefaultBelowModal);
}

bool WidgetManager::KillDialog(const std::string& dialogName)
{
    return RemoveDialog(dialogName, true, true);
}

bool WidgetManager::KillDialog(Widget* dialog)
{
    // By registration rather than by the widget's name: the name may have
    // been given to another dialog.
    auto shown = std::find_if(dialogs.begin(), dialogs.end(), [&](const auto& entry) { return entry.second == dialog; });
    return shown != dialogs.end() && KillDialog(std::string(shown->first));
}

bool WidgetManager::RemoveDialog(const std::string& dialogName, bool removeFromTree, bool deleteIt)
{
    auto found = dialogs.find(dialogName);
    if (found == dialogs.end())
        return false;
    Widget* dialog = found->second;
    auto listed = std::find(dialogOrder.begin(), dialogOrder.end(), dialog);
    if (listed != dialogOrder.end())
        dialogOrder.erase(listed);
    dialogs.erase(found);
    if (removeFromTree || deleteIt)
        RemoveWidget(dialog);
    if (dialog->IsModal())
        PopBaseModal(dialog);
    if (deleteIt && application)
        application->AddToDeleteQueue(dialog);
    return true;
}

Widget* WidgetManager::GetDialog(const std::string& dialogName) const
{
    auto found = dialogs.find(dialogName);
    return found == dialogs.end() ? nullptr : found->second;
}

void WidgetManager::RemoveAllWidgets()
{
    // Taken out first: a dialog's destructor may close other dialogs.
    std::map<std::string, Widget*> closing;
    closing.swap(dialogs);
    dialogOrder.clear();
    for (auto& entry : closing) {
        // Named, not bound: not every compiler the project builds with captures a structured binding.
        Widget* dialog = entry.second;
        RemoveWidget(dialog);
        std::erase_if(modalRecords, [dialog](const ModalRecord& record) { return record.widget == dialog; });
        delete dialog;
    }
}

} // namespace Vela
