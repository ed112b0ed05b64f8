/*
 * Turns the pause menu's buttons, keys and typed characters into actions. Continue and Escape
 * close it at once, while replay and back to map first open a question, handing over a request id
 * and this dialog as the receiver. The answer returns through OnDialogResult, which compares the
 * same id, so a request string changed in ButtonReleased must change there too.
 */
#include "game/frontend/dialogs/GameMenuDlg.h"

#include "engine/system/KLog.h"
#include "framework/app/VelaAppBase.h"
#include "framework/media/NPlayer.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/TypedKeysBuffer.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/widgets/WidgetManager.h"

namespace {
constexpr int kKeyEscape = 24;
}

GameMenuDlg::GameMenuDlg(Vela::VelaAppBase* application) : NDialog(application, kLayout, nullptr)
{
    Build();
}

void GameMenuDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    const std::string& id = button->name;
    if (id == "idContinueBtn") {
        CloseDialog(*this);
    } else if (id == "idReplayBtn") {
        Dialogs().OpenYesNo("SURE_TO_REPLAY", "replay_game", this);
    } else if (id == "idSettingsBtn") {
        Dialogs().OpenOptions(true);
    } else if (id == "idBackToMapBtn") {
        Dialogs().OpenYesNo("SURE_BACK_TO_MAP", "back_to_map", this);
    } else if (id == "idExitBtn") {
        Dialogs().OpenExit();
    }
}

void GameMenuDlg::KeyDown(int key)
{
    NDialog::KeyDown(key);
    if (key == kKeyEscape)
        CloseDialog(*this);
}

void GameMenuDlg::KeyChar(int character)
{
    // Only 16-bit characters can be part of the code word.
    if (character < 0 || character > 0xFFFF)
        return;
    // The cast loses nothing after the range check: 0xFFFF still fits, 0x10000 has already
    // returned.
    if (TypedKeysBuffer::Instance()->PushAndMatch(static_cast<char16_t>(character))) {
        SwitchCheatsOn();
        logMessage("GameMenu: developer keys are on");
    }
}

void GameMenuDlg::OnDialogResult(Vela::NDialog*, std::string requestId, std::string answer)
{
    // Any answer but "yes" leaves this menu and the level as they are.
    if (answer != "yes")
        return;
    if (requestId == "replay_game") {
        Vela::NPlayer::Instance()->StopAllSounds();
        CloseDialog(*this);
        Dialogs().ReplayLevel();
    } else if (requestId == "back_to_map") {
        RemoveDialog(*this);
        Vela::NPlayer::Instance()->StopAllSounds();
        Dialogs().OpenMap(true);
    }
}
