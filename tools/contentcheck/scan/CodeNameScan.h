#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// Finds the content names the game's sources use, so that the content
// validator can check them without a hand-kept list. A string literal is a
// name by its shape ("IMG_..." an image, "SND_..." a sound, "FONT_..." a
// font; "res/....ext" a content file; any other upper-case id with an
// underscore a name of some kind) or
// by the call that receives it, directly or through a "kName" constant
// ("GetStringById" a text key, "Load" an effect script, "MakeParticle" a
// particle file) or by the name it is given ("kLayout" a dialog layout,
// "script" an effect script). Comments and #include lines are
// skipped. Literals ending in '_' are prefixes the code completes at run
// time and are left out.
class CodeNameScan {
public:
    struct Use {
        std::string kind; // image, sound, font, text, layout, script, particle, comics, file, name
        std::string name;
        std::string where; // "<file>:<line>", relative to the source root
    };

    // Scans every .h and .cpp below the folders of root; a folder that is
    // not there is skipped.
    void ScanFolders(const std::string& root, const std::vector<std::string>& folders);
    // One file's text; where is the file's name in messages.
    void ScanText(const std::string& where, const std::string& text);

    // "<name> <reason>" lines ('#' starts a comment): literals that look
    // like names and are none. False, with the problem, when unreadable.
    bool ReadExclusions(const std::string& path, std::string& problem);
    // Exclusions no literal matched: the list has gone stale there.
    std::vector<std::string> UnusedExclusions() const;

    // One use per kind and name (its first place), by kind then name,
    // exclusions left out.
    std::vector<Use> Uses() const;
    // "<kind> <name> <where>" per line.
    static std::string Format(const std::vector<Use>& uses);
    // The lines of Format back; malformed lines are skipped and counted.
    static std::vector<Use> Parse(const std::string& text, int& malformed);

private:
    struct Literal {
        std::string text;
        int line = 0;
        std::string call; // the innermost open call, or empty
        std::string assignedTo; // the name a "name = literal" gives it, or empty
        bool constant = false; // a "kName" identifier rather than a literal
    };

    // The file's string literals and "kName" identifiers, in order.
    static std::vector<Literal> ReadTokens(const std::string& text);
    void Classify(const std::string& where, const Literal& literal);
    void ResolveConstants(const std::string& where, const std::string& text);
    void Add(const std::string& kind, const std::string& name, const std::string& where);

    // "kName" constants of the files scanned, by file stem (a class's .h and
    // .cpp share one) and by name.
    std::map<std::string, std::map<std::string, std::string>> constants;
    std::set<std::string> resolvedFiles;
    std::map<std::pair<std::string, std::string>, std::string> uses;
    std::map<std::string, std::string> exclusions;
};
