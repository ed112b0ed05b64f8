#include "framework/util/DamagedFile.h"

#include "engine/system/KLog.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"

#include <algorithm>

namespace Vela {

namespace {

// Enough for a damaged file at every start for years; past that the file
// stays where it is and is not written over.
constexpr int kMaxAsideNames = 100;
constexpr const wchar_t* kAsideEnding = L".damaged";

} // namespace

std::wstring DamagedFile::KeepAside(const std::wstring& path)
{
    for (int number = 1; number <= kMaxAsideNames; number++) {
        const std::wstring aside = path + kAsideEnding + (number == 1 ? std::wstring() : std::to_wstring(number));
        if (FileExists(aside))
            continue;
        if (!RenameFile(path, aside))
            break;
        logMessage("DamagedFile: \"%s\" could not be used; it is kept as \"%s\".", ConvertToString(path).c_str(),
                   ConvertToString(aside).c_str());
        return aside;
    }
    logMessage("DamagedFile :Error: \"%s\" could not be used nor moved aside; it is left as it is.",
               ConvertToString(path).c_str());
    return {};
}

// The player may have removed the first copies and kept a later one, so
// the whole folder is looked at rather than the first name alone.
bool DamagedFile::HasKeptAside(const std::wstring& path)
{
    const std::wstring prefix = GetFileName(path) + kAsideEnding;
    const std::vector<std::wstring> files = ListFiles(GetFileDir(path, true));
    return std::any_of(files.begin(), files.end(), [&](const std::wstring& file) {
        return file.compare(0, prefix.size(), prefix) == 0 &&
               std::all_of(file.begin() + static_cast<std::ptrdiff_t>(prefix.size()), file.end(),
                           [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    });
}

std::wstring DamagedFile::KeptAsideText(const std::wstring& reason, const std::wstring& keptAs)
{
    return reason + L".\nThe file is kept as \"" + keptAs + L"\" and a fresh one takes its place, so play is saved again.";
}

} // namespace Vela
