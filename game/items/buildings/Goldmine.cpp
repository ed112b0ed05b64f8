/*
 * Lights the mine's picture during a production cycle by choosing another cel, and sounds as the
 * cycle begins. DrawImage draws the picture itself instead of calling the base.
 */
#include "game/items/buildings/Goldmine.h"

#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace {
constexpr int32_t kLitCelsFrom = 9;
} // namespace

Goldmine::Goldmine() = default;

Goldmine::~Goldmine() = default;

void Goldmine::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    kindlooks::SetItemAnimation(*this, true);
}

void Goldmine::DrawImage(Vela::Graphics* graphics, bool)
{
    // Level 1 at work shows cel 10 and level 3 cel 12. At rest a negative frame is drawn as cel 0.
    int32_t cel = kindlooks::IsWorking(*this) ? level + kLitCelsFrom : std::max(frame, 0);
    if (image)
        graphics->DrawImageCell(image, pixelX + imageOffset.x, pixelY + imageOffset.y, cel);
    DrawExtraImages(graphics);
}

void Goldmine::OnStateBegin(const NState* state)
{
    Building::OnStateBegin(state);
    if (state->id == static_cast<int32_t>(BuildingState::Producing))
        GetItemWorld().PlaySound("SND_B_GEN_MINE");
}
