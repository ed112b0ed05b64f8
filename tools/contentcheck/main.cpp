// The content validator: checks the game's content under a content root the
// way the game reads it, and the names the game's code uses against it.
// Prints each fault on its own line and exits with 1 when there is any, 2 on
// wrong use.

#include "game/items/ItemMakers.h"
#include "game/logic/LogicMakers.h"
#include "tools/contentcheck/ContentCheck.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: k3_contentcheck [--levels] <folder holding res/> [<code names list>]\n"
                         "  --levels: only the level files, the item templates and the tutorial\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool levelsOnly = argc > 1 && std::strcmp(argv[1], "--levels") == 0;
    first += levelsOnly ? 1 : 0;
    if (argc - first < 1 || argc - first > 2)
        return Usage();
    std::error_code failure;
    // The list is named from where the tool was started, not from the root.
    std::string codeNames;
    if (argc - first == 2)
        codeNames = std::filesystem::absolute(argv[first + 1], failure).string();
    std::filesystem::current_path(argv[first], failure);
    if (failure) {
        std::fprintf(stderr, "k3_contentcheck: cannot enter %s: %s\n", argv[first], failure.message().c_str());
        return 2;
    }
    RegisterItemMakers();
    RegisterLogicManagers();
    ContentCheck check;
    bool clean = levelsOnly ? check.RunLevels() : check.Run(codeNames);
    std::printf("kind: levels that meet it\n");
    for (const std::string& line : check.KindLines())
        std::printf("  %s\n", line.c_str());
    for (const std::string& note : check.Notes())
        std::printf("note: %s\n", note.c_str());
    for (const std::string& fault : check.Faults())
        std::printf("%s\n", fault.c_str());
    if (clean)
        std::printf("k3_contentcheck: the %scontent under %s is sound\n", levelsOnly ? "level " : "", argv[first]);
    else
        std::printf("k3_contentcheck: %zu faults\n", check.Faults().size());
    return clean ? 0 : 1;
}
