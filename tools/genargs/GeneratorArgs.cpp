/*
 * Turns a generator's command line into a choice of groups. Parse fills the fields and must run
 * first, since ListOrRefuse and Wants read what it stored. ListOrRefuse then either gives an exit
 * code or lets the run go on, and Wants picks the groups one by one.
 */
#include "tools/genargs/GeneratorArgs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

bool GeneratorArgs::Parse(int argc, char** argv, bool folderRequired)
{
    tool = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "generator";
    bool good = true;
    for (int i = 1; i < argc && good; i++) {
        const std::string word = argv[i];
        if (word == "--list")
            list = true;
        else if (word == "--only" && i + 1 < argc)
            only.emplace_back(argv[++i]);
        else if (word.starts_with("-") || !folder.empty())
            good = false;
        else
            folder = word;
    }
    // --list refuses any --only beside it, and needs the folder only under folderRequired.
    good = good && (list ? only.empty() && (!folderRequired || !folder.empty()) : !folder.empty());
    if (!good)
        std::fprintf(stderr, "usage: %s [--only GROUP]... <output folder>\n       %s --list%s\n", tool.c_str(),
                     tool.c_str(), folderRequired ? " <output folder>" : "");
    return good;
}

std::optional<int> GeneratorArgs::ListOrRefuse(const std::vector<std::string>& groups) const
{
    if (list) {
        for (const std::string& group : groups)
            std::printf("%s\n", group.c_str());
        return 0;
    }
    bool all = true;
    for (const std::string& name : only) {
        // Goes on after a miss, so one run reports every unknown name.
        if (std::find(groups.begin(), groups.end(), name) == groups.end()) {
            std::fprintf(stderr, "%s: no group \"%s\" (--list shows them)\n", tool.c_str(), name.c_str());
            all = false;
        }
    }
    return all ? std::nullopt : std::optional<int>(2);
}

bool GeneratorArgs::Wants(const std::string& group) const
{
    return only.empty() || std::find(only.begin(), only.end(), group) != only.end();
}
