#pragma once

#include "framework/media/SharedItem.h"
#include "framework/media/VelaFont.h"
#include "ui/controls/ButtonListener.h"
#include "ui/widgets/Widget.h"

#include <string>

namespace Vela {

class DialogButton;
class DialogListener;
class VelaImage;

// The stock message box: a header line, a word-wrapped body, a footer line
// and up to two buttons over a 3 x 3 image box; it can be dragged by any
// point and may be modal. The buttons are top-level widgets of their own
// kept just in front of the dialog. The base of the XML-built dialogs.
class Dialog : public Widget, public ButtonListener {
public:
    // Button modes.
    enum : int32_t { kYesNo = 1, kOkCancel = 2, kFooterButton = 3 };

    // Images are not owned (either may be null); the buttons are.
    Dialog(VelaImage* componentImage, VelaImage* buttonComponentImage, const std::string& dialogName, bool isModal,
           const std::wstring& headerText, const std::wstring& bodyText, const std::wstring& footerText,
           int mode);
    ~Dialog() override;

    virtual void SetButtonFont(VelaFont* font);
    // The raw forms keep the pointer without a reference; the shared forms
    // hold one. Each lets go of the font held before.
    virtual void SetHeaderFont(VelaFont* font);
    virtual void SetHeaderFont(const SharedItemRef<VelaFont>& font);
    virtual void SetBodyFont(VelaFont* font);
    virtual void SetBodyFont(const SharedItemRef<VelaFont>& font);
    // The height the dialog needs at the width (pixels).
    int GetPreferredHeight(int forWidth) override;
    bool IsModal() override;
    // The name of the yes or no button released, "0x7FFFFFFF" before.
    virtual std::string GetResult();
    // Gives missing fonts the system fallback (header 14, body 12 points).
    void EnsureFonts();

    void AddedToManager(WidgetManager* newManager) override;
    void RemovedFromManager(WidgetManager* oldManager) override;
    void OrderChanged() override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void SetColor(int index, const Color& color) override;
    // Any button drags; the manager's three-argument form decodes the button.
    void MouseDown(int localX, int localY, int button, int clickCount) override;
    void MouseDrag(int localX, int localY) override;
    void MouseUp(int localX, int localY, int button, int clickCount) override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* graphics) override;

    void ButtonPressed(ButtonWidget* button) override;
    void ButtonReleased(ButtonWidget* button) override;

    using ButtonListener::ButtonPressed;
    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;
    using Widget::SetColor;

    DialogListener* dialogListener = nullptr;
    VelaImage* component = nullptr;
    DialogButton* yesButton = nullptr;
    DialogButton* noButton = nullptr;
    std::wstring header;
    std::wstring footer;
    std::wstring body;
    int buttonMode = 0;
    VelaFont* headerFont = nullptr;
    VelaFont* bodyFont = nullptr;
    int bodyJustify = 0;
    int bodyExtraSpacing = 0;
    int buttonHeight = 24;
    int backgroundLeft = 0;
    int backgroundTop = 0;
    int backgroundRight = 0;
    int backgroundBottom = 0;
    int contentLeft = 24;
    int contentTop = 24;
    int contentRight = 24;
    int contentBottom = 24;
    int spaceAfterHeader = 10;
    bool dragging = false;
    int dragAnchorX = 0;
    int dragAnchorY = 0;
    bool modal = false;
    std::string result = "0x7FFFFFFF";
    int buttonGap = 8;
    int buttonSideMargin = 0;

private:
    void MakeButtons(VelaImage* buttonComponentImage);
    void LayoutButtons();
    bool IsAnswer(const ButtonWidget* button) const;

    SharedItemRef<VelaFont> headerRef;
    SharedItemRef<VelaFont> bodyRef;
};

} // namespace Vela
