#pragma once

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
    // False, with every unknown name printed, when an --only names a group
    // not in `known`: a typo must not pass for an empty run.
    bool KnowsEvery(const std::vector<std::string>& known) const;
    // True for every group when no --only was given.
    bool Wants(const std::string& group) const;
    // Prints the groups one a line.
    static void Print(const std::vector<std::string>& groups);

    std::string tool;
    std::string folder;
    bool list = false;

private:
    std::vector<std::string> only;
};
