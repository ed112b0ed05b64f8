#include "game/frontend/profiles/DamagedFile.h"

#include "engine/system/KLog.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"

namespace {

// Enough for a damaged file at every start for years; past that the file
// stays where it is and is not written over.
constexpr int kMaxAsideNames = 100;

} // namespace

std::wstring DamagedFile::KeepAside(const std::wstring& path)
{
    for (int number = 1; number <= kMaxAsideNames; number++) {
        const std::wstring aside = path + L".damaged" + (number == 1 ? std::wstring() : std::to_wstring(number));
        if (Vela::FileExists(aside))
            continue;
        if (!Vela::RenameFile(path, aside))
            break;
        logMessage("Profiles: \"%s\" could not be used; it is kept as \"%s\".", Vela::ConvertToString(path).c_str(),
                   Vela::ConvertToString(aside).c_str());
        return aside;
    }
    logMessage("Profiles :Error: \"%s\" could not be used nor moved aside; it is left as it is.",
               Vela::ConvertToString(path).c_str());
    return {};
}

std::wstring DamagedFile::KeptAsideText(const std::wstring& reason, const std::wstring& keptAs)
{
    return reason + L".\nThe file is kept as \"" + keptAs + L"\" and a fresh one takes its place, so play is saved again.";
}
