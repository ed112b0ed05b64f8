/*
 * Shows a wreck with one particle effect, fire or smoke, chosen at Init from the "has_fire" value
 * and sized by the "big" subtype. UpdateVisuals advances the effect and Draw renders it over the
 * item's picture.
 */
#include "game/items/Wreck.h"

#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"
#include "ui/graphics/Graphics.h"

Wreck::Wreck()
{
    kindTag = "WRECK";
}

Wreck::~Wreck() = default;

bool Wreck::HitTest(int32_t, int32_t) const
{
    return false;
}

void Wreck::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    // The base comes first: the position and effect point read below are its members.
    LevelItem::Init(templates, entry);
    active = true;
    bool big = IsSubtype("big");
    float x = static_cast<float>(pixelX + effectPoint.x);
    float y = static_cast<float>(pixelY + effectPoint.y);
    ItemWorld& world = GetItemWorld();
    // A reference to the chosen slot, so the checks below serve both effects; the other slot stays
    // empty.
    std::unique_ptr<ItemParticle>& chosen = GetGameValue("has_fire") == "true" ? fire : smoke;
    if (&chosen == &fire)
        fire = world.MakeParticle(big ? "FireWreckBig" : "FireWreckMedium", x, y);
    else
        smoke = world.MakeParticle(big ? "BrandSmoke" : "BrandSmokeSmall", x, y);
    if (!chosen)
        return;
    // The five steps of 500 ms put the effect 2.5 seconds ahead.
    chosen->Start();
    // Burning and smoking already when the level is first shown.
    for (int i = 0; i < 5; i++)
        chosen->Update(500.0f);
}

void Wreck::UpdateVisuals(int32_t ms)
{
    LevelItem::UpdateVisuals(ms);
    if (fire)
        fire->Update(static_cast<float>(ms));
    if (smoke)
        smoke->Update(static_cast<float>(ms));
}

void Wreck::Draw(Vela::Graphics* graphics)
{
    LevelItem::Draw(graphics);
    if (fire) {
        graphics->PushState();
        fire->Render(graphics);
        graphics->PopState();
    }
    if (smoke)
        smoke->Render(graphics);
}
