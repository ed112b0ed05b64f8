/*
 * Sets up a resource item from its template, drives its birth effect and reports its completion or
 * appearance. Init settles the cave and floating flags that the later methods branch on, so it has
 * to run before them. The effect is made in Init and started in StartEffect; Update and
 * DrawOverlay pass time and drawing on to it.
 */
#include "game/items/ResourceItem.h"

#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"
#include "toolkit/events/GameEventIds.h"

ResourceItem::ResourceItem()
{
    kindTag = "RESOURCE";
}

ResourceItem::~ResourceItem() = default;

void ResourceItem::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    cave = IsSubtype("cave");
    floating = IsSubtype("floating");
    if (cave) {
        dialogText = GetGameValue("dialog_text");
        dialogImage = GetGameValue("dialog_image");
        dialogFrame = GetIntGameValue("dialog_frame");
    } else if (!floating) {
        RestartBlink();
    }
    if (!floating)
        bornEffect = GetItemWorld().MakeParticle("ResourceBorn", static_cast<float>(GetImageCentreX()),
                                                 static_cast<float>(GetImageCentreY()));
}

void ResourceItem::StartEffect()
{
    if (floating || !bornEffect)
        return;
    // The centre is read again, so the effect starts where the item is now, not where it was at
    // Init.
    bornEffect->SetPosition(static_cast<float>(GetImageCentreX()), static_cast<float>(GetImageCentreY()));
    bornEffect->Start();
}

void ResourceItem::Update(int32_t ms)
{
    LevelItem::Update(ms);
    if (!floating && bornEffect)
        bornEffect->Update(static_cast<float>(ms));
}

void ResourceItem::DrawOverlay(Vela::Graphics* graphics)
{
    LevelItem::DrawOverlay(graphics);
    if (!floating && bornEffect)
        bornEffect->Render(graphics);
}

void ResourceItem::CompleteAction()
{
    LevelItem::CompleteAction();
    // Only a cave passes its completion on here; for the other kinds the base's work is all that
    // happens.
    if (cave)
        NotifyActionComplete();
}

// A resource appearing on a board nobody plays (the valley) tells the
// listeners so they can send a worker themselves.
void ResourceItem::NotifyAvailable()
{
    if (!interactive && !floating)
        PostEvent(GameEventId::kResourceAvailable, 0);
}

void ResourceItem::SetGives(int32_t food, int32_t wood, int32_t stones, int32_t gold, int32_t water)
{
    gives = { food, wood, stones, gold, water };
}
