#pragma once

#include "game/frontend/dialogs/NameField.h"
#include "ui/dialogs/NDialog.h"

#include <string>

// What both player-name dialogs share: the name field under the name rules,
// the request that travels back with the answer, OK by button or Enter and
// Cancel by button or Escape (also while the field has the keyboard), and
// the check that refuses an empty name or one the player list holds.
// Requests "first_profile" and "need_one_profile" cannot be cancelled: the
// game needs a player.
class NameDlg : public Vela::NDialog {
public:
    // The dialog answers "ok" or "cancel" with the request to the receiver
    // (not owned, may be null). Raises counted::NullPointerException when
    // the layout has no "idEdit".
    NameDlg(Vela::VelaAppBase* application, const std::string& layoutId, const std::string& request,
            Vela::IDialogResult* receiver);

    // The text of the name field.
    std::wstring GetName() const { return field.GetName(); }
    const std::string& GetRequest() const { return request; }
    NameField& Field() { return field; }
    bool IsMandatory() const;

    void SetVisible(bool on) override;
    void GotFocus() override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;
    void TextEntered(std::string fieldName, std::wstring text) override;
    bool AllowKey(std::string fieldName, int key) override;
    bool AllowChar(std::string fieldName, wchar_t typed) override;
    bool AllowText(std::string fieldName, std::wstring text) override;

protected:
    // The name the player may take: not empty and not another player's.
    // A refused name opens a message on top ("ENTER_SOME_NAME" when empty,
    // "ENTER_ANOTHER_NAME" when taken) and stays in the field.
    bool CheckName();
    // A name equal to this one passes although the list holds it.
    std::wstring ownName;

    virtual void Ok() = 0;
    virtual void Cancel();

    std::string request;

private:
    // Built before the field looks its control up.
    static const std::string& BuildFirst(NDialog& dialog, const std::string& request);

    NameField field;
};
