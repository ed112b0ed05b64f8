#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line every content generator takes, so a maintainer can list
// a generator's groups and make one of them again without the rest:
//   <tool> [--only GROUP]... <output folder>
//   <tool> --list [<output folder>]
// A group is what the tool already makes in one piece: a sheet family, a
// level's ground, an effect.
class GeneratorArgs {
public:
    // False, with the usage printed, when the line is none of the above;
    // `folderRequired` for a tool whose groups depend on the folder's files.
    bool Parse(int argc, char** argv, bool folderRequired);
    // What the line asks before anything is made, given the tool's groups:
    // with --list the groups are printed one a line (exit 0); an --only
    // naming no group is printed as an error (exit 2), since a typo must not
    // pass for an empty run. Nothing (no exit) when the groups are to be made.
    std::optional<int> ListOrRefuse(const std::vector<std::string>& groups) const;
    // True for every group when no --only was given.
    bool Wants(const std::string& group) const;

    std::string tool;
    std::string folder;
    bool list = false;

private:
    std::vector<std::string> only;
};
