/*
 * Builds a dialog from its XML description and keeps three kinds of sibling widgets in step: the
 * dialog, its black screen and its controls. Build looks up the description, applies the style,
 * then creates the controls. Because the manager holds the siblings side by side, adding,
 * removing, reordering, moving and showing the dialog are each repeated here for the others. A
 * dialog can be built before or after it enters a manager.
 */
#include "ui/dialogs/NDialog.h"

#include "framework/app/FatalError.h"
#include "framework/app/VelaAppBase.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceErrorSource.h"
#include "ui/dialogs/ControlFactory.h"
#include "ui/dialogs/IDialogManager.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/dialogs/controls/NList.h"
#include "ui/widgets/WidgetManager.h"

namespace Vela {

namespace {
constexpr int kKeyEscape = 24;
constexpr int kUpdateStepMs = 10;
} // namespace

NDialog::NDialog(VelaAppBase* application, const std::string& layoutId, IDialogResult* resultListener)
    : application(application), layoutId(layoutId), resultListener(resultListener), signals(DialogSignals::Create())
{
    CreateBlackWidget();
    // Create returns null when no factory is installed, so every use of the player is guarded. The
    // listener is this dialog, which also owns the player.
    if (signals) {
        signals->Init("dialog_signals", 0, 0);
        signals->ClearSignals();
        signals->SetListener(this);
    }
}

NDialog::~NDialog()
{
    // Released here, while this dialog is whole: a panel's children leave
    // this dialog's widget as they go.
    ReleaseChildren();
    // The black screen is freed with the members right after this body, so its container has to
    // let go of it first.
    if (blackWidget && blackWidget->parent)
        blackWidget->parent->RemoveWidget(blackWidget.get());
}

void NDialog::CreateBlackWidget()
{
    blackWidgetShown = true;
    const XmlDialogManager* files = XmlDialogManager::Instance();
    // Without an application the size comes from the XML manager, which has its own fallback when
    // it is null too.
    const int screenWidth = application ? application->GetWidth() : XmlDialogManager::ScreenWidth(files);
    const int screenHeight = application ? application->GetHeight() : XmlDialogManager::ScreenHeight(files);
    blackWidget = std::make_unique<BlackWidget>(screenWidth, screenHeight);
}

void NDialog::Fatal(const std::string& text) const
{
    FatalError(text);
}

void NDialog::Build()
{
    XmlDialogManager* files = XmlDialogManager::Instance();
    counted::ptr<XmlDialogData> data = files ? files->GetDialogData(layoutId) : counted::ptr<XmlDialogData>();
    // A missing manager ends up here as well, as an empty pointer. Fatal does not return, so data
    // is valid from here on.
    if (!data.IsValid())
        Fatal("dialog '" + layoutId + "' not found in dialogs.xml");
    description = data;
    name = data->GetId();
    try {
        // The style goes first so that the dialog already has its rectangle when the controls are
        // constructed with it as owner.
        ApplyDescription(*data->GetStyle());
        // Rebuilding a dialog that is shown must not leave the old controls
        // in the tree once they are released.
        WidgetContainer* shownIn = manager;
        // When the dialog is in no manager, shownIn is null and both the removal and the later
        // adding do nothing; AddedToManager then brings the controls in.
        RemoveControlsFrom(shownIn);
        ReleaseChildren();
        CreateControls();
        AddControlsTo(shownIn);
    } catch (const ResourceManagerException& error) {
        ThrowNamingSourceFile(error, L"res/xml/dialogs.xml");
    }
}

void NDialog::ApplyDescription(const XmlStyle& style)
{
    // A layout without "modal" leaves the flag as it was, whereas one without "movable" sets
    // mouseVisible to false below.
    if (style.HasParam("modal"))
        modal = style.GetParamBool("modal");
    const std::string background = style.GetImage("bg");
    VelaImage* image = background.empty() ? nullptr : GetImageById(background, true);
    if (image)
        component = image;
    mouseVisible = style.HasParam("movable") && style.GetParamBool("movable");
    contentLeft = contentTop = contentRight = contentBottom = 0;
    int rectX = 0, rectY = 0, rectW = 0, rectH = 0;
    // A dialog has no parent widget, so "parent" and "center_parent" do not apply to its
    // rectangle. Without a background, the "image" size does not apply either.
    style.ComputeRect(nullptr, image, rectX, rectY, rectW, rectH);
    Resize(rectX, rectY, rectW, rectH);
}

void NDialog::CreateControls()
{
    for (const counted::ptr<XmlControl>& child : description->GetChildren()) {
        if (!child.IsValid())
            Fatal("dialog '" + layoutId + "' has an empty control description in dialogs.xml");
        // The id is registered even if an earlier sibling has it; FindControl then keeps returning
        // the earlier one.
        AppendChild(CreateControl(child, this), child->GetId());
    }
}

// Only registers the control and does not touch the manager's list, which is filled from the
// controls in AddedToManager and Build.
void NDialog::AddControl(const counted::ptr<NControl>& control, const std::string& id)
{
    AppendChild(control, id);
}

// The first control is the one nearest the dialog when OrderChanged restacks them, so a prepended
// control ends up behind the others.
void NDialog::PrependControl(const counted::ptr<NControl>& control, const std::string& id)
{
    PrependChild(control, id);
}

void NDialog::Close()
{
    WidgetManager* widgets = application ? dynamic_cast<WidgetManager*>(application->GetWidgetManager()) : manager;
    // Killing comes before going back. The dialog is deleted only at the end of the frame, so its
    // members can still be used below.
    if (widgets)
        widgets->KillDialog(this);
    if (application)
        if (auto* dialogs = static_cast<IDialogManager*>(application->GetIDialogManager()))
            dialogs->BackToPrevDialog();
}

void NDialog::ShowBlackWidget(bool show)
{
    blackWidgetShown = show;
    blackWidget->SetVisible(show);
}

void NDialog::SetMouseThrough(bool on)
{
    mouseThrough = on;
    // The controls and the black screen stand beside the dialog in the
    // manager's list, not in it: each is taken off the hit search itself.
    const auto apply = [on](Widget& widget) {
        // Only the mouse bit of the removal mask changes; other flags a control has had removed
        // stay removed. The setting reaches the controls present at the time of the call.
        widget.flagsMod.remove = on ? widget.flagsMod.remove | kWidgetMouse : widget.flagsMod.remove & ~kWidgetMouse;
    };
    apply(*blackWidget);
    for (const counted::ptr<NControl>& control : controls)
        if (Widget* widget = control->AsWidget())
            apply(*widget);
}

void NDialog::ListClicked(std::string listName, int index, int)
{
    // The search is recursive, so a list nested inside a panel is found too. The pointer is tested
    // for being empty before it is cast.
    counted::ptr<NControl> control = FindControl(listName);
    auto* list = control.IsValid() ? dynamic_cast<NList*>(control.operator->()) : nullptr;
    if (!list)
        Fatal("list '" + listName + "' not found in dialog '" + layoutId + "' of dialogs.xml");
    list->SetSelect(index);
}

void NDialog::AddedToManager(WidgetManager* newManager)
{
    IDialog::AddedToManager(newManager);
    // The black screen has to be in the list before it can be moved behind the dialog.
    newManager->AddWidget(blackWidget.get());
    newManager->PutBehind(blackWidget.get(), this);
    AddControlsTo(newManager);
}

void NDialog::RemovedFromManager(WidgetManager* oldManager)
{
    IDialog::RemovedFromManager(oldManager);
    oldManager->RemoveWidget(blackWidget.get());
    // This takes the controls out of the list without releasing them, so the same dialog can be
    // added again later.
    RemoveControlsFrom(oldManager);
}

void NDialog::OrderChanged()
{
    IDialog::OrderChanged();
    if (!parent)
        return;
    // Each control goes in front of the one before, so their own order holds.
    parent->PutBehind(blackWidget.get(), this);
    Widget* previous = this;
    for (const counted::ptr<NControl>& control : controls) {
        Widget* widget = control->AsWidget();
        // A control outside this container is skipped and previous stays put. With controls A, B
        // and C where B is elsewhere, the order becomes black screen, dialog, A, C.
        if (!widget || widget->parent != parent)
            continue;
        parent->PutInFrontOf(widget, previous);
        previous = widget;
    }
}

void NDialog::AddControlsTo(WidgetContainer* container)
{
    if (!container)
        return;
    for (const counted::ptr<NControl>& control : controls)
        if (Widget* widget = control->AsWidget())
            container->AddWidget(widget);
}

void NDialog::RemoveControlsFrom(WidgetContainer* container)
{
    if (!container)
        return;
    for (const counted::ptr<NControl>& control : controls)
        if (Widget* widget = control->AsWidget())
            container->RemoveWidget(widget);
}

void NDialog::Update()
{
    // A hidden dialog does not advance its signals. Each visible update counts as a fixed 10 ms
    // whatever time really passed, so 50 updates add up to 500 ms.
    if (!visible)
        return;
    IDialog::Update();
    if (signals)
        signals->Update(kUpdateStepMs);
    MarkDirty();
}

void NDialog::Draw(Graphics* graphics)
{
    if (visible)
        IDialog::Draw(graphics);
}

void NDialog::SetVisible(bool on)
{
    IDialog::SetVisible(on);
    // Showing the dialog also shows the black screen and every control, undoing an earlier
    // ShowBlackWidget(false) or a control hidden by itself; such exceptions have to be set after
    // this call.
    blackWidgetShown = on;
    blackWidget->SetVisible(on);
    for (const counted::ptr<NControl>& control : controls)
        if (Widget* widget = control->AsWidget())
            widget->SetVisible(on);
}

void NDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    const int oldX = x;
    const int oldY = y;
    IDialog::Resize(newX, newY, newWidth, newHeight);
    // The shift is taken from the position the base class actually stored. Controls move by it and
    // keep their size: if the dialog goes from x 100 to 130, a control at 150 goes to 180. A
    // change of size alone leaves them where they are.
    const int dx = x - oldX;
    const int dy = y - oldY;
    if (dx == 0 && dy == 0)
        return;
    for (const counted::ptr<NControl>& control : controls)
        if (Widget* widget = control->AsWidget())
            widget->Resize(widget->x + dx, widget->y + dy, widget->width, widget->height);
}

void NDialog::KeyDown(int key)
{
    if (key == kKeyEnter)
        OnEvent(nullptr, "keycode", "enter");
    else if (key == kKeyEscape)
        OnEvent(nullptr, "keycode", "escape");
}

} // namespace Vela
