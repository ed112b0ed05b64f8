/*
 * Fills the maker table with one factory for each dialog id used here. A maker receives a
 * DialogArgs, passes its application through MenuApplication and hands on just the fields that its
 * dialog's constructor takes. Whoever opens a dialog must therefore fill the fields read by the
 * maker of that id. No dialog is built here: that happens when a maker is called, and it returns a
 * new object as a raw pointer.
 */
#include "game/frontend/dialogs/MenuDialogMakers.h"

#include "game/frontend/dialogs/ChangeModeDlg.h"
#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/EnterFirstNameDlg.h"
#include "game/frontend/dialogs/EnterNameDlg.h"
#include "game/frontend/dialogs/ExitDlg.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/GameMenuDlg.h"
#include "game/frontend/dialogs/HighscoresDlg.h"
#include "game/frontend/dialogs/ItemInfoDlg.h"
#include "game/frontend/dialogs/MainMenuDlg.h"
#include "game/frontend/dialogs/MsgDlg.h"
#include "game/frontend/dialogs/OptionsDlg.h"
#include "game/frontend/dialogs/ProfilesDlg.h"
#include "game/frontend/dialogs/YesNoDlg.h"

void RegisterMenuDialogMakers()
{
    using Args = DialogArgs;
    // The makers copy this helper with [=], so they still work after this function has returned;
    // capturing it by reference would leave them with a dangling one.
    auto app = [](const Args& a) { return MenuApplication(a.application); };
    // The flag asks for the high-score popup here, but the Options maker passes the same field to
    // OptionsDlg.
    DialogMakerTable::Register(DialogId::MainMenu, [=](const Args& a) { return new MainMenuDlg(app(a), a.flag); });
    DialogMakerTable::Register(DialogId::GameMenu, [=](const Args& a) { return new GameMenuDlg(app(a)); });
    DialogMakerTable::Register(DialogId::Options, [=](const Args& a) { return new OptionsDlg(app(a), a.flag); });
    DialogMakerTable::Register(DialogId::Exit, [=](const Args& a) { return new ExitDlg(app(a)); });
    DialogMakerTable::Register(DialogId::Msg, [=](const Args& a) { return new MsgDlg(app(a), a.name); });
    DialogMakerTable::Register(DialogId::YesNo, [=](const Args& a) {
        return new YesNoDlg(app(a), a.name, a.requestId, a.receiver);
    });
    // Receiver first, then request id: the reverse of YesNoDlg.
    DialogMakerTable::Register(DialogId::ChangeMode, [=](const Args& a) {
        return new ChangeModeDlg(app(a), a.receiver, a.requestId);
    });
    DialogMakerTable::Register(DialogId::Highscores, [=](const Args& a) { return new HighscoresDlg(app(a)); });
    DialogMakerTable::Register(DialogId::Profiles, [=](const Args& a) { return new ProfilesDlg(app(a)); });
    DialogMakerTable::Register(DialogId::ItemInfo, [=](const Args& a) {
        return new ItemInfoDlg(app(a), a.wideText, a.picture, a.frame);
    });
    DialogMakerTable::Register(DialogId::EnterName, [=](const Args& a) {
        return new EnterNameDlg(app(a), a.requestId, a.wideText, a.receiver);
    });
    DialogMakerTable::Register(DialogId::EnterFirstName, [=](const Args& a) {
        return new EnterFirstNameDlg(app(a), a.requestId, a.receiver);
    });
}
