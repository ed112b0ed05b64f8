/*
 * Puts a valley board into a dialog frame for as long as the screen is shown. OnBeforeShow builds
 * the board and OnShow picks the one button that fits the value; Next or Back then stops the loop
 * sound and opens the following screen. OnHide and the destructor share ReleaseField, which takes
 * everything down once.
 */
#include "game/frontend/flow/ValleysDlg.h"

#include "framework/app/GlobalValues.h"
#include "framework/app/VelaAppBase.h"
#include "framework/media/NPlayer.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/valley/NValleyField.h"
#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/widgets/WidgetManager.h"

#include <cstdio>

namespace {

constexpr const char* kFieldId = "idValleyField";

// Names the controls SetVisible must leave alone; otherwise showing the dialog would bring up the
// button that OnShow hides.
bool KeepsOwnVisibility(const std::string& id)
{
    return id == "idNext" || id == "idBack" || id == "idUnderTop" || id == "idUnderBottom";
}

// The lava's alpha comes from the application's global values, and is 0 when there is no
// application or it has none.
std::unique_ptr<BoardScene> MakeScene()
{
    const Vela::GlobalValues* globals = Vela::gVelaAppBase ? Vela::gVelaAppBase->globals : nullptr;
    return std::make_unique<LevelScene>(globals ? globals->GetInteger("LAVA_ALPHA") : 0);
}

} // namespace

ValleysDlg::ValleysDlg(Vela::VelaAppBase* application, int valueGiven, bool expertGiven)
    : NDialog(application, kLayout, nullptr), value(valueGiven), expert(expertGiven)
{
    Build();
    backButton = &RequireControl<Vela::NButton>(*this, "idBack");
    nextButton = &RequireControl<Vela::NButton>(*this, "idNext");
}

ValleysDlg::~ValleysDlg() { ReleaseField(); }

// The host is made first because the board's constructor takes it by reference. The control list
// holds the board through a counted pointer; valleyField is just a plain pointer to it.
void ValleysDlg::OnBeforeShow()
{
    valleyHost = std::make_unique<AppValleyHost>(CurrentProfiles(), DialogManager::Instance());
    auto* field = new NValleyField(value == 1, expert, this, kFieldId, *valleyHost, valleyItems, valleyHost.get(),
                                   MakeScene());
    valleyField = field;
    PrependControl(counted::ptr<Vela::NControl>(field), kFieldId);
    Vela::NPlayer::Instance()->PlayLoopSound("SND_FON");
    Vela::NPlayer::Instance()->PlayMenuMusic();
}

void ValleysDlg::OnShow()
{
    backButton->SetVisible(value == 0);
    nextButton->SetVisible(value != 0);
}

void ValleysDlg::OnHide() { ReleaseField(); }

// A second call returns at once, since valleyField is null by then. The level is cleared and the
// widgets leave the manager while the controls still exist; only then is the list emptied. The
// button pointers are nulled with it, and KeyDown tests them for that reason.
void ValleysDlg::ReleaseField()
{
    if (!valleyField)
        return;
    valleyField->ClearLevel();
    controlsById.clear();
    if (manager)
        for (const counted::ptr<Vela::NControl>& control : controls)
            if (Vela::Widget* widget = control->AsWidget())
                manager->RemoveWidget(widget);
    controls.clear();
    valleyField = nullptr;
    backButton = nullptr;
    nextButton = nullptr;
}

void ValleysDlg::SetVisible(bool on)
{
    IDialog::SetVisible(on);
    ShowBlackWidget(on);
    for (const counted::ptr<Vela::NControl>& control : controls) {
        Vela::Widget* widget = control->AsWidget();
        if (widget && !KeepsOwnVisibility(widget->name))
            widget->SetVisible(on);
    }
}

void ValleysDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idNext")
        Next();
    else if (button->name == "idBack")
        Back();
}

// Enter stands for whichever button is visible; other keys keep the dialog's usual handling.
void ValleysDlg::KeyDown(int key)
{
    if (key != Vela::kKeyEnter) {
        NDialog::KeyDown(key);
        return;
    }
    if (nextButton && nextButton->visible)
        Next();
    else if (backButton && backButton->visible)
        Back();
}

void ValleysDlg::Next()
{
    Vela::NPlayer::Instance()->StopLoopSound();
    ProfileManager* profiles = CurrentProfiles();
    const int opened = profiles ? profiles->GetOpenedLevelsCount() : 0;
    const bool changed = profiles && opened != profiles->GetRecord().CurrentMode().openedAtLastVisit;
    const int level = profiles ? profiles->GetCurrentLevel() : 0;
    // Comics play after levels 10, 20, 30 and 40, and only if the count of opened levels differs
    // from the last visit. With level 20 current and 21 opened against 20 before, episode 2 is
    // marked as shown and "after_episode_comics_2" opens. Level 50, or a replay that opened
    // nothing, goes to the map.
    if (level != 0 && level % 10 == 0 && level <= 40 && changed) {
        profiles->SetEpisodeComicsShown(opened / 10);
        char name[48];
        std::snprintf(name, sizeof name, "after_episode_comics_%d", level / 10);
        Dialogs().OpenComics(name);
        return;
    }
    Dialogs().OpenMap(false);
}

void ValleysDlg::Back()
{
    Vela::NPlayer::Instance()->StopLoopSound();
    Dialogs().OpenMap(false);
}
