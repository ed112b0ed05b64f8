#pragma once

#include <string>
#include <vector>

// The texts each campaign level shows, read from its level file and the
// tutorial: its opening page and tutorial steps, and its task lines. A
// text is only true on a level whose tasks it speaks of.
class LevelTexts {
public:
    struct Level {
        std::string file;               // "res/xml/levels/level07.xml"
        std::vector<std::string> shown; // the opening page's and the steps' keys
        std::vector<std::string> tasks; // the task lines' keys
    };

    // The levels of the content under the current folder, in file order; a
    // file that does not read is left out (the level checks report it).
    static std::vector<Level> Load();
};
