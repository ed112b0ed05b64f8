/*
 * Finds content by path in the mounted archives and then in the file system, and gives it out as
 * an open file or as a whole buffer. KResource::open and loadResourceFile both go through lookUp,
 * which prepares the path once and then tries one container after another with the caller's
 * action. mountArchive and unmountAllArchives change the list that lookUp walks without a lock, so
 * neither may run while a lookup is under way.
 */
#include "engine/files/KResource.h"

#include "engine/files/KResourceArchiveDirect.h"
#include "engine/files/KResourceArchiveTar.h"
#include "engine/files/KResourceArchiveZip.h"
#include "engine/system/KList.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"

#include <cstring>
#include <string>

namespace {
constexpr size_t kPathChars = 260;

// The mounted archives, in mount order; they change only at start-up and at
// exit, so lookups read the list without a lock.
struct MountedArchives {
    KList<KResourceArchive> list;
    KResourceArchiveDirect fileSystem;

    void clear()
    {
        // The links run through the archives themselves, so an archive leaves the list before it
        // is deleted.
        while (KResourceArchive* archive = list.head) {
            list.remove(archive);
            delete archive;
        }
    }
    ~MountedArchives() { clear(); }
};

MountedArchives& mounted()
{
    // Built on first use, so a mount during start-up finds a ready list.
    static MountedArchives archives;
    return archives;
}

// The kinds of archive a mount tries, in order.
struct ArchiveKind {
    KResourceArchive* (*create)();
};

const ArchiveKind kArchiveKinds[] = {
    { [] () -> KResourceArchive* { return new KResourceArchiveZip; } },
    { [] () -> KResourceArchive* { return new KResourceArchiveTar; } },
};

// Asks each mounted archive, then the file system, until ask() succeeds.
template <class Ask>
bool lookUp(const char* path, Ask ask)
{
    if (!path)
        return false;
    // A path under the data path is taken relative to it.
    const char* dataPath = getDataPath();
    size_t dataLength = std::strlen(dataPath);
    const char* relative = path;
    bool underDataPath = false;
    // The separator test keeps a data path "data" from matching "database/a". With that data path,
    // "data/gfx/a.png" loses 4 characters and the separator and becomes "gfx/a.png".
    if (dataLength && KResourceArchive::startsWithIgnoringCase(path, dataPath)
        && (path[dataLength] == '/' || path[dataLength] == '\\' || path[dataLength] == ':')) {
        relative = path + dataLength + 1;
        underDataPath = true;
    }
    std::string name = relative;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    // Checked after the data path is cut off and the slashes are unified, so the test sees the
    // very name the archives are asked for.
    if (name.size() >= kPathChars || !isSafeContentPath(name.c_str())) {
        logMessage("Resource: refusing path '%s', WARNING", path);
        return false;
    }

    // The first success wins: an earlier archive hides the same name in later ones and on disk. A
    // container that fails to read its copy counts as a miss, and the search goes on.
    MountedArchives& archives = mounted();
    for (KResourceArchive* archive = archives.list.head; archive; archive = KList<KResourceArchive>::nextOf(archive))
        if (ask(*archive, name.c_str()))
            return true;
    // Archives are asked for the name relative to the data path; the file system needs the data
    // path put back.
    std::string plain = underDataPath ? std::string(dataPath) + "/" + name : name;
    return ask(archives.fileSystem, plain.c_str());
}
} // namespace

KResource::~KResource()
{
    close();
}

int32_t KResource::open(const char* path, int32_t mode)
{
    // Done before the mode check, so a failed open leaves no file open.
    close();
    if (mode != K_RES_READ)
        return K_RES_BADMODE;
    bool found = lookUp(path, [this](KResourceArchive& archive, const char* name) {
        file = archive.openFile(name);
        return file != nullptr;
    });
    return found ? K_RES_OK : K_RES_NOTFOUND;
}

void KResource::close()
{
    delete file;
    file = nullptr;
}

int32_t KResource::seek(int32_t mode, int32_t offset)
{
    return file ? file->seek(mode, offset) : K_RES_NOFILE;
}

int32_t KResource::tell(int32_t& position)
{
    return file ? file->tell(position) : K_RES_NOFILE;
}

int32_t KResource::read(void* buffer, uint32_t byteCount)
{
    return file ? file->read(buffer, byteCount) : K_RES_NOFILE;
}

bool loadResourceFile(const char* path, uint8_t*& buffer, uint32_t& size)
{
    return lookUp(path, [&](KResourceArchive& archive, const char* name) {
        return archive.readWholeFile(name, buffer, size);
    });
}

int32_t mountArchive(const char* path, int32_t flags, const char* password)
{
    if (path) {
        for (const ArchiveKind& kind : kArchiveKinds) {
            // A new object for each attempt; once appended, it belongs to the list.
            KResourceArchive* archive = kind.create();
            if (archive->open(path, flags, password) == K_RES_OK) {
                mounted().list.append(archive);
                return K_RES_OK;
            }
            delete archive;
        }
    }
    if (!(flags & 1))
        logMessage("Resource: missing archive '%s'", path ? path : "");
    return K_RES_NOARCHIVE;
}

void unmountAllArchives()
{
    mounted().clear();
}
