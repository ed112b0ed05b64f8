/*
 * Gives one open, seek and read interface over two sources: a stdio file from the system font
 * folder or an engine resource. open picks the source from the path through systemFontPath and
 * measures the length, which seek then uses as its limit. At most one source is open at a time,
 * since open closes the previous one first, and close returns the object to its empty state.
 */
#include "engine/text/KFontFile.h"

#include <cctype>
#include <cstring>

namespace {

// System font files that the game names, and the Debian fonts
// with the same metrics.
struct StandIn {
    const char* name;
    const char* file;
};
const StandIn kStandIns[] = {
    { "arial.ttf", "LiberationSans-Regular.ttf" },
};

bool sameIgnoringCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

KFontFile::~KFontFile()
{
    close();
}

std::string KFontFile::systemFontPath(const char* path)
{
    size_t folderLength = std::strlen(kSystemFontsFolder);
    if (!path || std::strncmp(path, kSystemFontsFolder, folderLength) != 0)
        return {};
    std::string name = path + folderLength;
    // One file straight inside the folder, nothing else.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos
        || name == "." || name == "..")
        return {};
    for (const StandIn& standIn : kStandIns)
        if (sameIgnoringCase(name, standIn.name))
            name = standIn.file;
    return kSystemFontsFolder + name;
}

bool KFontFile::open(const char* path)
{
    close();
    int32_t position = 0;
    std::string systemPath = systemFontPath(path);
    if (!systemPath.empty()) {
        file = std::fopen(systemPath.c_str(), "rb");
        // A system font that cannot be opened fails here; the path is not tried as a resource.
        if (!file)
            return false;
        // Stays -1 when the seek fails, so the one test below covers a failed seek, a failed tell
        // and a size above INT32_MAX.
        long end = -1;
        if (std::fseek(file, 0, SEEK_END) == 0)
            end = std::ftell(file);
        if (end < 0 || end > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
            close();
            return false;
        }
        length = static_cast<uint32_t>(end);
        return true;
    }
    if (resource.open(path, K_RES_READ) != K_RES_OK)
        return false;
    // Set before measuring, so that close() releases the resource when one of the next steps
    // fails.
    resourceOpen = true;
    if (resource.seek(K_RES_SEEK_END, 0) != K_RES_OK || resource.tell(position) != K_RES_OK || position < 0
        || resource.seek(K_RES_SEEK_SET, 0) != K_RES_OK) {
        close();
        return false;
    }
    length = static_cast<uint32_t>(position);
    return true;
}

void KFontFile::close()
{
    if (file)
        std::fclose(file);
    file = nullptr;
    if (resourceOpen)
        resource.close();
    resourceOpen = false;
    length = 0;
}

bool KFontFile::seek(uint32_t offset)
{
    // An offset equal to length is accepted: it is the end of the file.
    if (offset > length)
        return false;
    if (file)
        return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
    return resourceOpen && resource.seek(K_RES_SEEK_SET, static_cast<int32_t>(offset)) == K_RES_OK;
}

uint32_t KFontFile::read(void* buffer, uint32_t count)
{
    if (file)
        return static_cast<uint32_t>(std::fread(buffer, 1, count, file));
    // A resource read gives count or 0, while the stdio branch can return a smaller count near the
    // end of the file.
    if (resourceOpen && resource.read(buffer, count) == K_RES_OK)
        return count;
    return 0;
}
