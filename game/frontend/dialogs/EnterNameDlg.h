#pragma once

#include "game/frontend/dialogs/NameDlg.h"

// Asks a player's new name (request "edit": renaming; the old name itself
// is accepted and changes nothing). The mode is not touched.
class EnterNameDlg : public NameDlg {
public:
    static constexpr const char* kLayout = "EnterNameMenu";

    // Raises counted::NullPointerException when the layout lacks "idEdit".
    EnterNameDlg(Vela::VelaAppBase* application, const std::string& request, const std::wstring& name,
                 Vela::IDialogResult* receiver);

    const std::wstring& GetStartName() const { return startName; }

protected:
    void Ok() override;

private:
    std::wstring startName;
};
