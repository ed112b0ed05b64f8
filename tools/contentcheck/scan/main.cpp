// Lists the content names the game's sources use (ui/, toolkit/, game/), for
// the content validator: one "<kind> <name> <file>:<line>" per line. Exits
// with 2 on wrong use or an unreadable exclusion list.

#include "tools/contentcheck/scan/CodeNameScan.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: k3_codenames <source root> <exclusion list> <output file>\n");
        return 2;
    }
    CodeNameScan scan;
    std::string problem;
    if (!scan.ReadExclusions(argv[2], problem)) {
        std::fprintf(stderr, "k3_codenames: %s: %s\n", argv[2], problem.c_str());
        return 2;
    }
    scan.ScanFolders(argv[1], { "ui", "toolkit", "game" });
    // A stale line would hide the next literal that happens to share its name.
    for (const std::string& name : scan.UnusedExclusions())
        std::fprintf(stderr, "k3_codenames: %s: '%s' matches no literal any more\n", argv[2], name.c_str());
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << CodeNameScan::Format(scan.Uses());
    if (!out) {
        std::fprintf(stderr, "k3_codenames: cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
