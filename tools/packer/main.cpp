// k3_pack <folder> <archive> [<prefix>]
// Packs every file below folder into a zip archive, each entry named
// prefix + its path below the folder and encrypted with the build's archive
// password. Entries are added in name order so that equal content gives
// equal archives (apart from the random bytes of the encryption headers).
#include "ZipWriter.h"

#include "engine/files/KArchivePassword.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: k3_pack <folder> <archive> [<prefix>]\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::string prefix = argc == 4 ? argv[3] : "";
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder, error))
        if (item.is_regular_file())
            names.push_back(std::filesystem::relative(item.path(), folder).generic_string());
    if (error) {
        std::fprintf(stderr, "k3_pack: cannot list %s\n", argv[1]);
        return 1;
    }
    std::sort(names.begin(), names.end());

    std::string temporary = std::string(argv[2]) + ".part";
    ZipWriter zip(temporary);
    if (!zip.isOpen()) {
        std::fprintf(stderr, "k3_pack: cannot create %s\n", temporary.c_str());
        return 1;
    }
    for (const std::string& name : names) {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        if (!in || !zip.add(prefix + name, data.str(), true, kArchivePassword)) {
            std::fprintf(stderr, "k3_pack: cannot add %s\n", name.c_str());
            return 1;
        }
    }
    if (!zip.close()) {
        std::fprintf(stderr, "k3_pack: cannot write %s\n", temporary.c_str());
        return 1;
    }
    std::filesystem::rename(temporary, argv[2], error);
    if (error) {
        std::fprintf(stderr, "k3_pack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
