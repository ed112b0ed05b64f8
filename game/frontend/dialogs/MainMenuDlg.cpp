/*
 * Builds the main menu, sends its buttons to the dialog manager and decides what Play opens.
 * OnBeforeShow loads the picture group before it makes the field, because the field fetches its
 * pictures while it is constructed. OnHide takes the controls down again, and the destructor calls
 * it before deleting the group, so the field goes before its pictures do. A null field means that
 * there is no picture field at present, and the methods that use it test for that.
 */
#include "game/frontend/dialogs/MainMenuDlg.h"

#include "engine/system/KMiscTools.h"
#include "framework/app/VelaAppBase.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManager.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/NMainField.h"
#include "game/frontend/profiles/ModeProgress.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/widgets/WidgetManager.h"

namespace {
constexpr const char* kShowHighscores = "show_highscores";
constexpr int kHighscoresDelayMs = 100;

Vela::ResourceManager* Resources(Vela::VelaAppBase* application)
{
    return application ? application->GetResourceManager() : nullptr;
}
} // namespace

MainMenuDlg::MainMenuDlg(Vela::VelaAppBase* application, bool showHighscores)
    : NDialog(application, kLayout, nullptr), showHighscores(showHighscores)
{
    // The delayed signal comes back to OnSignal under the same name, which opens the popup.
    if (showHighscores && signals) {
        signals->AddSignal(kShowHighscores, kHighscoresDelayMs);
        signals->Start();
    }
}

MainMenuDlg::~MainMenuDlg()
{
    // Does nothing when the dialog was hidden before, since field is null by then.
    OnHide();
    if (Vela::ResourceManager* resources = Resources(application))
        resources->DeleteGroup(kPictureGroup);
}

void MainMenuDlg::OnBeforeShow()
{
    if (Vela::ResourceManager* resources = Resources(application))
        resources->LoadResources(kPictureGroup);
    Build();
    auto madeField = counted::ptr<Vela::NControl>(new NMainField(this));
    // A borrowed pointer: OnHide sets it to null when the controls are released.
    field = static_cast<NMainField*>(madeField.operator->());
    PrependControl(madeField, NMainField::kId);
    // With a manager already set, the hook is run by hand so that the new field is added and put
    // behind the buttons. Otherwise that waits for the next AddedToManager call.
    if (manager)
        AddedToManager(manager);
}

// The field goes behind the dialog: the buttons of the dialog's panel are
// the dialog's own children and must stand in front of the picture.
void MainMenuDlg::AddedToManager(Vela::WidgetManager* newManager)
{
    NDialog::AddedToManager(newManager);
    if (field) {
        // This can run more than once for the same field, so it is added only when the manager
        // lacks it.
        if (!newManager->HasWidget(field))
            newManager->AddWidget(field);
        newManager->PutBehind(field, this);
    }
}

void MainMenuDlg::SetVisible(bool on)
{
    NDialog::SetVisible(on);
    if (on)
        ShowAppStoreButton();
}

void MainMenuDlg::OnShow()
{
    ShowAppStoreButton();
}

void MainMenuDlg::ShowAppStoreButton()
{
    counted::ptr<Vela::NControl> found = FindControl("idAppStore");
    auto* button = found.IsValid() ? found->AsWidget() : nullptr;
    if (!button)
        return;
    // Without an application or its globals the button is hidden and disabled, just as when the
    // setting is off.
    const bool show = application && application->globals && application->globals->GetBoolean("SHOW_APPSTORE");
    button->SetVisible(show);
    button->SetDisabled(!show);
}

void MainMenuDlg::OnHide()
{
    if (!field)
        return;
    ReleaseControls();
    field = nullptr;
}

void MainMenuDlg::ReleaseControls()
{
    // The order matters: each widget leaves its parent while the list still holds a reference to
    // it, and only then are the references dropped.
    controlsById.clear();
    for (const counted::ptr<Vela::NControl>& control : controls)
        if (Vela::Widget* widget = control->AsWidget(); widget && widget->parent)
            widget->parent->RemoveWidget(widget);
    controls.clear();
}

void MainMenuDlg::RefreshTexts()
{
    NDialog::RefreshTexts();
    UpdateGreeting();
}

void MainMenuDlg::UpdateGreeting()
{
    if (field)
        field->RefreshPlayerTexts();
}

void MainMenuDlg::Play()
{
    ProfileManager* profiles = CurrentProfiles();
    if (!profiles)
        return;
    // If an episode had 10 levels, 20 opened ones would give episode 2 with remainder 0, so its
    // closing comics are due; 23 would leave remainder 3 and skip them. Zero also divides evenly,
    // hence the separate test. The episode is marked as shown before its comics open, so the next
    // Play moves on to the intro comics or the map.
    const int opened = profiles->GetOpenedLevelsCount();
    const int episode = opened / ModeProgress::kLevelsPerEpisode;
    if (opened != 0 && opened % ModeProgress::kLevelsPerEpisode == 0 && !profiles->IsEpisodeComicsShown(episode)) {
        profiles->SetEpisodeComicsShown(episode);
        Dialogs().OpenComics("after_episode_comics_" + std::to_string(episode));
    } else if (!profiles->IsIntroComicsShown()) {
        Dialogs().OpenComics("comics_01");
    } else {
        Dialogs().OpenMap(false);
    }
}

bool MainMenuDlg::OpenAppStore()
{
    Vela::VelaAppBase* app = Vela::gVelaAppBase;
    return OpenWebPage(app && app->globals ? app->globals->GetString("APPSTORE_URL") : std::string());
}

bool MainMenuDlg::OpenWebPage(const std::string& address)
{
    return launchFile(address.c_str(), true);
}

void MainMenuDlg::KeyDown(int key)
{
    // Enter starts the game and does not reach the base class.
    if (key == Vela::kKeyEnter)
        Play();
    else
        NDialog::KeyDown(key);
}

void MainMenuDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && value == "escape")
        Dialogs().OpenExit();
}

void MainMenuDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    const std::string& id = button->name;
    if (id == "idStartGame")
        Play();
    else if (id == "idChangePlayer")
        Dialogs().OpenProfiles();
    else if (id == "idOptions")
        Dialogs().OpenOptions(false);
    else if (id == "idSwitchMode")
        Dialogs().OpenChangeMode(this, "change_mode");
    else if (id == "idExit")
        Dialogs().OpenExit();
    else if (id == "idAppStore")
        OpenAppStore();
}

void MainMenuDlg::OnSignal(std::string, std::string signal)
{
    if (signal == kShowHighscores)
        Dialogs().OpenHighscores();
}
