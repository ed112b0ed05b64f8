// Checks the game's level content the way the game reads it: every level
// file, the item templates and the tutorial, and every image, sound, text id,
// template name and tag they refer to. Prints each fault on its own line and
// exits with 1 when there is any, 2 on wrong use.

#include "game/board/levels/LevelContentCheck.h"
#include "game/items/ItemMakers.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: k3_levelcheck <folder holding res/>\n");
        return 2;
    }
    std::error_code failure;
    std::filesystem::current_path(argv[1], failure);
    if (failure) {
        std::fprintf(stderr, "k3_levelcheck: cannot enter %s: %s\n", argv[1], failure.message().c_str());
        return 2;
    }
    RegisterItemMakers();
    LevelContentCheck check;
    bool clean = check.Run();
    for (const std::string& error : check.Errors())
        std::printf("%s\n", error.c_str());
    if (clean)
        std::printf("k3_levelcheck: the level content under %s is sound\n", argv[1]);
    return clean ? 0 : 1;
}
