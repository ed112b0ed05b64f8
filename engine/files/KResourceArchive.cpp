/*
 * Holds the name rules that the archive kinds share: comparison without regard to ASCII case, the
 * test for a folder's direct children, and the log line for an added archive. sameName and
 * startsWithIgnoringCase check the lengths before they call samePrefix, which reads length
 * characters from both sides without looking for an end.
 */
#include "engine/files/KResourceArchive.h"

#include "engine/system/KLog.h"

#include <cstring>

namespace {
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool samePrefix(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; i++)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}
} // namespace

bool KResourceArchive::sameName(const std::string& stored, const char* asked)
{
    size_t length = std::strlen(asked);
    return stored.size() == length && samePrefix(stored.c_str(), asked, length);
}

bool KResourceArchive::startsWithIgnoringCase(const char* text, const char* prefix)
{
    size_t length = std::strlen(prefix);
    return std::strlen(text) >= length && samePrefix(text, prefix, length);
}

bool KResourceArchive::listChild(const std::string& entryName, bool isFolder, const char* folderPath,
                                 KResourceFolderCallback callback, void* userData)
{
    size_t prefix = std::strlen(folderPath);
    if (!startsWithIgnoringCase(entryName.c_str(), folderPath))
        return true;
    // "res" lists "res/a", never "resources/a".
    if (prefix && folderPath[prefix - 1] != '/' && entryName.size() > prefix && entryName[prefix] != '/')
        return true;
    // For folder "res", the entry "res/a" is handed on as "a" and "res/sub/" as "sub/", its slash
    // kept. "res/sub/a" has an inner slash and is skipped; "res/" itself leaves nothing to hand
    // on.
    size_t start = entryName.find_first_not_of('/', prefix);
    if (start == std::string::npos)
        return true;
    std::string rest = entryName.substr(start);
    size_t slash = rest.find('/');
    if (slash != std::string::npos && slash != rest.size() - 1)
        return true;
    return callback(rest.c_str(), isFolder, userData);
}

void KResourceArchive::logAdded(const char* path, int32_t entryCount)
{
    logMessage("Resource: added archive '%s' with %d %s", path, entryCount, entryCount == 1 ? "entry" : "entries");
}
