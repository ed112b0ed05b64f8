/*
 * Shows the episode map and leads from it to a level, the valleys or the main menu. OnBeforeShow
 * builds the layout and adds an NMapField, which holds the dots. The start button and Enter go
 * through StartSelectedLevel, a double click on a dot arrives as an event, and both end in
 * OpenLevel.
 */
#include "game/frontend/flow/MapDlg.h"

#include "framework/app/VelaAppBase.h"
#include "framework/media/NPlayer.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/flow/NMapField.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/controls/ButtonWidget.h"

#include <cstdlib>

MapDlg::MapDlg(Vela::VelaAppBase* application) : NDialog(application, kLayout, nullptr) {}

void MapDlg::OnBeforeShow()
{
    Build();
    // The counted pointer handed to PrependControl shares ownership; the member is a plain pointer
    // for later calls to the field.
    field = new NMapField(this);
    PrependControl(counted::ptr<Vela::NControl>(field), NMapField::kId);
    ProfileManager* profiles = CurrentProfiles();
    if (profiles)
        profiles->StoreMapVisit();
    // No current player is treated like one without opened levels.
    if (!profiles || profiles->GetOpenedLevelsCount() == 0)
        CentreBackButton();
    Vela::NPlayer* player = Vela::NPlayer::Instance();
    player->PlayLoopSound("SND_FON_MAP");
    player->PlayMenuMusic();
}

// A player with no level won yet has only the way back besides the map.
void MapDlg::CentreBackButton()
{
    counted::ptr<Vela::NControl> found = FindControl("idBack");
    Vela::Widget* back = found.IsValid() ? found->AsWidget() : nullptr;
    if (!back)
        return;
    const int screenWidth = application ? application->GetWidth() : GameApp::kScreenWidth;
    // Only x changes: a button 200 wide on a screen 1024 wide moves to 412.
    back->Resize((screenWidth - back->width) / 2, back->y, back->width, back->height);
}

void MapDlg::OnShow()
{
    counted::ptr<Vela::NControl> found = FindControl("idValleys");
    Vela::Widget* valleys = found.IsValid() ? found->AsWidget() : nullptr;
    if (!valleys)
        return;
    const ProfileManager* profiles = CurrentProfiles();
    // The valleys button stays hidden without a player or without valley items.
    valleys->SetVisible(profiles && profiles->HasValleyItems());
}

void MapDlg::KeyChar(int character)
{
    if (field)
        field->KeyChar(character);
}

void MapDlg::KeyDown(int key)
{
    // Enter is taken here and does not reach the base dialog; other keys do.
    if (key == Vela::kKeyEnter)
        StartSelectedLevel();
    else
        NDialog::KeyDown(key);
}

void MapDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    const std::string& id = button->name;
    if (id == "idStartGame")
        StartSelectedLevel();
    else if (id == "idValleys")
        Dialogs().OpenValleys(false, 0);
    else if (id == "idBack")
        Dialogs().OpenMainMenu(false);
}

void MapDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    // The value is the dot's index as text, counted from 0.
    if (type == "dot_doubleclick")
        OpenLevel(std::atoi(value.c_str()));
}

void MapDlg::StartSelectedLevel()
{
    if (!field)
        return;
    counted::ptr<Dot> dot = field->GetSelectedDot();
    // A blocked bonus level is ignored without any message.
    if (dot.IsValid() && !dot->IsBlocked())
        OpenLevel(dot->GetIndex());
}

void MapDlg::OpenLevel(int index)
{
    // Dots count from 0, levels from 1: index 40 opens level 41.
    Dialogs().OpenLoadLevel(index + 1);
}
