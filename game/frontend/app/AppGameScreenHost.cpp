#include "game/frontend/app/AppGameScreenHost.h"

#include "framework/resources/ResourceManager.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/app/GameBoardHost.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "toolkit/effects/EffectsLayer.h"

counted::ptr<LevelDescription> AppGameScreenHost::GetLevelDescription()
{
    return app.GetLevelDescriptionPtr();
}

void AppGameScreenHost::DeleteResourceGroup(const std::wstring& group)
{
    // A level stopped again after its description was cleared names no
    // group, and to the resource manager no name means every group: the
    // map and the menus would lose the pictures they are drawing.
    if (group.empty())
        return;
    if (Vela::ResourceManager* resources = app.GetResourceManager())
        resources->DeleteGroup(group);
}

void AppGameScreenHost::ReloadProfile()
{
    if (ProfileManager* profiles = app.GetProfileManager())
        profiles->LoadProfile();
}

LevelBoard* AppGameScreenHost::CreateBoard()
{
    auto* board = new LevelBoard(LevelBoard::Clock(), app.GetBoardHost());
    InstallLevelScene(*board);
    return board;
}

Vela::Widget* AppGameScreenHost::CreateEffectsLayer()
{
    return new EffectsLayer();
}

void AppGameScreenHost::LinkEffectsLayer(Vela::Widget* layer, LevelBoard* board)
{
    if (board)
        board->LinkScreenEffects(dynamic_cast<EffectsLayer*>(layer));
}

void AppGameScreenHost::EmptyEffectsLayer(Vela::Widget* layer)
{
    if (auto* effects = dynamic_cast<EffectsLayer*>(layer))
        effects->DeleteAll();
}
