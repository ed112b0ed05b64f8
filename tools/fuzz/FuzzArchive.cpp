// libFuzzer target for the zip reader (K3_FUZZ_ZIP, with the build's archive
// password, so game.rfa is a good seed) or the tar reader:
// the input is put in an anonymous in-memory file (nothing on the disk to
// clean up), opened as an archive through its /proc path, and every entry is
// read whole and piecewise, with reads before, across and past its end.
#include "engine/files/KArchivePassword.h"
#include "engine/files/KResourceArchiveTar.h"
#include "engine/files/KResourceArchiveZip.h"
#include "engine/files/KResourceFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {
// The path of the process's one in-memory file, holding the current input.
const std::string& scratchFile()
{
    static const int descriptor = memfd_create("k3-fuzz-archive", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    return path;
}

void readEntry(KResourceArchive& archive, const std::string& name)
{
    uint8_t* whole = nullptr;
    uint32_t size = 0;
    if (archive.readWholeFile(name.c_str(), whole, size))
        delete[] whole;
    std::unique_ptr<KResourceFile> file(archive.openFile(name.c_str()));
    if (!file)
        return;
    uint8_t buffer[300];
    for (int32_t position : { -10, 0, 1, 100, 511, 1 << 20 }) {
        file->seek(0, position);
        file->read(buffer, sizeof(buffer));
    }
    file->seek(2, -5);
    file->read(buffer, 50);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
    if (!out)
        return 0;
    bool written = std::fwrite(data, 1, size, out) == size;
    std::fclose(out);
    if (!written)
        return 0;
    std::vector<std::string> names;
#ifdef K3_FUZZ_ZIP
    KResourceArchiveZip archive;
    if (archive.open(scratchFile().c_str(), 0, kArchivePassword) != 0)
        return 0;
    for (const KResourceArchiveZipEntry& entry : archive.getEntries())
        names.push_back(entry.name);
#else
    KResourceArchiveTar archive;
    if (archive.open(scratchFile().c_str(), 0, nullptr) != 0)
        return 0;
    for (const KTarEntry& entry : archive.getEntries())
        names.push_back(entry.name);
#endif
    KResourceFileInfo info;
    for (const std::string& name : names) {
        archive.stat(name.c_str(), info);
        readEntry(archive, name);
    }
    archive.enumerateFolder("", [](const char*, bool, void*) { return true; }, nullptr);
    return 0;
}
