#pragma once

#include "ui/dialogs/IDialogResult.h"
#include "ui/dialogs/NDialog.h"

#include <string>

namespace Vela {
class NButton;
class NList;
}

// The players of "users.dat": pick one (OK, Enter, Escape), make a new one
// (while fewer than eight), rename or remove the selected one. It stays
// behind the name and question dialogs it opens and follows their answers.
class ProfilesDlg : public Vela::NDialog, public Vela::IDialogResult {
public:
    static constexpr const char* kLayout = "ProfilesMenu";

    // Raises counted::NullPointerException when the layout lacks "idList"
    // or "idNewBtn".
    explicit ProfilesDlg(Vela::VelaAppBase* application);

    // The list from "users.dat" with the current player selected; an
    // unreadable file is reported and leaves the list empty.
    void ReadUsersList();
    // False when the file was not written.
    bool WriteUsersList();

    // Shown again over a closed name dialog, the new-player button keeps
    // its rule.
    void SetVisible(bool on) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;
    void OnDialogResult(Vela::NDialog* dialog, std::string requestId, std::string answer) override;

    Vela::NList& List() const { return *list; }

private:
    void Choose();
    void Rename();
    void AddEntered(const std::wstring& name);
    void RenameTo(const std::wstring& newName);
    void RemoveSelected();
    void Select(const std::wstring& name);
    void ShowNewButton();

    Vela::NList* list;
    Vela::NButton* newButton;
};
