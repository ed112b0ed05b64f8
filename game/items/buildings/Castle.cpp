/*
 * Draws a castle's pennants, writes its worker count into the tooltip and sounds when a build
 * ends. The item animation is set again after each Building::Update, and DrawExtraImages reads the
 * resulting cel.
 */
#include "game/items/buildings/Castle.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace {
// Each copy overlaps the one above by this much.
constexpr int32_t kCopyOverlap = 10;

// Picks one of three plural forms: 1, then 2 to 4, then the rest, so 0 and 5 both take the last.
const char* WorkersTextId(int32_t count)
{
    if (count == 1)
        return "GAME_CASTLE_WORKER";
    if (count >= 2 && count <= 4)
        return "GAME_CASTLE_WORKERS";
    return "GAME_CASTLE_WORKERS_MANY";
}
} // namespace

Castle::Castle() = default;

Castle::~Castle() = default;

void Castle::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    kindlooks::SetItemAnimation(*this, true);
}

void Castle::Update(int32_t ms)
{
    Building::Update(ms);
    kindlooks::SetItemAnimation(*this, true);
}

void Castle::DrawExtraImages(Vela::Graphics* graphics)
{
    if (!animationImage)
        return;
    int32_t w = animationImage->GetCelWidth();
    int32_t h = animationImage->GetCelHeight();
    // At least 1, as the modulo below would otherwise divide by zero on a sheet without cels.
    int32_t count = std::max(1, animationImage->GetCols() * animationImage->GetRows());
    int32_t left = pixelX + animCenter.x - w / 2;
    int32_t top = pixelY + animCenter.y - h / 2;
    // Each copy runs 10 cels ahead of the one above. With h 60, 20 cels and animationCel 3, level
    // 3 draws cels 3, 13 and 3 at top, top + 50 and top + 100. Level 0 draws none.
    for (int32_t i = 0; i < level; i++)
        graphics->DrawImageCelRect(animationImage, left, top + i * (h - kCopyOverlap), (animationCel + 10 * i) % count);
}

void Castle::GetInfoText(std::wstring& text, const std::wstring& linesColor)
{
    if (!interactive)
        return;
    int32_t workers = GetItemWorld().GetUnitsCount(board);
    text += L"\n" + linesColor + std::to_wstring(workers) + L" " + Vela::GetStringById(WorkersTextId(workers));
}

// The base call comes first, so the new level is in place when the sound plays.
void Castle::OnStateEnd(const NState* state)
{
    Building::OnStateEnd(state);
    if (state->id == static_cast<int32_t>(BuildingState::Building))
        GetItemWorld().PlaySound("SND_B_NEW_UNIT");
}
