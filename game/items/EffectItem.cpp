#include "game/items/EffectItem.h"

#include "framework/util/MersenneTwister.h"
#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"

EffectItem::EffectItem()
{
    kindTag = "EFFECT_ITEM";
}

EffectItem::~EffectItem() = default;

bool EffectItem::HitTest(int32_t, int32_t) const
{
    return false;
}

void EffectItem::Draw(Vela::Graphics*) {}

void EffectItem::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    elapsed = 0;
    intervalMin = GetIntGameValue("effect_gen_time_min");
    intervalMax = GetIntGameValue("effect_gen_time_max");
    nextEmission = Vela::RandInt(intervalMin, intervalMax);
}

// Without a positive interval the spot would start a new effect on every
// tick, about a hundred a second; such a spot stays quiet instead.
void EffectItem::Update(int32_t ms)
{
    LevelItem::Update(ms);
    if (!Emits())
        return;
    elapsed += ms;
    if (elapsed >= nextEmission)
        StartEffect();
}

void EffectItem::StartEffect()
{
    elapsed = 0;
    nextEmission = Vela::RandInt(intervalMin, intervalMax);
    GetItemWorld().CreateBoardParticle(board, "GeyserCave", static_cast<float>(pixelX + imageOffset.x),
                                       static_cast<float>(pixelY + imageOffset.y));
}

Vela::TooltipText EffectItem::GetTooltip(bool)
{
    return {};
}
