/*
 * Handles a pick-up that completes the moment its action starts. StartAction posts the tag event
 * and marks the item completed itself, without calling the base class's version. Init prepares
 * bornEffect for StartEffect to start, and LaunchComet turns the subtype into a number for the
 * item world.
 */
#include "game/items/Bonus.h"

#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"
#include "toolkit/events/GameEventIds.h"

Bonus::Bonus()
{
    kindTag = "BONUS";
}

Bonus::~Bonus() = default;

int32_t Bonus::KindOf(const std::string& subtype)
{
    const char* kinds[] = { "boots", "clock", "res_boost", "road_boost", "action_boost" };
    // The order of the list fixes the numbers: road_boost at index 3 gives 4, and 0 is left for no
    // match.
    for (int32_t i = 0; i < 5; i++)
        if (subtype == kinds[i])
            return i + 1;
    return 0;
}

void Bonus::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    bornEffect = GetItemWorld().MakeParticle("ResourceBorn", static_cast<float>(GetImageCentreX()),
                                             static_cast<float>(GetImageCentreY()));
}

void Bonus::StartEffect()
{
    if (!bornEffect)
        return;
    // The centre is read again, so the effect follows an item whose position changed after Init.
    bornEffect->SetPosition(static_cast<float>(GetImageCentreX()), static_cast<float>(GetImageCentreY()));
    bornEffect->Start();
}

void Bonus::Update(int32_t ms)
{
    LevelItem::Update(ms);
    if (bornEffect)
        bornEffect->Update(static_cast<float>(ms));
}

void Bonus::DrawOverlay(Vela::Graphics* graphics)
{
    LevelItem::DrawOverlay(graphics);
    if (bornEffect)
        bornEffect->Render(graphics);
}

void Bonus::PlayResourceInEffect()
{
    effect.Load("bonus_in");
    effect.Start();
    effectStarted = true;
}

void Bonus::StartAction()
{
    actionRunning = false;
    if (!tag.empty())
        PostTagEvent(GameEventId::kItemActionStarted, tag, 0);
    completed = true;
}

void Bonus::LaunchComet()
{
    // bonusTime must be set before this call; it is 0 until then.
    GetItemWorld().LaunchBonusComet(board, KindOf(templateSubtype), bonusTime,
                                    static_cast<float>(GetImageCentreX()), static_cast<float>(GetImageCentreY()));
}
