// libFuzzer target for the property files: the input is read as an XML and
// as a binary property file into a store, and the store is written back in
// both formats; the files live in the process's temporary folder (TMPDIR)
// and go after each input.
#include "framework/properties/VelaProperties.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "framework/properties/VelaPropertiesWriter.h"
#include "framework/util/StringUtils.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {
std::filesystem::path scratchFile(const char* extension)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    return folder / ("k3-fuzz-properties-" + std::to_string(getpid()) + extension);
}

void parseAs(const char* extension, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = scratchFile(extension);
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
        Vela::VelaProperties store;
        Vela::VelaPropertiesParser parser(&store);
        parser.ParsePropertiesFile(Vela::ConvertToWString(path.string()));
        // What was read must write: outside the data folder the write is
        // refused, but the documents are still built.
        Vela::VelaPropertiesWriter writer;
        writer.SetProperties(&store);
        writer.WritePropertiesFile(Vela::ConvertToWString(path.string() + ".out.xml"));
        writer.WritePropertiesFile(Vela::ConvertToWString(path.string() + ".out.dat"));
    }
    std::error_code error;
    std::filesystem::remove(path, error);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parseAs(".xml", data, size);
    parseAs(".dat", data, size);
    return 0;
}
