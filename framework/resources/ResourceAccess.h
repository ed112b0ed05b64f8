#pragma once

#include <string>

namespace Vela {

class VelaFont;
class VelaImage;

// The game's lookups by text id, through the application's resource manager.
// The throwing forms log and raise ResourceManagerException when the id is
// absent or not loaded.
VelaImage* GetImageById(const std::string& id, bool throwIfMissing);
VelaImage* GetImageByWideId(const std::wstring& id, bool throwIfMissing);
VelaFont* GetFontById(const std::string& id);
VelaFont* GetFontByWideId(const std::wstring& id);
// The string table's text with one pair of enclosing double quotes removed.
std::wstring GetStringById(const std::string& id);
std::wstring GetStringByWideId(const std::wstring& id);
// The sample id of a sound resource; -1 when absent or not loaded.
int GetSoundById(const std::string& id, bool throwIfMissing);

} // namespace Vela
