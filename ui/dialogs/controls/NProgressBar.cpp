/*
 * Draws a two-layer bar and keeps a separate caption widget in step with it. The manager holds the
 * caption beside the bar, not inside it, so adding, removing, hiding and moving are each passed on
 * by hand. Configure takes images and font from the style, then places both widgets. After that
 * SetProgress only stores the fraction and asks for a redraw, and Draw turns it into a width.
 */
#include "ui/dialogs/controls/NProgressBar.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "ui/dialogs/ControlAttributes.h"
#include "ui/dialogs/controls/NText.h"
#include "ui/graphics/Graphics.h"
#include "ui/widgets/WidgetManager.h"

namespace Vela {

NProgressBar::NProgressBar() : caption(std::make_unique<NText>())
{
    mouseVisible = false;
    caption->hAlign = 0;
    caption->vAlign = 0;
}

NProgressBar::NProgressBar(const counted::ptr<XmlControl>& control, IDialog* owner) : NProgressBar()
{
    this->owner = owner;
    description = control;
    Configure(*control->GetStyle());
}

NProgressBar::~NProgressBar()
{
    RemoveAllWidgets(true, true);
    // The caption must leave its parent here, before the unique_ptr member frees it, or the parent
    // would keep a dangling pointer.
    if (caption && caption->parent)
        caption->parent->RemoveWidget(caption.get());
}

void NProgressBar::Configure(const XmlStyle& style)
{
    name = description->GetId();
    const std::string textId = style.GetParamString("textid");
    if (!textId.empty())
        caption->SetText(GetStringById(textId));
    clip = !style.GetParamBool("nocrop_image");
    textShiftX = style.GetParamInt("hor_text_shift");
    textShiftY = style.GetParamInt("ver_text_shift");
    VelaImage* sizing = ApplyImages(style);
    ApplyFont(style);
    Resize(ControlAttributes::OnScreen(*this, ControlAttributes::DialogRect(*this, style, sizing)));
    // The Resize above only shifted the caption by the bar's movement; this sets its real offset
    // and size, which later resizes of the bar keep.
    caption->Resize(x + textShiftX, y + textShiftY, width, height);
}

VelaImage* NProgressBar::ApplyImages(const XmlStyle& style)
{
    if (VelaImage* sheet = ControlAttributes::Image(style, "multi_image")) {
        SetImage(sheet);
        return sheet;
    }
    if (VelaImage* image = ControlAttributes::Image(style, "bg"))
        backImage = image;
    if (VelaImage* image = ControlAttributes::Image(style, "fg"))
        barImage = image;
    return backImage;
}

void NProgressBar::ApplyFont(const XmlStyle& style)
{
    if (VelaFont* named = ControlAttributes::Font(style, "name"))
        caption->font = named;
    ControlAttributes::Colour(style, "text_color", caption->textColor);
}

void NProgressBar::SetImage(VelaImage* image)
{
    barImage = backImage = image;
    barCel = 1;
    backCel = 0;
}

void NProgressBar::SetProgress(float fraction)
{
    progress = fraction;
    MarkDirty();
}

void NProgressBar::AddedToManager(WidgetManager* newManager)
{
    Widget::AddedToManager(newManager);
    newManager->AddWidget(caption.get());
}

void NProgressBar::RemovedFromManager(WidgetManager* oldManager)
{
    Widget::RemovedFromManager(oldManager);
    oldManager->RemoveWidget(caption.get());
}

void NProgressBar::SetVisible(bool on)
{
    Widget::SetVisible(on);
    caption->SetVisible(on);
}

void NProgressBar::Resize(int newX, int newY, int newWidth, int newHeight)
{
    // Widget::Resize overwrites x and y, and the caption's offset needs the old values: when the
    // bar moves from 100 to 130, a caption at 105 goes to 130 + 105 - 100 = 135.
    const int oldX = x;
    const int oldY = y;
    Widget::Resize(newX, newY, newWidth, newHeight);
    caption->Resize(x + caption->x - oldX, y + caption->y - oldY, caption->width, caption->height);
}

void NProgressBar::Draw(Graphics* graphics)
{
    if (backCel >= 0 && backImage)
        graphics->DrawImageCell(backImage, 0, 0, backCel);
    if (barCel < 0 || !barImage)
        return;
    // The width is cut to whole pixels: 0.333 of a 200-wide cel gives 66. The same rectangle is
    // passed twice, so the bar is cropped, not stretched. Nothing clamps the fraction here.
    const int fillWidth = static_cast<int>(static_cast<float>(barImage->GetCelWidth()) * progress);
    const Rect filled(0, 0, fillWidth, barImage->GetCelHeight());
    graphics->DrawImageCell(barImage, filled, filled, 0, barCel);
}

} // namespace Vela
