#pragma once

#include "ui/dialogs/BlackWidget.h"
#include "ui/dialogs/DialogSignalListener.h"
#include "ui/dialogs/DialogSignals.h"
#include "ui/dialogs/IDialog.h"
#include "ui/dialogs/NControl.h"

#include <memory>
#include <string>

namespace Vela {

class IDialogResult;
class VelaAppBase;

// The base of every dialog laid out in "res/xml/dialogs.xml": built by its
// layout id (modal flag, background, mouse handling, rectangle and one
// control per control description). Its controls are top-level widgets of
// the widget manager that move, show and hide with it; a dimming black
// screen sits directly behind it; Enter and Escape become "keycode" events;
// a signal player (when the toolkit installed one) runs in its updates.
class NDialog : public IDialog, public NControl, public DialogSignalListener {
public:
    // Neither pointer is owned; both may be null. The subclass calls Build.
    NDialog(VelaAppBase* application, const std::string& layoutId, IDialogResult* resultListener);
    ~NDialog() override;

    // Hooks the game's dialog manager calls around showing and hiding.
    virtual void OnBeforeShow() {}
    virtual void OnShow() {}
    virtual void OnHide() {}

    // Builds the dialog from its description. A layout id the file does not
    // define ends the process with a fatal message.
    void Build();
    void CreateControls();
    // Controls made by code; the id stays with an earlier control that has
    // it. Empty pointers are ignored.
    void AddControl(const counted::ptr<NControl>& control, const std::string& id);
    void PrependControl(const counted::ptr<NControl>& control, const std::string& id);
    // Kills the dialog in the widget manager (deleted at the end of the
    // frame), then the dialog manager goes back to the previous dialog.
    void Close();
    // Shows or hides only the black screen.
    void ShowBlackWidget(bool show);
    // While on, the mouse goes through the dialog, its controls and its
    // black screen to what lies beneath, and a modal dialog shuts nothing
    // off (Widget::LetsMouseThrough); keys still come to it.
    void SetMouseThrough(bool on);
    bool LetsMouseThrough() override { return mouseThrough; }

    NDialog* GetNDialog() override { return this; }
    void OnEvent(NControl*, const std::string&, const std::string&) override {}
    void OnSignal(std::string, std::string) override {}
    // Selects the line in the list control of that name; a name that is no
    // list ends the process with a fatal message.
    void ListClicked(std::string listName, int index, int clickCount) override;

    void AddedToManager(WidgetManager* newManager) override;
    void RemovedFromManager(WidgetManager* oldManager) override;
    // The dim stays directly behind and the controls in front wherever the
    // dialog is moved in the order (shown again, brought to the front).
    void OrderChanged() override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    void SetVisible(bool on) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyDown(int key) override;

    using Dialog::Resize;

    VelaAppBase* application;
    std::unique_ptr<BlackWidget> blackWidget;
    bool blackWidgetShown = true;
    std::string layoutId;
    IDialogResult* resultListener;
    // Null when no signal player is installed.
    std::unique_ptr<DialogSignals> signals;

private:
    void CreateBlackWidget();
    void ApplyDescription(const XmlStyle& style);
    void RemoveControlsFrom(WidgetContainer* container);
    void AddControlsTo(WidgetContainer* container);
    [[noreturn]] void Fatal(const std::string& text) const;

    bool mouseThrough = false;
};

} // namespace Vela
