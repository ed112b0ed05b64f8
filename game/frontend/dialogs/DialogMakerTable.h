#pragma once

#include "ui/graphics/Rect.h"

#include <functional>
#include <string>

class GameApp;
namespace Vela {
class IDialogResult;
class NDialog;
class VelaImage;
}

// Every dialog the dialog manager opens by request, one maker each.
enum class DialogId : int {
    MainMenu,
    Map,
    Valleys,
    LoadLevel,
    Comics,
    GameMenu,
    Options,
    Exit,
    ValleyTutorial,
    Tutorial,
    YesNo,
    ChangeMode,
    TimeOut,
    Statistics,
    Highscores,
    Profiles,
    ItemInfo,
    EnterName,
    EnterFirstName,
    Msg,
    Count
};

// The arguments of one request; each maker reads the fields its dialog takes
// and ignores the rest.
struct DialogArgs {
    GameApp* application = nullptr;   // null in tests
    bool flag = false;                // MainMenu: show high scores; Options: opened from the game; Valleys: expert
    int number = 0;                   // level number (LoadLevel, Statistics); Valleys: opened after a level (1) or not (0)
    std::string name;                 // Comics: comics name; Tutorial: image id; YesNo, Msg: text key
    std::string text;                 // Tutorial: text key
    std::string requestId;            // YesNo, ChangeMode, EnterName, EnterFirstName
    std::wstring wideText;            // ItemInfo: text; EnterName: the name to edit
    Vela::VelaImage* picture = nullptr; // ItemInfo, not owned
    int frame = 0;                    // ItemInfo
    Vela::IDialogResult* receiver = nullptr; // not owned
    Vela::Rect keepClear;             // Tutorial: the screen area it points at
};

// How each dialog is made, filled by the dialogs' own files (through
// RegisterDialogMakers) so that the dialog manager includes none of them.
// Process-wide; main thread only.
class DialogMakerTable {
public:
    // A new dialog, not yet built or shown, owned by the caller.
    using Maker = std::function<Vela::NDialog*(const DialogArgs&)>;

    // A later registration of an id replaces the earlier maker.
    static void Register(DialogId id, Maker maker);
    // Null when no maker is registered for the id (or the maker made none).
    static Vela::NDialog* Make(DialogId id, const DialogArgs& args);
    static bool Has(DialogId id);
    static void Clear();
    // The name used in messages ("MainMenu", "GameMenu" ...).
    static const char* Name(DialogId id);
};
