#pragma once

#include "framework/util/CountedPtr.h"

#include <string>

class DialogManager;
namespace Vela {
class VelaFont;
class VelaImage;
}

// The lookups every part of the game uses by name, through the running
// application.

// The image resource; the resource manager keeps it alive. Throws
// ResourceManagerException for an id that is missing or not loaded.
Vela::VelaImage* GetImageByName(const std::string& id);
// The font resource, as GetImageByName.
Vela::VelaFont* GetFontByName(const std::string& id);
// The string table's text with one pair of enclosing double quotes removed;
// empty (and a warning logged) for a missing key.
std::wstring GetTextByName(const std::string& key);
// Plays once, at once; an unknown id plays nothing.
void PlaySoundByName(const std::string& id);
// Empty before the application's set-up made the dialog manager.
counted::ptr<DialogManager> GetDialogManagerPtr();
// "IMAGE_CURSOR_BUSY" (busy) or "IMAGE_CURSOR" on every cursor kind; the
// system cursor is left as it is.
void SetBusyCursor(bool busy);
