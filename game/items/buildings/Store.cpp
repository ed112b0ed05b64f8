/*
 * Shows a two-part worker scene while the building is idle, unlike the kinds whose scene runs
 * during production, and adds a carry line to the info text. Init builds the scene, Update runs or
 * pauses it, and OnPartFinished passes on the notice that renews it.
 */
#include "game/items/buildings/Store.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"

Store::Store() : scene(this)
{
    subKind = "STORE";
}

Store::~Store() = default;

void Store::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    workImage = Vela::GetImageById("EP01_WORKER_STORE_WORK", false);
    readImage = Vela::GetImageById("EP01_WORKER_STORE_READ", false);
    ScenePart read { readImage };
    // Frame 5 of the reading strip is held for 500 ms each time the strip plays.
    read.holds = { { 5, 500 } };
    scene.SetParts({ workImage }, read);
}

void Store::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    scene.OnPartFinished(objectName, part);
}

void Store::Update(int32_t ms)
{
    Building::Update(ms);
    scene.Run(kindlooks::IsIdle(*this), *this, ms);
}

void Store::DrawExtraImages(Vela::Graphics* graphics)
{
    if (isHappy)
        DrawDoors(graphics);
    else if (kindlooks::IsIdle(*this))
        scene.Draw(graphics, *this);
    else if (kindlooks::ShowsStillWhileDown(*this))
        kindlooks::DrawStill(graphics, *this);
}

void Store::GetInfoText(std::wstring& text, const std::wstring& linesColor)
{
    int32_t addValue = GetIntGameValue("add_value");
    if (addValue == 0 || GetItemWorld().IsValleyBoard(board))
        return;
    text += L"\n" + linesColor;
    // The value becomes the end of the string id: 2 looks up GAME_STOREHOUSE_ADD_2.
    if (addValue >= 1 && addValue <= 3)
        text += Vela::GetStringById("GAME_STOREHOUSE_ADD_" + std::to_string(addValue));
}
