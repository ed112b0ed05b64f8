/*
 * Lays out, draws and drags a message box and passes its answers on. The constructor makes the
 * buttons for the mode; AddedToManager gives them to the manager as widgets of their own, so
 * Resize places them in the parent's coordinates and OrderChanged keeps them in front. They report
 * back through ButtonPressed and ButtonReleased, which forward yes and no to dialogListener. Draw
 * and GetPreferredHeight walk the same header, body and footer blocks, so their spacing has to
 * change together.
 */
#include "ui/controls/Dialog.h"

#include "framework/media/VelaImage.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/DialogButton.h"
#include "ui/controls/DialogListener.h"
#include "ui/graphics/Graphics.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <iterator>

namespace Vela {

namespace {

// How far a dragged dialog may leave the screen on each side.
constexpr int kDragOverhang = 8;

// Slot 0 colours the header, 1 the body, 2 the footer, 3 the button labels and 4 the label under
// the mouse.
const Color kDefaultColors[] = { Color(255, 255, 255), Color(255, 255, 0),  Color(255, 255, 255), Color(255, 255, 255),
                                 Color(255, 255, 255), Color(80, 80, 80), Color(255, 255, 255) };

} // namespace

Dialog::Dialog(VelaImage* componentImage, VelaImage* buttonComponentImage, const std::string& dialogName,
               bool isModal, const std::wstring& headerText, const std::wstring& bodyText,
               const std::wstring& footerText, int mode)
    : component(componentImage), header(headerText), footer(footerText), body(bodyText), buttonMode(mode),
      modal(isModal)
{
    name = dialogName;
    hasAlpha = true;
    hasTransparencies = true;
    overlayPriority = 1;
    colors.assign(std::begin(kDefaultColors), std::end(kDefaultColors));
    // Without the image box the buttons are the plain grey bevel, which
    // wants dark labels. Only this dialog's copy changes.
    if (!component)
        colors[3] = colors[4] = Color(0, 0, 0);
    buttonHeight = buttonComponentImage ? buttonComponentImage->GetHeight() : 24;
    // Comes last because the buttons copy colors[3] and colors[4], which may just have been
    // darkened, and the footer text.
    MakeButtons(buttonComponentImage);
}

Dialog::~Dialog()
{
    delete yesButton;
    delete noButton;
}

void Dialog::MakeButtons(VelaImage* buttonComponentImage)
{
    // Both modes use the same names, so CANCEL is reported as ID_NO just like NO; only the labels
    // differ.
    if (buttonMode == kYesNo || buttonMode == kOkCancel) {
        yesButton = new DialogButton(buttonComponentImage, "ID_YES", this);
        noButton = new DialogButton(buttonComponentImage, "ID_NO", this);
        yesButton->label = buttonMode == kYesNo ? L"YES" : L"OK";
        noButton->label = buttonMode == kYesNo ? L"NO" : L"CANCEL";
    } else if (buttonMode == kFooterButton) {
        yesButton = new DialogButton(buttonComponentImage, "ID_FOOTER", this);
        yesButton->label = footer;
    }
    for (DialogButton* button : { yesButton, noButton })
        if (button) {
            button->ButtonWidget::SetColor(0, colors[3]);
            button->ButtonWidget::SetColor(1, colors[4]);
        }
}

void Dialog::SetButtonFont(VelaFont* font)
{
    for (DialogButton* button : { yesButton, noButton })
        if (button)
            button->SetFont(font);
}

void Dialog::SetHeaderFont(VelaFont* font)
{
    headerRef.Release();
    headerFont = font;
}

void Dialog::SetHeaderFont(const SharedItemRef<VelaFont>& font)
{
    headerRef.Release();
    headerRef = font;
    headerFont = headerRef.Get();
}

void Dialog::SetBodyFont(VelaFont* font)
{
    bodyRef.Release();
    bodyFont = font;
}

void Dialog::SetBodyFont(const SharedItemRef<VelaFont>& font)
{
    bodyRef.Release();
    bodyRef = font;
    bodyFont = bodyRef.Get();
}

void Dialog::EnsureFonts()
{
    // The shared overload is chosen here, so the dialog holds a reference to the fallback. Fonts
    // set earlier are kept.
    if (!headerFont)
        SetHeaderFont(ControlServices::SystemFont(14));
    if (!bodyFont)
        SetBodyFont(ControlServices::SystemFont(12));
}

bool Dialog::IsModal()
{
    return modal;
}

std::string Dialog::GetResult()
{
    return result;
}

void Dialog::AddedToManager(WidgetManager* newManager)
{
    Widget::AddedToManager(newManager);
    for (DialogButton* button : { yesButton, noButton })
        if (button)
            newManager->AddWidget(button);
    OrderChanged();
}

void Dialog::RemovedFromManager(WidgetManager* oldManager)
{
    Widget::RemovedFromManager(oldManager);
    for (DialogButton* button : { yesButton, noButton })
        if (button)
            oldManager->RemoveWidget(button);
}

void Dialog::OrderChanged()
{
    if (!parent)
        return;
    // A button that is not in the dialog's own container is skipped, as it can only be ordered
    // among siblings.
    for (DialogButton* button : { yesButton, noButton })
        if (button && button->parent == parent)
            parent->PutInFrontOf(button, this);
}

void Dialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Widget::Resize(newX, newY, newWidth, newHeight);
    LayoutButtons();
}

// Puts the buttons at the bottom of the content area, adding x and y because they are not children
// of the dialog. Two buttons share the width: at 400 wide with the default insets, margin and gap
// each gets (400 - 0 - 48 - 8) / 2 = 172, yes at x + 24 and no at x + 204. A single button takes
// the whole 352 and ignores buttonSideMargin.
void Dialog::LayoutButtons()
{
    if (!yesButton)
        return;
    const int insetsX = contentRight + backgroundRight + backgroundLeft + contentLeft;
    const int buttonY = y + height - contentBottom - backgroundBottom - buttonHeight;
    if (noButton) {
        const int buttonWidth = (width - 2 * buttonSideMargin - insetsX - buttonGap) / 2;
        const int yesX = backgroundLeft + x + contentLeft + buttonSideMargin;
        yesButton->Resize(yesX, buttonY, buttonWidth, buttonHeight);
        noButton->Resize(yesX + buttonWidth + buttonGap, buttonY, buttonWidth, buttonHeight);
    } else {
        yesButton->Resize(x + backgroundLeft + contentLeft, buttonY, width - insetsX, buttonHeight);
    }
}

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    // The buttons hold their own copies of the label colours, so slots 3 and 4 go on to their
    // slots 0 and 1.
    for (DialogButton* button : { yesButton, noButton }) {
        if (button && index == 3)
            button->ButtonWidget::SetColor(0, color);
        if (button && index == 4)
            button->ButtonWidget::SetColor(1, color);
    }
}

void Dialog::MouseDown(int localX, int localY, int, int clickCount)
{
    if (clickCount != 1)
        return;
    ControlServices::SetCursor(this, ControlServices::kCursorDrag);
    dragging = true;
    dragAnchorX = localX;
    dragAnchorY = localY;
}

// Moves the dialog by the mouse's distance from the grabbed point. With x 0, anchor 50 and the
// mouse at local 20, the wanted x is -30 and the clamp gives -8; the anchor becomes 50 - 30 + 8 =
// 28, which is where the mouse lies in the moved dialog.
void Dialog::MouseDrag(int localX, int localY)
{
    if (!dragging)
        return;
    const int areaWidth = manager ? manager->width : 0;
    const int areaHeight = manager ? manager->height : 0;
    const int wantedX = x + localX - dragAnchorX;
    const int wantedY = y + localY - dragAnchorY;
    // The max is outermost, so a dialog too large for the area stays at -8: 900 in 800 gives -92
    // first, then -8.
    const int newX = std::max(-kDragOverhang, std::min(wantedX, areaWidth - width + kDragOverhang));
    const int newY = std::max(-kDragOverhang, std::min(wantedY, areaHeight - height + kDragOverhang));
    // Where the clamp held the dialog back, the grabbed point slides under
    // the mouse, so that moving back does not jump.
    dragAnchorX = std::clamp(dragAnchorX + wantedX - newX, kDragOverhang, std::max(kDragOverhang, width - 9));
    // The inner max keeps the upper bound from falling below the lower one in a tiny dialog, which
    // std::clamp does not allow.
    dragAnchorY = std::clamp(dragAnchorY + wantedY - newY, kDragOverhang, std::max(kDragOverhang, height - 9));
    Move(newX, newY);
}

void Dialog::MouseUp(int, int, int, int)
{
    if (!dragging)
        return;
    ControlServices::SetCursor(this, ControlServices::kCursorArrow);
    dragging = false;
}

void Dialog::UpdateFraction(float)
{
    MarkDirty();
}

void Dialog::Draw(Graphics* graphics)
{
    EnsureFonts();
    const Rect box(backgroundLeft, backgroundTop, width - backgroundRight - backgroundLeft,
                   height - backgroundBottom - backgroundTop);
    if (component)
        graphics->DrawImageBox(box, component);
    // Moves down only past a header that is really drawn; without one the body starts here.
    int lineY = contentTop + backgroundTop;
    if (!header.empty() && headerFont) {
        graphics->SetFont(headerFont);
        graphics->SetColor(GetColor(0));
        graphics->WriteString(header, 0, lineY, width, Graphics::kJustifyCentre, true, 0, -1, Graphics::kCurrentColor);
        lineY += headerFont->GetHeight() + spaceAfterHeader;
    }
    int bodyHeight = 0;
    if (bodyFont) {
        graphics->SetFont(bodyFont);
        graphics->SetColor(GetColor(1));
        // Two pixels stay free on each side. GetPreferredHeight subtracts the same 4, or it would
        // measure the body at another wrapping width.
        const Rect area(backgroundLeft + 2 + contentLeft, lineY,
                        width - contentRight - backgroundLeft - contentLeft - backgroundRight - 4, 0);
        bodyHeight = graphics->DrawWrappedText(area, body, Graphics::LineSpacingOf(bodyFont) + bodyExtraSpacing, bodyJustify,
                                               true);
    }
    // In the footer button mode this text is already the button's label.
    if (!footer.empty() && buttonMode != kFooterButton && headerFont) {
        graphics->SetFont(headerFont);
        graphics->SetColor(GetColor(2));
        graphics->WriteString(footer, 0, lineY + bodyHeight + 8 + Graphics::LineSpacingOf(headerFont), width,
                              Graphics::kJustifyCentre, true, 0, -1, Graphics::kCurrentColor);
    }
}

// Adds up the insets and the blocks present; `something` puts a gap only between blocks that
// exist. With default insets and 24 pixel buttons, no text gives 48 + 24 + 8 = 80, and a header
// counted as 18 gives 48 + 18 + 8 + 24 + 8 = 106.
int Dialog::GetPreferredHeight(int forWidth)
{
    EnsureFonts();
    int total = contentBottom + contentTop + backgroundBottom + backgroundTop;
    bool something = false;
    if (!header.empty() && headerFont) {
        total += headerFont->GetHeight() - headerFont->GetLineGap();
        something = true;
    }
    if (!body.empty() && bodyFont) {
        if (something)
            total += spaceAfterHeader;
        Graphics measure;
        measure.SetFont(bodyFont);
        total += measure.DrawMultilineText(body, 0, 0,
                                           forWidth - contentRight - contentLeft - backgroundRight - backgroundLeft - 4,
                                           Graphics::LineSpacingOf(bodyFont) + bodyExtraSpacing, Graphics::kJustifyLeft,
                                           false);
        something = true;
    }
    if (!footer.empty() && buttonMode != kFooterButton && headerFont) {
        total += (something ? 8 : 0) + Graphics::LineSpacingOf(headerFont);
        something = true;
    }
    if (yesButton)
        return total + (something ? 8 : 0) + buttonHeight + 8;
    return total;
}

// ID_FOOTER is no answer, so the footer button neither reaches the listener nor changes the
// result.
bool Dialog::IsAnswer(const ButtonWidget* button) const
{
    return button && (button->name == "ID_YES" || button->name == "ID_NO");
}

void Dialog::ButtonPressed(ButtonWidget* button)
{
    if (dialogListener && IsAnswer(button))
        dialogListener->DialogButtonPressed(name, button);
}

void Dialog::ButtonReleased(ButtonWidget* button)
{
    if (!dialogListener || !IsAnswer(button))
        return;
    // Stored first, so that the listener can already read it through GetResult.
    result = button->name;
    dialogListener->DialogButtonReleased(name, button);
}

} // namespace Vela
