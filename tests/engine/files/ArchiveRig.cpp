/*
 * Builds zip and tar archives, some of them broken on purpose, and gives tests a temporary folder
 * to load them from. TarBuilder gathers 512-byte blocks in memory until write puts them on disk;
 * closing zero blocks appear only if zeroBlock is called. Both archive writers also pass the
 * finished bytes to saveFuzzSeed. ResourceFolder switches the current folder of the whole process,
 * so relative names resolve inside it while it lives.
 */
#include "ArchiveRig.h"

#include "engine/files/KResource.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/TempDir.h"

#include "ZipWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <sys/resource.h>

namespace k3test {

void writeZip(const std::string& path, const std::vector<ZipItem>& items, const char* password)
{
    ZipWriter zip(path);
    for (const ZipItem& item : items)
        if (!zip.add(item.name, item.data, item.deflate, password))
            throw std::runtime_error("cannot write " + item.name);
    if (!zip.close())
        throw std::runtime_error("cannot write " + path);
    // Read back after the close, because a zip's central directory is written last.
    std::string written = readTextFile(path);
    saveFuzzSeed("zip", reinterpret_cast<const uint8_t*>(written.data()), written.size());
}

// Text longer than its field is cut off. The size text is copied unchecked, which lets callers
// plant malformed sizes under a correct checksum.
void TarBuilder::header(const std::string& name, const std::string& sizeOctal, char type, const std::string& prefix)
{
    lastHeader = bytes.size();
    uint8_t block[512] = {};
    name.copy(reinterpret_cast<char*>(block), 100);
    std::snprintf(reinterpret_cast<char*>(block + 100), 8, "%07o", 0644);
    std::snprintf(reinterpret_cast<char*>(block + 108), 8, "%07o", 0);
    std::snprintf(reinterpret_cast<char*>(block + 116), 8, "%07o", 0);
    sizeOctal.copy(reinterpret_cast<char*>(block + 124), 12);
    // A fixed time keeps the bytes the same from run to run.
    std::snprintf(reinterpret_cast<char*>(block + 136), 12, "%011o", 1700000000u);
    block[156] = static_cast<uint8_t>(type);
    std::copy_n("ustar", 6, block + 257);
    block[263] = '0';
    block[264] = '0';
    prefix.copy(reinterpret_cast<char*>(block + 345), 155);
    // The checksum counts its own eight bytes as spaces, 8 * 32 = 256, so the loop skips 148 to
    // 155.
    unsigned sum = 8 * ' ';
    for (int i = 0; i < 512; i++)
        if (i < 148 || i >= 156)
            sum += block[i];
    std::snprintf(reinterpret_cast<char*>(block + 148), 8, "%06o", sum);
    bytes.insert(bytes.end(), block, block + 512);
}

void TarBuilder::data(const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    // Pads to a full block: 2 bytes take 512, 513 take 1024, and empty text adds nothing.
    bytes.resize((bytes.size() + 511) / 512 * 512, 0);
}

TarBuilder& TarBuilder::add(const std::string& name, const std::string& text, char type, const std::string& prefix)
{
    char size[12];
    std::snprintf(size, sizeof(size), "%011o", static_cast<unsigned>(text.size()));
    header(name, size, type, prefix);
    data(text);
    return *this;
}

TarBuilder& TarBuilder::addLongName(const std::string& name, const std::string& text)
{
    char size[12];
    // The size includes the closing NUL: a name of 120 characters gives 121, written as octal 171.
    std::snprintf(size, sizeof(size), "%011o", static_cast<unsigned>(name.size() + 1));
    header("././@LongLink", size, 'L', "");
    data(name + '\0');
    return add(name.substr(0, 100), text);
}

TarBuilder& TarBuilder::addNegativeSize(const std::string& name)
{
    header(name, "37777777777", '0', ""); // 0xFFFFFFFF
    return *this;
}

TarBuilder& TarBuilder::addSizeField(const std::string& name, const std::string& sizeField)
{
    header(name, sizeField, '0', "");
    // Two bytes follow, whatever the size field claims.
    data("xy");
    return *this;
}

TarBuilder& TarBuilder::spoilLastHeader()
{
    // Flips one bit of the name's first byte, 'a' to 'A' for example, so the sum is off by 32. A
    // header must have been added before, and a second call undoes the first.
    bytes[lastHeader] ^= 0x20;
    return *this;
}

TarBuilder& TarBuilder::zeroBlock()
{
    bytes.resize(bytes.size() + 512, 0);
    return *this;
}

void TarBuilder::write(const std::string& path) const
{
    saveFuzzSeed("tar", bytes);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        throw std::runtime_error("cannot write " + path);
    std::fclose(out);
}

std::string readWhole(const char* path)
{
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    if (!loadResourceFile(path, buffer, size))
        return "<missing>";
    // Built from the size, so NUL bytes inside the file are kept.
    std::string text(reinterpret_cast<char*>(buffer), size);
    delete[] buffer;
    return text;
}

long peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The initialiser of previous runs when State is made, before the constructor changes the current
// folder.
struct ResourceFolder::State {
    TempDir folder;
    std::filesystem::path previous = std::filesystem::current_path();
};

ResourceFolder::ResourceFolder() : state(new State)
{
    std::filesystem::current_path(state->folder.path());
}

ResourceFolder::~ResourceFolder()
{
    // Archives are unmounted while the folder is still current, and the old folder is restored
    // before deleting state destroys the TempDir.
    unmountAllArchives();
    std::filesystem::current_path(state->previous);
    delete state;
}

const std::string& ResourceFolder::path() const
{
    return state->folder.path();
}

std::string ResourceFolder::file(const std::string& name) const
{
    return state->folder.file(name);
}

void ResourceFolder::put(const std::string& name, const std::string& text) const
{
    std::filesystem::path target = std::filesystem::path(path()) / name;
    std::filesystem::create_directories(target.parent_path());
    writeTextFile(target.string(), text);
}

} // namespace k3test
