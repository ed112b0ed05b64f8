/*
 * Keeps the shown list of players in step with the users file and the profile manager. Adding and
 * renaming go to the profile manager first and then read the list again from the file; removing
 * works the other way, changing the list, writing it out and then deleting the profile. Name and
 * question dialogs report back to OnDialogResult, where the request id picks the step. The old
 * name of a rename waits in the dialog manager meanwhile.
 */
#include "game/frontend/dialogs/ProfilesDlg.h"

#include "framework/app/VelaAppBase.h"
#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/NameDlg.h"
#include "game/frontend/profiles/AppProfileHost.h"
#include "game/frontend/profiles/PlayerList.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NList.h"

#include <vector>

namespace {

// Empty when the answering dialog is not a name dialog; RenameTo ignores an empty name.
std::wstring EnteredName(Vela::NDialog* dialog)
{
    auto* named = dynamic_cast<NameDlg*>(dialog);
    return named ? named->GetName() : std::wstring();
}

} // namespace

ProfilesDlg::ProfilesDlg(Vela::VelaAppBase* application)
    : NDialog(application, kLayout, nullptr),
      list(&RequireControl<Vela::NList>(Built(*this), "idList")),
      newButton(&RequireControl<Vela::NButton>(*this, "idNewBtn"))
{
    ReadUsersList();
}

void ProfilesDlg::ReadUsersList()
{
    list->RemoveAll();
    std::vector<std::wstring> names;
    if (PlayerList::Read(ProfileManager::DataFilePath(ProfileManager::kUsersFile), names) ==
        PlayerList::Status::kUnreadable) {
        if (application)
            application->ShowMessage(L"Message", L"Could not read contents of users.dat");
    }
    for (const std::wstring& name : names)
        list->AddLine(name, false);
    if (ProfileManager* profiles = CurrentProfiles())
        Select(profiles->GetCurrentName());
    ShowNewButton();
}

bool ProfilesDlg::WriteUsersList()
{
    return PlayerList::Write(ProfileManager::DataFilePath(ProfileManager::kUsersFile), list->lines);
}

void ProfilesDlg::Select(const std::wstring& name)
{
    const int line = list->GetLineIdx(name);
    // A name the list lacks gives a negative line, and the selection stays as it was.
    if (line >= 0)
        list->SetSelect(line);
}

void ProfilesDlg::ShowNewButton()
{
    newButton->SetVisible(list->GetLineCount() < static_cast<int>(PlayerList::kMaxPlayers));
}

void ProfilesDlg::SetVisible(bool on)
{
    NDialog::SetVisible(on);
    if (on)
        ShowNewButton();
}

void ProfilesDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    const std::string& id = button->name;
    if (id == "idOkBtn")
        Choose();
    else if (id == "idNewBtn")
        Dialogs().OpenEnterFirstName("new", this);
    else if (id == "idEditBtn")
        Rename();
    else if (id == "idRemoveBtn")
        Dialogs().OpenYesNo("PROFILES_SURE_DELETE", "remove_profile", this);
}

void ProfilesDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && (value == "escape" || value == "enter"))
        Choose();
}

void ProfilesDlg::Choose()
{
    const std::wstring chosen = list->GetSelectedLine();
    ProfileManager* profiles = CurrentProfiles();
    // With nothing selected or no profile manager the current player stays, and the dialog closes
    // all the same.
    if (!chosen.empty() && profiles)
        profiles->SetCurrentProfile(chosen);
    CloseDialog(*this);
}

void ProfilesDlg::Rename()
{
    const std::wstring selected = list->GetSelectedLine();
    if (selected.empty())
        return;
    // Stored before the dialog opens, as its answer brings only the new name; RenameTo reads the
    // old one back.
    Dialogs().SetEditedName(selected);
    Dialogs().OpenEnterName("edit", selected, this);
}

void ProfilesDlg::OnDialogResult(Vela::NDialog* dialog, std::string requestId, std::string answer)
{
    if ((requestId == "new" || requestId == "need_one_profile") && answer == "ok")
        AddEntered(EnteredName(dialog));
    else if (requestId == "edit" && answer == "ok")
        RenameTo(EnteredName(dialog));
    else if (requestId == "remove_profile" && answer == "yes")
        RemoveSelected();
    // Run whatever the answer, because an add or a removal can cross the player limit.
    ShowNewButton();
}

void ProfilesDlg::AddEntered(const std::wstring& name)
{
    ProfileManager* profiles = CurrentProfiles();
    if (!profiles || !profiles->AddUser(name))
        return;
    ReadUsersList();
    // Reading the list selects the current player, so the new one has to be selected afterwards.
    Select(name);
}

// The profile manager moves the file, the list entry, the score and the
// current name together, or nothing; the list here follows the file.
void ProfilesDlg::RenameTo(const std::wstring& newName)
{
    ProfileManager* profiles = CurrentProfiles();
    if (!profiles || newName.empty() || profiles->IsUserNameTaken(newName))
        return;
    const std::wstring oldName = Dialogs().GetEditedName();
    if (!profiles->RenameProfile(oldName, newName))
        return;
    Dialogs().SetEditedName(newName);
    ReadUsersList();
    Select(newName);
}

void ProfilesDlg::RemoveSelected()
{
    const int selected = list->selectIdx;
    if (selected < 0 || selected >= list->GetLineCount())
        return;
    // The name is taken before the line goes, as DeleteProfile still needs it.
    const std::wstring name = list->GetStringAt(selected);
    list->RemoveLine(selected);
    WriteUsersList();
    if (ProfileManager* profiles = CurrentProfiles())
        profiles->DeleteProfile(name);
    const int last = list->GetLineCount() - 1;
    // The next player moves up into the selection; after the bottom one the new bottom is chosen.
    // With three lines, removing index 2 gives min(2, 1) = 1, and removing the sole line gives -1.
    list->SetSelect(std::min(selected, last));
    if (application)
        application->WriteSettingString(AppProfileHost::kUserNameKey, L"", false);
    // An emptied list asks for a new player; its "ok" comes back through OnDialogResult to
    // AddEntered.
    if (list->GetLineCount() == 0)
        Dialogs().OpenEnterFirstName("need_one_profile", this);
}
