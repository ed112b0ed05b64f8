#pragma once

#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace k3test {

struct ZipItem {
    std::string name;
    std::string data;
    bool deflate = true;
};

// Writes a zip with minizip; with a password every entry is encrypted.
void writeZip(const std::string& path, const std::vector<ZipItem>& items, const char* password);

// Builds a tar archive block by block.
class TarBuilder {
public:
    // A ustar header (type '0' file, '5' folder) and the data, padded.
    TarBuilder& add(const std::string& name, const std::string& data, char type = '0',
                    const std::string& prefix = "");
    // A GNU "././@LongLink" header carrying name, then the entry itself.
    TarBuilder& addLongName(const std::string& name, const std::string& data);
    // A header whose octal size reads as a negative 32-bit number.
    TarBuilder& addNegativeSize(const std::string& name);
    // A header (with a right checksum) whose size field holds the given text.
    TarBuilder& addSizeField(const std::string& name, const std::string& sizeField);
    // Changes the last header's name without mending its checksum.
    TarBuilder& spoilLastHeader();
    TarBuilder& zeroBlock();
    void write(const std::string& path) const;

private:
    void header(const std::string& name, const std::string& sizeOctal, char type, const std::string& prefix);
    void data(const std::string& bytes);

    std::vector<uint8_t> bytes;
    size_t lastHeader = 0;
};

std::string readWhole(const char* path); // through loadResourceFile; "<missing>" when not found

// The most memory the process has held so far (resident, KiB).
long peakMemoryKiB();

// Runs the test inside a fresh current folder and unmounts every archive after it.
class ResourceFolder {
public:
    ResourceFolder();
    ~ResourceFolder();
    const std::string& path() const;
    std::string file(const std::string& name) const;
    // Writes a plain file below the folder, creating its folders.
    void put(const std::string& name, const std::string& text) const;

private:
    struct State;
    State* state;
};

} // namespace k3test
