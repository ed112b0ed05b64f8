/*
 * Keeps a set of ribbon texts, adds one on request, and moves and draws them together. Time comes
 * only from the caller of UpdateRibbons, and drawing depends on the field's own visible flag.
 */
#include "game/frontend/flow/NRibbonsField.h"

#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManagerException.h"
#include "ui/dialogs/IDialog.h"
#include "ui/hud/RibbonTip.h"

NRibbonsField::NRibbonsField(const std::string& id, Vela::NControl* parent)
{
    name = id;
    // Stays null when the parent is not an IDialog as well as when there is no parent.
    owner = parent ? dynamic_cast<Vela::IDialog*>(parent) : nullptr;
    Resize(0, 0, 1024, 768);
    mouseVisible = false;
    hasTransparencies = true;
    ribbons.DeleteAll();
}

void NRibbonsField::AddRibbon(const std::wstring& text, float x, float y)
{
    auto* ribbon = new Vela::RibbonTip();
    ribbon->topLimit = -34.0f;
    ribbon->rightLimit = width;
    ribbon->bottomLimit = height;
    // Without its font a ribbon draws no text; the valley goes on.
    try {
        ribbon->font = Vela::GetFontById(kFont);
    } catch (const Vela::ResourceManagerException&) {
        ribbon->font = nullptr;
    }
    ribbon->leftImage = Vela::GetImageById("IMAGE_II_RIBBON_TEXT_LEFT", false);
    ribbon->rightImage = Vela::GetImageById("IMAGE_II_RIBBON_TEXT_RIGHT", false);
    ribbon->Show(1, x, y, false, text);
    // Added only once its limits, font, pictures and text are set, so the array never holds a
    // half-prepared ribbon.
    ribbons.Add(ribbon);
}

void NRibbonsField::UpdateRibbons(int dtMs)
{
    ribbons.Update(dtMs);
    MarkDirty();
}

void NRibbonsField::Draw(Vela::Graphics* graphics)
{
    if (visible)
        ribbons.Draw(graphics);
}
